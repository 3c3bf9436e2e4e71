/*
 * Starts tweens on a card, advances the game by frames or seconds, then reads back the transform,
 * the value handed to a callback or the number of tweens alive. Settings such as ease, delay,
 * loops and completion are chained onto the starting call, and waits run past the nominal length
 * where an end value is expected. End values are compared exactly, midway values within a
 * tolerance. The last two suites need no card: one checks the ease functions by themselves, the
 * other fills the pool.
 */
#include "engine/tween.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "support/test_game.h"

#include <glm/gtc/epsilon.hpp>

namespace ambrel {
namespace {

// Gives Alpha something to write to; an object without a Fadable component makes it throw.
struct Shade : Component, Fadable {
  float alpha = 1;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

class TweenTest : public GameTest {
 protected:
  // The base class's game is built before these members, so both references can bind in their
  // initialisers.
  Tweens& tweens = game.engine().tweens();
  Object& card = CreateObject("card");
  glm::vec3 Position() const { return card.transform().LocalPosition(); }
};

TEST_F(TweenTest, EndsExactlyOnTheEndValueInTheFrameAWaitOfTheSameLengthEnds) {
  struct Waiter : Component {
    uint64_t endedAt = 0;
    Routine Wait(float s) {
      co_await Seconds(s);
      endedAt = Engine::Current().FrameCount();
    }
  };
  game.Step(3);
  auto& waiter = card.Add<Waiter>();
  uint64_t completedAt = 0;
  // OutBack overshoots and these decimals have no exact binary form, so exact equality holds only
  // if the last frame writes the end value itself.
  tweens.MoveLocal(card, {1.1f, -2.3f, 0.7f}, 0.3f).Ease(Ease::OutBack).OnComplete([&] {
    completedAt = game.engine().FrameCount();
  });
  waiter.StartRoutine(waiter.Wait(0.3f));
  game.Wait(0.5f);
  EXPECT_EQ(Position(), glm::vec3(1.1f, -2.3f, 0.7f));
  // Zero means never called; without this check, two callbacks that both failed to run would
  // compare equal below.
  EXPECT_NE(completedAt, 0u);
  EXPECT_EQ(completedAt, waiter.endedAt);
}

TEST_F(TweenTest, CompletionNeverRunsInTheStartingCallAndZeroSecondsWritesAtOnce) {
  bool done = false;
  // With zero seconds the scale is written inside this call, yet completion waits for the next
  // step, so a callback chained afterwards is still in time.
  tweens.Scale(card, glm::vec3(2), 0).OnComplete([&] { done = true; });
  EXPECT_EQ(card.transform().LocalScale(), glm::vec3(2));
  EXPECT_FALSE(done);
  game.Step();
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenTheDelayEnds) {
  tweens.MoveLocal(card, {10, 0, 0}, 1).Ease(Ease::Linear).Delay(0.5f);
  game.Wait(0.25f);
  card.transform().SetLocalPosition({5, 0, 0});
  // The delay ends after the first 0.25 s with x at 5, and half of the linear second follows: 5 +
  // (10 - 5) * 0.5 = 7.5. A start read at creation would give 5.
  game.Wait(0.25f + 0.5f);
  EXPECT_NEAR(Position().x, 7.5f, 0.1f);
}

TEST_F(TweenTest, OnOnePropertyTheLaterWritesLastAndOtherAxesStayFree) {
  tweens.MoveLocalAxis(card, Axis::X, 4, 1);
  tweens.MoveLocalAxis(card, Axis::X, -4, 1);
  // If an axis tween wrote the whole vector, the X tweens, which outlast this one, could undo its
  // 3.
  tweens.MoveLocalAxis(card, Axis::Y, 3, 0.5f);
  game.Wait(1.1f);
  EXPECT_EQ(Position(), glm::vec3(-4, 3, 0));
}

TEST_F(TweenTest, RunsOnInactiveObjectsAndDiesWithoutCompletionWithDestroyedOnes) {
  card.SetActive(false);
  tweens.MoveLocal(card, {1, 0, 0}, 0.1f);
  game.Wait(0.2f);
  EXPECT_EQ(Position().x, 1);

  bool completed = false;
  tweens.MoveLocal(card, {2, 0, 0}, 0.1f).OnComplete([&] { completed = true; });
  // No frame runs between start and destruction, so the tween must leave the pool without writing
  // or completing.
  Destroy(card);
  game.Wait(0.2f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, KillingRunsOrSkipsTheCompletions) {
  int completions = 0;
  auto count = [&] { ++completions; };
  tweens.MoveLocal(card, {1, 0, 0}, 1).OnComplete(count);
  tweens.Scale(card, glm::vec3(3), 1).OnComplete(count);
  // Killing with true jumps both tweens to their end values and runs their completions within the
  // call, which returns how many it ended.
  EXPECT_EQ(tweens.KillAll(card, true), 2);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(Position().x, 1);
  EXPECT_EQ(card.transform().LocalScale(), glm::vec3(3));

  Tween t = tweens.MoveLocal(card, {5, 0, 0}, 1).OnComplete(count);
  // Killing with false leaves x where it stood, at 1, and the shared completion count at 2.
  t.Kill(false);
  EXPECT_FALSE(t.Running());
  game.Wait(1.1f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(Position().x, 1);
}

TEST_F(TweenTest, InATweenCountsDelayedValueAndCallTweensOfThatObjectOnly) {
  Object& child = CreateObject("child", &card);
  tweens.MoveLocal(child, {1, 0, 0}, 1);
  EXPECT_FALSE(tweens.IsTweening(card));
  float v = 0;
  // A tween still in its delay already counts. Killing it without an argument must not write the
  // end value 1, so v stays 0.
  Tween value = tweens.Value(card, 0.0f, 1.0f, 0.2f, [&](float x) { v = x; }).Delay(1);
  EXPECT_TRUE(tweens.IsTweening(card));
  value.Kill();
  tweens.Call(card, 0.1f, [] {});
  EXPECT_TRUE(tweens.IsTweening(card));
  game.Wait(0.2f);
  EXPECT_FALSE(tweens.IsTweening(card));
  EXPECT_EQ(v, 0);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  float v = -1;
  // Four legs of 0.1 s run 0 to 1, back, up and back again. At 0.15 s the second leg is half done,
  // so v is about 0.5. Starting v at -1 proves that the final 0 was written.
  tweens.Value(card, 0.0f, 1.0f, 0.1f, [&](float x) { v = x; }).Loops(4, LoopType::Yoyo).Ease(Ease::Linear);
  game.Wait(0.15f);
  EXPECT_GT(v, 0.4f);
  EXPECT_LT(v, 0.6f);
  game.Wait(0.3f);
  EXPECT_EQ(v, 0);  // four legs end where they began
  EXPECT_EQ(tweens.Count(), 0);

  // A loop count of -1 has no last leg: after 2 s, some twenty legs, it still runs.
  Tween forever = tweens.Value(card, 0.0f, 1.0f, 0.1f, [&](float x) { v = x; }).Loops(-1);
  game.Wait(2);
  EXPECT_TRUE(forever.Running());
}

TEST_F(TweenTest, AlphaGoesThroughTheFadeHook) {
  auto& shade = card.Add<Shade>();
  tweens.Alpha(card, 0.25f, 0.2f);
  game.Wait(0.3f);
  EXPECT_EQ(shade.alpha, 0.25f);
  Object& plain = CreateObject("plain");
  EXPECT_THROW(tweens.Alpha(plain, 0, 1), EngineError);
}

TEST_F(TweenTest, PunchSettlesBackAndTurnsGoThroughEveryDegree) {
  card.transform().SetLocalPosition({1, 1, 0});
  tweens.PunchPosition(card, {0.5f, 0, 0}, 0.3f);
  game.Wait(0.1f);
  EXPECT_NE(Position(), glm::vec3(1, 1, 0));
  game.Wait(0.3f);
  EXPECT_EQ(Position(), glm::vec3(1, 1, 0));

  card.transform().SetLocalEulerAngles({0, 0, 350});
  // The turn goes down through all 350 degrees and is at 175 halfway; the short way round would
  // pass 355.
  tweens.Rotate(card, {0, 0, 0}, 1).Ease(Ease::Linear);
  game.Wait(0.5f);
  EXPECT_NEAR(card.transform().LocalEulerAngles().z, 175, 2);
  // Zero seconds adds 60 to the current 175 at once. The result is read before another frame, as
  // Rotate is still running.
  tweens.TurnBy(card, {0, 0, 60}, 0);
  EXPECT_NEAR(card.transform().LocalEulerAngles().z, 235, 2);
}

TEST_F(TweenTest, APathWithRepeatedPointsRunsAtConstantSpeedToItsEnd) {
  card.transform().SetLocalPosition({-10, 10, 0});
  // Repeated points make legs of no length, where a division by length would yield NaN.
  std::vector<glm::vec3> points = {{-10, 10, 0}, {-10, 10, 0}, {-5, -1, 0}, {0, 0, 0}, {0, 0, 0}};
  tweens.Path(card, points, 1).Ease(Ease::Linear);
  std::vector<glm::vec3> seen;
  for (int i = 0; i < 70; ++i) {
    game.Step();
    seen.push_back(card.transform().WorldPosition());
  }
  EXPECT_EQ(seen.back(), glm::vec3(0));
  // Constant speed: equal frames cover (nearly) equal distances.
  float first = glm::distance(seen[10], seen[11]);
  // Measured straight, the legs are about 12.1 and 5.1 units, so equal time for each would make
  // the first more than twice as fast.
  float later = glm::distance(seen[40], seen[41]);
  EXPECT_NEAR(first, later, first * 0.1f);
  for (auto& p : seen) EXPECT_FALSE(glm::any(glm::isnan(p)));
}

TEST_F(TweenTest, APathTurnsItsObjectAlongTheWayAndItsPointsAtAFractionLieAtThatShareOfItsLength) {
  std::vector<glm::vec3> points = {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4, 4, 0}};
  EXPECT_EQ(Tweens::PathPoint(points, 0), glm::vec3(0));
  EXPECT_EQ(Tweens::PathPoint(points, 1), glm::vec3(4, 4, 0));
  glm::vec3 half = Tweens::PathPoint(points, 0.5f);
  EXPECT_NEAR(glm::distance(half, glm::vec3(4, 0, 0)), 0, 0.6f);  // the corner lies halfway
  // A thousandth of roughly 8 units is 0.008 along x. The doubled first point must take no share
  // of the length, or x would still be 0.
  glm::vec3 early = Tweens::PathPoint(points, 0.001f);
  EXPECT_GT(early.x, 0);
  EXPECT_NEAR(early.y, 0, 1e-3f);
  card.transform().SetLocalPosition({0, 0, 0});
  // Starting at 45 degrees, outside the tolerance of 15 around 0, shows that the heading comes
  // from the path.
  card.transform().SetLocalEulerAngles({0, 0, 45});
  std::vector<glm::vec3> route(points.begin() + 1, points.end());
  tweens.Path(card, route, 1).Ease(Ease::Linear).OrientToPath();
  game.Wait(0.1f);
  EXPECT_NEAR(card.transform().LocalEulerAngles().z, 0, 15);  // heading right, dipping before the bend
  game.Wait(0.75f);
  EXPECT_NEAR(card.transform().LocalEulerAngles().z, 90, 15);  // heading up
  // The path is over by now; the object must keep its last heading, though it no longer moves.
  game.Wait(0.5f);
  float last = card.transform().LocalEulerAngles().z;
  game.Wait(0.2f);
  EXPECT_EQ(card.transform().LocalEulerAngles().z, last);  // kept once there
}

TEST_F(TweenTest, ABezierEndsOnItsEnd) {
  tweens.Bezier(card, {1, 0, 0}, {0, -2, 0}, {4, 4, 0}, 0.5f).Ease(Ease::OutCubic);
  game.Wait(0.25f);
  EXPECT_NE(card.transform().WorldPosition(), glm::vec3(4, 4, 0));
  game.Wait(0.3f);
  EXPECT_EQ(card.transform().WorldPosition(), glm::vec3(4, 4, 0));
}

// From anywhere in the view, near its edges too, a curve leaves the straight line and lands exactly on
// its target.
TEST_F(TweenTest, ACurveBendsOffTheLineAndEndsOnItsTarget) {
  const glm::vec2 half{9.6f, 5.4f};
  const glm::vec3 target{1, -2, 0};
  for (glm::vec3 from : {glm::vec3{-9, 5, 0}, glm::vec3{9, 4, 0}, glm::vec3{-4, 0, 0}, glm::vec3{3, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << from.x << ", " << from.y);
    card.transform().SetWorldPosition(from);
    tweens.Curve(card, target, 0.5f, half).Ease(Ease::InOutQuad);
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
      game.Step();
      // Taking away the part of the offset along the line leaves the sideways distance: with line
      // (1, 0, 0) and offset (2, 0.3, 0) that is 0.3.
      glm::vec3 line = glm::normalize(target - from), off = card.transform().WorldPosition() - from;
      furthest = std::max(furthest, glm::length(off - glm::dot(off, line) * line));
    }
    EXPECT_GT(furthest, 0.1f) << "a straight flight";
    EXPECT_EQ(card.transform().WorldPosition(), target);
  }
}

TEST(Eases, EveryCurveStartsAtZeroEndsAtOneAndHasAName) {
  for (const auto& e : EnumNames(Ease{})) {
    auto ease = static_cast<Ease>(e.value);
    EXPECT_EQ(Evaluate(ease, 0), 0) << e.name;
    EXPECT_EQ(Evaluate(ease, 1), 1) << e.name;
    EXPECT_FALSE(std::isnan(Evaluate(ease, 0.5f))) << e.name;
  }
  // The loop sees only eases that have names, so this count catches one without. It relies on
  // InOutBounce being last and must follow if another ease is added after it.
  EXPECT_EQ(EnumNames(Ease{}).size(), static_cast<std::size_t>(Ease::InOutBounce) + 1);
  EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
  EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  // The first half of InOutCubic is 4 * t^3, here 4 * 0.015625 = 0.0625.
  EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);
}

TEST(TweenPool, HoldsEightThousandAtOnce) {
  TestGame game;
  Tweens& tweens = game.engine().tweens();
  std::vector<Object*> cards;
  for (int i = 0; i < 8000; ++i) cards.push_back(&CreateObject("card"));
  // The tweens start in one go, with no frame between, so all 8000 are alive together.
  for (Object* c : cards) tweens.MoveLocal(*c, {1, 2, 0}, 0.5f);
  EXPECT_EQ(tweens.Count(), 8000);
  game.Wait(0.6f);
  EXPECT_EQ(tweens.Count(), 0);
  EXPECT_EQ(cards.back()->transform().LocalPosition(), glm::vec3(1, 2, 0));
}

}  // namespace
}  // namespace ambrel
