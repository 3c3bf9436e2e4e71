// Counts at the top of their range: a player with all but a few of the coins, stars and levels that a
// count can hold plays on, and every sum stops at the top, in the profile and on every counter.
#include <limits>

#include "home_journey.h"
#include "pilot.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr int kTop = std::numeric_limits<int>::max();

TEST_F(Home, CountsNearTheTopStopThereInTheProfileAndOnTheCounters) {
  ArriveWith({{"coins", kTop - 500},
              {"totalStars", kTop},
              {"levelsCompleted", kTop - 1},
              {"idleLevelsCompleted", kTop},
              {"totalLevelsCompleted", kTop - 1},
              {"sessionCount", kTop}});
  // No lesson holds the level.
  for (int t = 1; t <= static_cast<int>(ETutorial::Pet_2); ++t)
    Player::State().CompleteTutorial(static_cast<ETutorial>(t));
  const GlobalState& global = Player::State().Global();
  Pilot pilot(*game);
  pilot.topUpCoins = false;
  ASSERT_TRUE(pilot.StepUntil([&] { return global.TotalLevelsCompleted() == kTop; }, 300)) << "no level was won";
  ASSERT_TRUE(pilot.StepUntil([&] { return pilot.AtRest(); }, 100));
  game->Wait(3);
  // The won level counts on the story line or the idle line, whichever it was on.
  EXPECT_GE(global.LevelsCompleted(), kTop - 1);
  EXPECT_EQ(global.TotalStars(), kTop);
  EXPECT_GE(global.Coins(), kTop - 500);
  for (int shown : ShownCoins()) EXPECT_EQ(shown, global.Coins());
}

}  // namespace
}  // namespace ambrel
