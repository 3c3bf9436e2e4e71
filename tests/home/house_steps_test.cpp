/*
 * Checks that the startup steps run by their number and that the newest list made is the current
 * one. Each test action only appends its mark to a vector, so the vector's order is the order of
 * running.
 */
#include <gtest/gtest.h>

#include <vector>

#include "home/house_controller.h"
#include "home/house_steps.h"

namespace ambrel {
namespace {

using S = EStartupStep;

// Runs the actions that a list holds, in its order, and says which ran.
std::vector<int> RunActions(const HouseSteps& steps, std::vector<int>& ran) {
  HouseController house;
  // An entry may carry no action, and calling an empty std::function would throw.
  for (const HouseSteps::Entry* entry : steps.Startup())
    if (entry->action) entry->action(house);
  return ran;
}

TEST(HouseStepsTest, StepsRunByTheirNumberWhoeverRegisteredFirstAndShareANumberInTheOrderOfRegistering) {
  HouseSteps steps;
  std::vector<int> ran;
  // The vector is captured by reference and must outlive the actions, while each action keeps its
  // own n.
  auto mark = [&ran](int n) { return HouseSteps::Action([&ran, n](HouseController&) { ran.push_back(n); }); };
  steps.Register(S::ChallengesUnlock, mark(17));
  steps.Register(S::Opening, mark(1));
  steps.Register(S::SmallEventStart, mark(13));
  steps.Register(S::QuestModeAndNextQuest, mark(9));
  steps.Register(S::QuestModeAndNextQuest, mark(90));
  steps.Register(S::SyncAndHandOver, mark(19));
  EXPECT_EQ(RunActions(steps, ran), (std::vector<int>{1, 9, 90, 13, 17, 19}));
}

TEST(HouseStepsTest, TheRunsListIsTheNewestMadeAndTheOlderOneComesBackWhenItGoes) {
  // Holds only while no other list is alive in the process, so a test that leaks one breaks this
  // check.
  EXPECT_EQ(HouseSteps::Instance(), nullptr);
  HouseSteps outer;
  {
    HouseSteps inner;
    EXPECT_EQ(HouseSteps::Instance(), &inner);
  }
  EXPECT_EQ(HouseSteps::Instance(), &outer);
}

}  // namespace
}  // namespace ambrel
