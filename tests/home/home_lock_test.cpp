/*
 * Pins down the rules of the home lock: who may release it, what it logs when it is taken, and how
 * far back it can step. The lock and the log are shared by the whole process, so the fixture
 * resets the lock on both sides of each test.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "home/home_lock.h"

namespace ambrel {
namespace {

using EState = HomeLock::EState;

class HomeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HomeLock::Reset();
    HomeLock::Ready();
    // Cleared last, so that lines logged while preparing the lock do not enter the counts below.
    Log::Clear();
  }
  void TearDown() override { HomeLock::Reset(); }

  static std::vector<LogLine> Lines() { return Log::Captured(); }
};

TEST_F(HomeLockTest, AFlowThatWasOverwrittenLeavesTheLockToTheNewerOne) {
  HomeLock::SetState(EState::EnterLocationWindow);
  HomeLock::SetState(EState::QuestWindow);
  // The older flow names its own state, which is no longer the current one, so its release changes
  // nothing.
  HomeLock::SetReadyIf(EState::EnterLocationWindow);
  EXPECT_EQ(HomeLock::state, EState::QuestWindow);
  EXPECT_EQ(Lines().back().text,
            "DS STATE: States don't match! Skipping set to Ready! State to match: EnterLocationWindow | current state: "
            "QuestWindow");

  HomeLock::SetReadyIf(EState::QuestWindow);
  EXPECT_TRUE(HomeLock::IsReady());
}

TEST_F(HomeLockTest, TakingTheLockLogsOneLineFromReadyAndWarnsWithoutDeclaredPredecessors) {
  HomeLock::SetState(EState::EnterLocationWindow);
  EXPECT_EQ(Lines().size(), 1u);

  Log::Clear();
  HomeLock::SetState(EState::PlayAd);
  // Taking a lock that is already held, with no predecessor declared, logs three lines, the
  // warning second.
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[1].level, LogLevel::Warning);

  Log::Clear();
  HomeLock::Assert({EState::PlayAd});
  HomeLock::SetState(EState::EnterLocation);
  // With PlayAd declared as the state to expect, the count falls from three to two.
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(HomeLockTest, DeclaringWhileReadyRecordsNothing) {
  HomeLock::Assert({EState::EnterLocationWindow});
  HomeLock::SetState(EState::EnterLocationWindow);
  Log::Clear();
  HomeLock::SetState(EState::PlayAd);
  EXPECT_EQ(Lines()[1].text, "DS STATE: Missing AssertStates!!! Call Dashboard.Assert() before Dashboard.SetState()");
}

// A nested flow returns to the one it interrupted, and the way back is one level deep.
TEST_F(HomeLockTest, PreviousStateIsOneLevelDeep) {
  HomeLock::SetState(EState::EnterLocationWindow);
  HomeLock::SetState(EState::PlayAd);
  // Shop is not the current state, so the step back is skipped.
  HomeLock::SetToPreviousStateIf(EState::Shop);
  EXPECT_EQ(HomeLock::state, EState::PlayAd);

  HomeLock::SetToPreviousStateIf(EState::PlayAd);
  EXPECT_EQ(HomeLock::state, EState::EnterLocationWindow);
  // A second step back finds nothing older: the state stays where the first one put it.
  HomeLock::SetToPreviousState();
  EXPECT_EQ(HomeLock::state, EState::EnterLocationWindow);

  HomeLock::Ready();
  // Going ready does not erase the way back.
  HomeLock::SetToPreviousState();
  EXPECT_EQ(HomeLock::state, EState::EnterLocationWindow);
}

}  // namespace
}  // namespace ambrel
