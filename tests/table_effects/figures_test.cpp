/*
 * Checks the timing and motion of the effects' figures against the engine's clock. Tests on
 * obstacles lay out cards, call Play, start one of the routines and then step until the cards
 * change; the others mostly make plain objects and watch their transforms. Times are allowed to be
 * off by a frame or two, because a change shows only at the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "app/tween_ex.h"
#include "effects_fixture.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "table_effects/flights.h"
#include "table_effects/pyramid_effects.h"

namespace ambrel::test {
namespace {

using O = CardBase::EObstacle;

class FiguresTest : public EffectsTest {
 protected:
  double Now() { return Engine::Current().Time(); }
  // Steps until the condition holds; the seconds it took.
  double TimeUntil(const std::function<bool()>& done, double limit = 5) {
    // Running out of time is no failure here: the result is then about limit, and the caller must
    // check it.
    double start = Now();
    while (!done() && Now() - start < limit) game.Step();
    return Now() - start;
  }
};

TEST_F(FiguresTest, TheRaySweepsTheCyclingLocksAwayFromLeftToRight) {
  layout.cards = {WithObstacle(Slot(-9, 0, "5H"), O::CyclingLock, 3),
                  WithObstacle(Slot(3, 0, "9C"), O::CyclingReverse, 3),
                  WithObstacle(Slot(12, 0, "JS"), O::CyclingLock, 3)};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  // The three times fit 0.6 s plus (x + 8) / 19 held between 0 and 1: x = -9 gives 0, 3 gives
  // 11/19 and 12 gives 1.
  struct Expected {
    int card;
    double seconds;
  } expected[] = {{0, 0.6}, {1, 0.6 + 11.0 / 19}, {2, 1.6}};
  EXPECT_NEAR(ObstacleBoosters::CycleDelay(3), 11.0f / 19, 1e-6);
  double start = Now();
  level->StartRoutine(effects->ObstacleEffects().RemoveCyclingBoosterEffect());
  // The clock only runs forward, so the cards must be listed in the order they open.
  for (const Expected& e : expected) {
    Card& card = TableCard(e.card);
    TimeUntil([&] { return !card.HasObstacle(); });
    EXPECT_NEAR(Now() - start, e.seconds, 1.5 / 60) << e.card;
  }
}

TEST_F(FiguresTest, TheSwordOpensOnlyTheFirstSingleKeyAndTheTorchThawsEveryFrozenCard) {
  layout.cards = {WithObstacle(Slot(-4, 0, "5H"), O::SingleKey), WithObstacle(Slot(0, 0, "9C"), O::SingleKey),
                  WithObstacle(Slot(4, 0, "JS"), O::FreezeLock, 2), WithObstacle(Slot(6, 0, "QS"), O::FreezeLock, 2),
                  WithObstacle(Slot(-6, 2, "2S"), O::SingleLocks)};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  // Refs, because a collected key is destroyed and a plain reference would dangle; first then
  // tests as false.
  Ref<Card> first = TableCard(0), second = TableCard(1);
  Card& frozen = TableCard(2);
  Card& alsoFrozen = TableCard(3);
  level->StartRoutine(effects->ObstacleEffects().SingleLocksBoosterEffect());
  level->StartRoutine(effects->ObstacleEffects().FreezeBoosterEffect());
  // Both cards must be thawed 1.6 s after the start, and the first of them not yet at 1.4.
  game.Wait(1.4f);
  EXPECT_TRUE(frozen.HasObstacle());
  game.Wait(0.2f);
  EXPECT_FALSE(frozen.HasObstacle() || alsoFrozen.HasObstacle());
  game.Wait(3);
  EXPECT_FALSE(first);  // the key dealt first was collected
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ObstacleType(), O::SingleKey);
}

// Each multi-key the sun opens waits for the table that the one before gave back; a figure with nothing to
// open on the table still plays, and leaves every card as it was.
TEST_F(FiguresTest, TheSunOpensTheMultiKeysOneAfterAnotherAndAFigureWithNothingToOpenOnlyPlays) {
  Object& sun = CreateObject("sun_prefab", fxRoot);
  sun.Add<SpriteRenderer>();
  sun.SetActive(false);
  CreateObject("ray_prefab", fxRoot).Add<SpriteRenderer>();
  layout.cards = {WithObstacle(Slot(-4, 0, "5H"), O::MultiKey), WithObstacle(Slot(0, 0, "9C"), O::MultiKey),
                  WithObstacle(Slot(4, 0, "JS"), O::MultiKey), WithObstacle(Slot(-6, 2, "2S"), O::MultiLocks, 3)};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  std::vector<Ref<Card>> keys = {TableCard(0), TableCard(1), TableCard(2)};
  double start = Now();
  level->StartRoutine(effects->ObstacleEffects().MultiLocksBoosterEffect());
  game.Step();
  EXPECT_TRUE(sun.ActiveSelf());
  std::vector<double> opened;
  while (opened.size() < keys.size() && Now() - start < 10) {
    game.Step();
    for (auto& k : keys)
      if (k && !k->HasObstacle()) {
        opened.push_back(Now() - start);
        // Clearing the Ref counts each key once, on the first step that finds it without its
        // obstacle.
        k = Ref<Card>();
      }
  }
  ASSERT_EQ(opened.size(), 3u) << "every key opens";
  EXPECT_GE(opened[0], 1.5 - 1.5 / 60) << "after the sun's 1.5 s";
  // Gaps have a lower bound only, since each key waits for the table and may take longer than 0.5
  // s.
  for (std::size_t i = 1; i < opened.size(); ++i) EXPECT_GE(opened[i] - opened[i - 1], 0.5 - 1.5 / 60) << i;
  game.Wait(2);
  EXPECT_FALSE(sun.ActiveSelf()) << "the sun is gone once it has shone";

  // No cycling lock on the table: the ray turns and fades, and nothing else changes.
  std::vector<std::tuple<Card*, O, int>> before;
  // The card pointer, its obstacle and its cover value, in table order, so a removed or reordered
  // card would show too.
  for (Card* c : level->base.tableCards.Cards()) before.emplace_back(c, c->ObstacleType(), c->Covered());
  level->StartRoutine(effects->ObstacleEffects().RemoveCyclingBoosterEffect());
  game.Wait(0.5f);
  auto rays = [] {
    int n = 0;
    Scene* scene = Engine::Current().scenes().Active();
    // Clones stand at the root of the scene; the ray_prefab under fxRoot is not counted. Each
    // match adds 1.
    for (int r = 0; scene && r < scene->RootCount(); ++r) n += scene->Root(r).Name().starts_with("ray_prefab(Clone)");
    return n;
  };
  EXPECT_EQ(rays(), 1);
  game.Wait(2);
  EXPECT_EQ(rays(), 0);
  std::vector<std::tuple<Card*, O, int>> after;
  for (Card* c : level->base.tableCards.Cards()) after.emplace_back(c, c->ObstacleType(), c->Covered());
  EXPECT_EQ(after, before);
}

TEST_F(FiguresTest, ACurveBowsUpAndAwayFromTheSideItStartsNear) {
  // In these cases a start 8.5 from the middle bends to the right on either side, and one at 3 to
  // the left.
  struct Case {
    glm::vec3 start;
    bool bowsRight;
  } cases[] = {{{8.5f, 0, 0}, true}, {{-8.5f, 0, 0}, true}, {{3, -2, 0}, false}, {{-3, 2, 0}, false}};
  for (const Case& c : cases) {
    glm::vec3 bend = TweenEx::CurveBend(c.start, 19.2f, 10.8f);
    EXPECT_EQ(bend.x > c.start.x, c.bowsRight) << c.start.x;
    EXPECT_GT(bend.y, c.start.y) << c.start.x;
  }
  Object& star = CreateObject("star");
  star.transform().SetWorldPosition({-8.5f, -3, 0});
  TweenEx::MoveOnCurve(star, {2, 4, 0}, 1.25f, 19.2f, 10.8f);
  game.Wait(0.3f);
  EXPECT_GT(star.transform().WorldPosition().x, -8.5f);
  // 1.3 s in all, past the 1.25 s of the move, so the star must stand exactly on the target.
  game.Wait(1);
  EXPECT_EQ(star.transform().WorldPosition(), glm::vec3(2, 4, 0));
}

TEST_F(FiguresTest, AKickSpinsFromUprightToItsAngleLessATurnAndLandsOnTheTarget) {
  // The spin goes the longer way: 10 ends at -350, 10 less a full turn, while 200 stays 200
  // instead of -160.
  struct Case {
    float lying, end;
  } cases[] = {{10, -350}, {200, 200}};
  for (const Case& c : cases) {
    Object& item = CreateObject("item");
    item.transform().SetWorldPosition({-2, -1, 0});
    item.transform().SetLocalEulerAngles({0, 0, c.lying});
    bool landed = false;
    flights::KickObjectToPos(item, {3, 2, 0}, [&] { landed = true; });
    game.Step();
    // One step in, the item is near upright whatever its lying angle was. The angle is compared
    // unwrapped: 359 in place of -1 would fail.
    EXPECT_NEAR(item.transform().LocalEulerAngles().z, 0, std::abs(c.end) * 0.05f);
    game.Wait(0.35f);
    EXPECT_NEAR(item.transform().LocalEulerAngles().z, c.end / 2, std::abs(c.end) * 0.06f);
    game.Wait(0.4f);
    EXPECT_TRUE(landed);
    EXPECT_EQ(item.transform().WorldPosition(), glm::vec3(3, 2, 0));
  }
}

TEST_F(FiguresTest, TheLastFigureNamedForTheTrophyIsItsFigureAndAQuickShowAfterAHideIsUndone) {
  host.activeTrophy = "easter";
  layout.cards = {Slot(0, 0, "5H")};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  Object& parent = CreateObject("trophies");
  CreateObject("easter_old", &parent);
  CreateObject("$left_easter_a");
  Object& chosen = CreateObject("$left_easter_b");
  CreateObject("$left_other");
  TrophyFigure& trophy = effects->Trophy();
  trophy.FindAndAssign("easter", &parent);
  // Three names hold easter, one under the parent and two outside it; the last one wins.
  EXPECT_EQ(trophy.Figure(), &chosen);
  EXPECT_EQ(trophy.Atlas(), "event_easter_gfx_common");
  trophy.Show();
  EXPECT_TRUE(chosen.ActiveSelf());
  trophy.Hide();
  game.Wait(0.2f);
  // The hide still runs and switches the figure off at its end, so this Show does not last.
  trophy.Show();
  game.Wait(0.5f);
  EXPECT_FALSE(chosen.ActiveSelf());
  trophy.FindAndAssign("", &parent);
  EXPECT_EQ(trophy.Figure(), nullptr);
  trophy.Show();  // nothing to show
}

TEST_F(FiguresTest, TheGlintCrossesEverySevenSecondsAndTheThumbnailsPopInTurn) {
  Object& glass = CreateObject("glass");
  glass.transform().SetLocalPosition({2, 1, 0});
  glass.Add<PyramidGlassEffect>();
  Object& row = CreateObject("row");
  auto& pops = row.Add<MovePyramidThumbnailsEffect>();
  std::vector<Object*> thumbnails;
  for (int i = 0; i < 3; ++i) {
    thumbnails.push_back(&CreateObject("thumbnail", &row));
    pops.levelThumbnails.emplace_back(*thumbnails.back());
  }
  EXPECT_EQ(glass.transform().LocalPosition(), glm::vec3(-8, 1, 0));
  game.Step();
  double start = Engine::Current().Time() - 1.0 / 60;
  // Can only go forward, so the times below must rise. The 1e-9 keeps rounding in the summed frame
  // times from costing an extra step.
  auto at = [&](double t) {
    while (Engine::Current().Time() - start < t - 1e-9) game.Step();
  };
  std::vector<double> popped(3, -1);
  for (double t = 0; t < 1.0; t += 1.0 / 60) {
    at(t);
    // A scale above 1 marks the pop, which overshoots before it settles; -1 means not seen yet.
    for (int i = 0; i < 3; ++i)
      if (popped[i] < 0 && thumbnails[i]->transform().LocalScale().x > 1) popped[i] = t;
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(popped[i], 0.65 + 0.1 * i, 2.5 / 60) << i;
  at(1.2);
  EXPECT_FLOAT_EQ(glass.transform().LocalPosition().x, -8);
  at(2.3);
  EXPECT_GT(glass.transform().LocalPosition().x, -8);
  at(3.3);
  EXPECT_FLOAT_EQ(glass.transform().LocalPosition().x, 8);
  // The glint rests at 8 until the next sweep puts it back at -8. That one starts between 8.2 and
  // 8.3, seven seconds after the first, which left -8 between 1.2 and 1.3.
  at(8.2);
  EXPECT_FLOAT_EQ(glass.transform().LocalPosition().x, 8);
  at(8.3);  // the second sweep has just left -8
  EXPECT_GT(glass.transform().LocalPosition().x, -8);
  EXPECT_LT(glass.transform().LocalPosition().x, -7.9f);
  EXPECT_FLOAT_EQ(thumbnails[0]->transform().LocalScale().x, 1);
}

TEST_F(FiguresTest, AnObjectThatFollowsTheCameraKeepsToItsHeightOnly) {
  Object& camera = CreateObject("camera");
  camera.Add<CameraView>();
  Object& band = CreateObject("band");
  band.transform().SetWorldPosition({3, 0, 2});
  band.Add<FollowCamera>();
  camera.transform().SetWorldPosition({5, 0, 0});
  game.Step();
  // The camera's x of 5 is ignored, and the band keeps its own x and z.
  EXPECT_EQ(band.transform().WorldPosition(), glm::vec3(3, 0, 2));
  camera.transform().SetWorldPosition({5, 1.8f, 0});
  game.Step();
  EXPECT_EQ(band.transform().WorldPosition(), glm::vec3(3, 1.8f, 2));
}

}  // namespace
}  // namespace ambrel::test
