/*
 * Feeds cards to a challenge and follows its step counter, which moves on with a fitting card,
 * restarts on a wrong one and returns to earlier values through StepBack. ValidateStep moves the
 * counter and raises the events; ValidateCardForStep is asked about one given step, counted from
 * 1.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "support/test_game.h"
#include "table/card.h"
#include "table/challenge.h"

namespace ambrel {
namespace {

using R = CardBase::ERank;
using S = CardBase::ESuit;

class ChallengeTest : public GameTest {
 protected:
  const Card& Of(R rank, S suit = S::Clubs) {
    Card& card = CreateObject("card").Add<Card>();
    card.SetSuitAndRank(suit, rank);
    return card;
  }
  Challenge challenge{"5_6_7"};
};

TEST_F(ChallengeTest, StepsCompleteInOrderAndOnce) {
  std::vector<int> steps;
  int completed = 0;
  auto a = challenge.OnStepComplete.Subscribe([&](int s) { steps.push_back(s); });
  auto b = challenge.OnChallengeComplete.Subscribe([&] { ++completed; });
  for (R r : {R::Five, R::Six, R::Seven}) challenge.ValidateStep(Of(r), true);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(challenge.IsCompleted());
  EXPECT_FALSE(challenge.IsActive());
}

TEST_F(ChallengeTest, AWrongCardRestartsAndIsTriedAgainstTheFirstStep) {
  challenge.ValidateStep(Of(R::Five), true);
  challenge.ValidateStep(Of(R::Nine), true);
  EXPECT_EQ(challenge.currentStep, 0);
  challenge.ValidateStep(Of(R::Five), true);
  challenge.ValidateStep(Of(R::Six), true);
  // A seven was due, so the five restarts the row and at once counts as its first step: the
  // counter goes from 2 to 1, and a single StepBack restores 2.
  challenge.ValidateStep(Of(R::Five), true);
  EXPECT_EQ(challenge.currentStep, 1);
  challenge.StepBack();
  EXPECT_EQ(challenge.currentStep, 2);
}

TEST_F(ChallengeTest, UndoRemembersTenSteps) {
  // Each five after the first restarts the row and leaves the counter at 1. With ten steps
  // remembered, the eleventh StepBack has nothing to return to.
  for (int i = 0; i < 11; ++i) challenge.ValidateStep(Of(R::Five), true);
  for (int i = 0; i < 10; ++i) challenge.StepBack();
  int step = challenge.currentStep;
  challenge.StepBack();
  EXPECT_EQ(challenge.currentStep, step);
}

TEST_F(ChallengeTest, ColourStepsAndJokers) {
  // Step 1 takes any red card, step 2 a red five. There is no step 3, so even a fitting card is
  // refused there.
  Challenge colour("R_5R");
  EXPECT_TRUE(colour.ValidateCardForStep(Of(R::Two, S::Diamonds), 1));
  EXPECT_FALSE(colour.ValidateCardForStep(Of(R::Two, S::Spades), 1));
  EXPECT_TRUE(colour.ValidateCardForStep(Of(R::Five, S::Hearts), 2));
  EXPECT_FALSE(colour.ValidateCardForStep(Of(R::Five, S::Hearts), 3));
  EXPECT_EQ(colour.StepType(2), 5);
  EXPECT_FALSE(colour.ValidateCardForStep(Of(R::Joker, S::Wildcard), 1));
}

}  // namespace
}  // namespace ambrel
