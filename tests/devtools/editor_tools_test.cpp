/*
 * Tests the helpers of the level editor: the geometry of a fan of cards and the validator that
 * finds cards outside the table. The fan takes its shape from three handle objects and two angles,
 * and CardPose gives the place and angle of one card. A validator runs its list of requirements,
 * each of which either passes or writes a message, and joins the messages.
 */
#include <gtest/gtest.h>

#include "devtools/fan_controller.h"
#include "devtools/level_validator.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "support/test_game.h"

namespace ambrel::test {
namespace {

// The result is signed and stays within half a turn: from 350 to 10 is +20, and back is -20. An
// exact half turn comes out as -180.
TEST(FanAngles, TurnTheShortWayRound) {
  struct Case {
    float from, to, turn;
  } cases[] = {{0, 0, 0}, {350, 10, 20}, {10, 350, -20}, {0, 180, -180}, {30, 90, 60}, {90, 30, -60}, {-10, 10, 20}};
  for (auto c : cases) EXPECT_FLOAT_EQ(FanController::AngleDistance(c.from, c.to), c.turn) << c.from << " to " << c.to;
}

TEST(FanCurve, PassesThroughItsThreeHandlesAndIsEvenOnAStraightLine) {
  glm::vec2 f{-3, 1}, m{0, 2}, l{4, -1};
  EXPECT_EQ(FanController::CurvePoint(f, m, l, 0), f);
  // The middle handle lies on the curve itself at t = 0.5; it is not a control point that the
  // curve merely bends towards.
  EXPECT_EQ(FanController::CurvePoint(f, m, l, 0.5f), m);
  EXPECT_EQ(FanController::CurvePoint(f, m, l, 1), l);
  for (float t : {0.25f, 0.75f}) {
    // On a straight line with the middle handle half-way, equal steps of t give equal distances: t
    // = 0.25 gives (1, 0.5).
    glm::vec2 p = FanController::CurvePoint({0, 0}, {2, 1}, {4, 2}, t);
    EXPECT_FLOAT_EQ(p.x, 4 * t);
    EXPECT_FLOAT_EQ(p.y, 2 * t);
  }
}

class FanTest : public GameTest {
 protected:
  // Builds a fan with its three handles as children. They have to be assigned before SetFirst,
  // SetMiddle and SetLast move them, and the cards are added after that.
  FanController& Open(int cards) {
    Object& o = CreateObject("Fan");
    auto& fan = o.Add<FanController>();
    for (const char* name : {"first", "middle", "last"}) {
      Object& node = CreateObject(name, &o);
      (name[0] == 'f' ? fan.firstGO : name[0] == 'm' ? fan.middleGO : fan.lastGO) = node;
    }
    fan.SetFirst({-2, 0, -5});
    fan.SetMiddle({0, 0, -5.1f});
    fan.SetLast({2, 0, -5.2f});
    for (int i = 0; i < cards; ++i) fan.AddCard();
    return fan;
  }
};

TEST_F(FanTest, HoldsThreeToThirtyCardsTurnedFromTheFirstAngleToTheLastRoundedDown) {
  FanController& fan = Open(40);
  // Further calls of AddCard are ignored at the limit, so 40 of them leave 30 cards.
  EXPECT_EQ(fan.Size(), FanController::kMaxCards);
  FanController& small = Open(3);
  small.RemoveCard();
  EXPECT_EQ(small.Size(), FanController::kMinCards);
  small.firstAngle = 350;
  small.lastAngle = 10;
  // The short turn from 350 to 10 is +20, spread over two gaps of 10 each. The angles run on past
  // 360, so the last card has 370 and not 10.
  EXPECT_FLOAT_EQ(small.CardPose(0).z, 350);
  EXPECT_FLOAT_EQ(small.CardPose(1).z, 360);
  EXPECT_FLOAT_EQ(small.CardPose(2).z, 370);
  small.lastAngle = 355;
  EXPECT_FLOAT_EQ(small.CardPose(1).z, 352);  // 352.5 rounds down
  EXPECT_FLOAT_EQ(small.CardPose(1).x, 0);
}

class ValidatorTest : public GameTest {
 protected:
  Object& CardAt(const char* name, float x, float y, float angle = 0) {
    Object& o = CreateObject(name);
    o.Add<BoxCollider>().size = {1.36f, 2.06f};
    o.transform().SetLocalPosition({x, y, -3});
    o.transform().SetLocalEulerAngles({0, 0, angle});
    return o;
  }
  // The table area of the layouts: x -9.4 .. 9.4, y -2.4 .. 4.2.
  const Bounds table{{0, 0.9f, 0}, {9.4f, 3.3f, 0}};
};

TEST_F(ValidatorTest, ACardTouchingTheTableIsOnItAndThoseOutsideAreNamedInOrder) {
  // A card is 1.36 wide and 2.06 high. At x = 10 its left side is at 9.32, inside the edge at 9.4;
  // at 10.2 it is at 9.52, outside. Turned by 90 degrees it reaches 1.03 sideways, so at 10.3 it
  // still touches, at 9.27. The card below has its top at -3.5 + 1.03 = -2.47, under the edge at
  // -2.4.
  std::vector<Object*> cards = {&CardAt("inside", 0, 0), &CardAt("on_edge", 10, 0), &CardAt("far_right", 10.2f, 0),
                                &CardAt("below", 0, -3.5f), &CardAt("turned_in", 10.3f, 0, 90)};
  AreCardsInsideTable requirement(table, cards);
  std::string message;
  EXPECT_FALSE(requirement.Validate(message));
  EXPECT_EQ(message, "Found: 2 card(s) outside table!\n- far_right - below ");
  AreCardsInsideTable fine(table, {cards[0], cards[1], cards[4]});
  EXPECT_TRUE(fine.Validate(message));
  EXPECT_EQ(message, "");
}

TEST_F(ValidatorTest, RunsEveryRequirementAndJoinsTheMessagesOfThoseThatFail) {
  // Validate replaces old text, and an empty list of requirements passes.
  std::string message = "stale";
  EXPECT_TRUE(LevelValidator().Validate(message));
  EXPECT_EQ(message, "");
  std::vector<std::unique_ptr<ILevelValidatorRequirement>> list;
  list.push_back(std::make_unique<AreCardsInsideTable>(table, std::vector<Object*>{&CardAt("a", 20, 0)}));
  list.push_back(std::make_unique<AreCardsInsideTable>(table, std::vector<Object*>{&CardAt("b", 0, 0)}));
  list.push_back(std::make_unique<AreCardsInsideTable>(table, std::vector<Object*>{&CardAt("c", 0, 20)}));
  LevelValidator validator(std::move(list));
  EXPECT_FALSE(validator.Validate(message));
  // The passing requirement in the middle adds neither text nor an empty line.
  EXPECT_EQ(message, "Found: 1 card(s) outside table!\n- a \nFound: 1 card(s) outside table!\n- c ");
}

}  // namespace
}  // namespace ambrel::test
