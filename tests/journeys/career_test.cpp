// A whole career: the bot plays every table from a new profile on, entering each level by taps from the
// house, with restarts on the way. At every rest the coins shown are the coins saved, no label shows a key
// the string table lacks, and no engine error (a missing sprite among them) is logged. The short form plays
// the first levels and the end of the story into the idle line; AMBREL_CAREER_LEVELS=1003 with
// AMBREL_IDLE_LEVELS=300 is the whole career (tools/soak.sh career).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "journey.h"
#include "pilot.h"
#include "state/game.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// Taps and bot stretches one level may take, dialogues and windows included.
constexpr int kStepsALevel = 600;
constexpr int kStoryLevels = 1003;
// A player stuck on a hard table buys a few deck restores before giving it up.
constexpr int kRestoresATable = 3;
// Seconds the counter may take to roll to the coins of a rest.
constexpr double kCountingTime = 5;

class Career : public Journey {
 protected:
  nlohmann::json Saved() const { return nlohmann::json::parse(std::ifstream(dataDir + "/player_v1.json")); }
  int SavedCoins() const { return Saved()["global"]["coins"].get<int>(); }
  int Levels() const {
    const GlobalState& global = Player::State().Global();
    return global.LevelsCompleted() + global.IdleLevelsCompleted();
  }

  // Plays on until `levels` more levels are won, resting at the house after each.
  void PlayLevels(int levels, int restartEvery) {
    for (int won = 0; won < levels; ++won) {
      Pilot pilot(*game);
      pilot.restoresATable = kRestoresATable;
      int before = Player::State().Global().LevelsCompleted();
      int idleBefore = Player::State().Global().IdleLevelsCompleted();
      bool ended = pilot.StepUntil(
          [&] {
            const GlobalState& g = Player::State().Global();
            return (g.LevelsCompleted() != before || g.IdleLevelsCompleted() != idleBefore) && pilot.AtRest();
          },
          kStepsALevel);
      if (const char* shots = std::getenv("AMBREL_SHOTS"); shots && !ended) {
        game->Shot(std::string(shots) + "/career_stuck.png");
        // The saves too, so that the stuck table can be dealt again in the driver.
        std::filesystem::copy(
            dataDir, std::string(shots) + "/career_stuck_data",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      }
      const TableProbe* table = FindTableProbe();
      ASSERT_TRUE(ended) << "level " << Levels() + 1 << " did not end at the house; table "
                         << (table ? table->StateName() : "none") << ", next tap "
                         << (pilot.NextTap() ? pilot.NextTap()->path : "none");
      CheckRest();
      if (restartEvery > 0 && (won + 1) % restartEvery == 0) Launch();
    }
  }

  // The counter has rolled to the profile's coins, which are the ones on disk.
  void CheckRest() {
    auto settled = [&] {
      std::vector<int> shown = ShownCoins();
      return !shown.empty() && std::all_of(shown.begin(), shown.end(), [&](int c) { return c == SavedCoins(); });
    };
    game->WaitFor(settled, kCountingTime);
    EXPECT_EQ(Player::State().Global().Coins(), SavedCoins());
    EXPECT_FALSE(ShownCoins().empty()) << "no coin counter at the house";
    for (int shown : ShownCoins()) EXPECT_EQ(shown, SavedCoins()) << "after " << Levels() << " levels";
    for (const std::string& key : MissingTextKeys()) ADD_FAILURE() << "no text for " << key;
  }

  // A profile that has played this many story levels, arriving as a player who quit there would.
  void ArriveAfter(int levels) {
    Pilot pilot(*game);
    ASSERT_TRUE(pilot.StepUntil([&] { return game->FindActive("connect_group/play_btn") != nullptr; }, 20));
    Quit();
    nlohmann::json profile = Saved();
    profile["global"]["levelsCompleted"] = levels;
    std::ofstream(dataDir + "/player_v1.json") << profile.dump();
    Launch();
    // Such a player has had every lesson on the way.
    for (int lesson = 1; lesson <= static_cast<int>(ETutorial::Pet_2); ++lesson)
      Player::State().CompleteTutorial(static_cast<ETutorial>(lesson));
  }
};

// The short form plays the first levels; the long one (AMBREL_CAREER_LEVELS=1003) the whole story and,
// past its end, AMBREL_IDLE_LEVELS of the idle line.
TEST_F(Career, TheWholeStoryIsWonByTapsAndEachRestShowsTheSavedCoins) {
  const int levels = TrialSize("AMBREL_CAREER_LEVELS", 4);
  const int restartEvery = TrialSize("AMBREL_CAREER_RESTART_EVERY", 2);
  PlayLevels(levels, restartEvery);
  EXPECT_GE(Player::State().Global().LevelsCompleted(), std::min(levels, kStoryLevels));
  if (levels < kStoryLevels) return;
  EXPECT_TRUE(Game::AreAllQuestsComplete()) << "the story's levels are won and a quest is still open";
  PlayLevels(TrialSize("AMBREL_IDLE_LEVELS", 2), restartEvery);
}

TEST_F(Career, TheEndOfTheStoryLeadsOnToTheIdleLine) {
  ArriveAfter(kStoryLevels);
  PlayLevels(TrialSize("AMBREL_IDLE_LEVELS", 2), TrialSize("AMBREL_CAREER_RESTART_EVERY", 2));
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), kStoryLevels);
  EXPECT_TRUE(Player::State().Global().IsIdleQuestStarted());
}

}  // namespace
}  // namespace ambrel
