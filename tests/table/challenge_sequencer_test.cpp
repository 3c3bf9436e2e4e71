#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/renderable.h"
#include "support/test_game.h"
#include "table/challenge_sequencer.h"

namespace ambrel {
namespace {

using Symbols = std::vector<std::string>;

TEST(ChallengeSequencerLayout, WideLettersTakeMoreRoom) {
  auto near = [](std::vector<float> got, std::vector<float> want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
  };
  // A rank with its suit is two pictures side by side, and keeps as much room on either side.
  near(ChallengeSequencer::SymbolPositions({"K", "_", "QH", "_", "5R"}),
       {0, 0.775f, 1.55f + 0.36f, 2.325f + 0.72f, 3.1f + 0.72f});
  near(ChallengeSequencer::SymbolPositions({"Q", "_", "5"}), {0, 0.9f, 1.675f});
  near(ChallengeSequencer::SymbolPositions({"7"}), {0});
}

class ChallengeSequencerTest : public GameTest {
 protected:
  ChallengeSequencer& display = CreateObject("sequence").Add<ChallengeSequencer>();
};

TEST_F(ChallengeSequencerTest, CheckmarksFollowTheStepsTaken) {
  display.CreateSequence({"5", "_", "6", "_", "7R"}, 0.45f);
  EXPECT_FLOAT_EQ(display.GetSequenceXLenght(), 0.775f * 4);
  EXPECT_FLOAT_EQ(display.object().transform().LocalScale().x, 0.45f);
  Object& third = display.CreateCheckmarkAboveSymbol(4);
  EXPECT_FLOAT_EQ(third.transform().LocalPosition().x, 0.775f * 4);
  display.AddCheckmark(1);
  display.AddCheckmark(2);
  display.HandleCheckmarks(2);  // one more than the step: the last goes
  EXPECT_EQ(display.CheckmarkCount(), 2);
  display.HandleCheckmarks(0);
  EXPECT_EQ(display.CheckmarkCount(), 0);
  display.HandleCheckmarks(2);  // the step a restart took back: all redrawn
  EXPECT_EQ(display.CheckmarkCount(), 2);
  game.Wait(0.5f);

  display.HideSequencer();  // the challenge is complete: the row shrinks and fades away
  game.Wait(1.3f);
  EXPECT_FLOAT_EQ(display.object().transform().LocalScale().x, 0);
  for (auto* picture : display.object().GetAllInChildren<Renderable>()) EXPECT_EQ(picture->GetAlpha(), 0);
  game.Wait(4);
  EXPECT_EQ(display.object().Find("symbols_root")->ChildCount(), 0);
}

}  // namespace
}  // namespace ambrel
