// Is the story fair to a player who buys nothing? From a new profile, seed after seed, the pilot plays on
// with no coins put in: the bot plays every table, and the pilot taps the level entry, the level-end and
// reward screens and the lessons, never the shop or a paid helper. A seed passes when the player stands
// before level AMBREL_ECONOMY_LEVEL with the coins the game gave; the check passes when at least 90 % of
// the AMBREL_ECONOMY_SEEDS seeds do. The short form takes 2 seeds to level 6; the whole check, 20 seeds to
// level 38, is `tools/soak.sh economy`.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "journey.h"
#include "pilot.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

// Taps and bot stretches one level may take before the player counts as stuck.
constexpr int kStepsALevel = 600;
constexpr double kPassShare = 0.9;

class Economy : public Journey {
 protected:
  // A new player on a fresh data folder, with this seed.
  void StartNewPlayer(int seed) {
    Quit();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    launch.seed = static_cast<uint64_t>(seed);
    Launch();
  }
  static int LevelsDone() { return Player::State().Global().LevelsCompleted(); }

  // Plays until the player stands before `level`; false when a level does not end.
  bool PlayTo(int level) {
    Pilot pilot(*game);
    pilot.topUpCoins = false;
    while (LevelsDone() < level - 1) {
      int before = LevelsDone();
      if (!pilot.StepUntil([&] { return LevelsDone() != before; }, kStepsALevel)) {
        if (const char* shots = std::getenv("AMBREL_SHOTS"))
          game->Shot(std::string(shots) + "/economy_stuck_" + std::to_string(launch.seed) + ".png");
        std::optional<ScreenButton> next = pilot.NextTap();
        why = "stuck before level " + std::to_string(before + 1) + ": " + (next ? next->path : "nothing to tap");
        return false;
      }
    }
    return true;
  }

  std::string why;
};

TEST_F(Economy, NewPlayersReachTheLevelWithoutBuying) {
  const int seeds = TrialSize("AMBREL_ECONOMY_SEEDS", 2);
  const int level = TrialSize("AMBREL_ECONOMY_LEVEL", 6);
  int passed = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    StartNewPlayer(seed);
    why.clear();
    bool reached = PlayTo(level);
    passed += reached;
    std::cout << "seed " << seed << ": " << LevelsDone() << " levels, " << Player::State().Global().Coins() << " coins"
              << (reached ? "" : "; " + why) << std::endl;
  }
  const int wanted = static_cast<int>(std::ceil(seeds * kPassShare - 1e-9));
  std::cout << passed << " of " << seeds << " seeds reach level " << level << " without buying; " << wanted << " wanted"
            << std::endl;
  EXPECT_GE(passed, wanted);
}

}  // namespace
}  // namespace ambrel
