/*
 * Runs whole analyzer batches in the live game and checks their tallies, log lines and effect on
 * the saved profile. StartBatch reaches the first table by taps, fills the hand-over record,
 * changes the scene and returns the run found on the level's end object, or null. A test then
 * either lets the bot play until the run stops analyzing, or takes the bot away so that only the
 * watchdog acts. The run is a component of the level's scene, so its results are read before the
 * game goes back to the editor.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "app/input_controller.h"
#include "devtools/level_analyzer_run.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "journey.h"
#include "services/player_sync.h"
#include "state/feature_states.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/solitaire_controller.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// A file that is missing or cannot be opened gives an empty string, so two absent files compare as
// equal.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LevelAnalyzerJourney : public Journey {
 protected:
  // The order matters: the first test requires entry 0, the player's profile, to hold bytes before
  // it compares anything.
  const std::vector<std::string> files = {"player_v1.json", "player_synced.json", "settings.json"};

  // Flushes first, so that the bytes come from up-to-date files; the result runs parallel to
  // `files`.
  std::vector<std::string> ProfileFiles() const {
    Helpers::FlushFiles();
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(Bytes(dataDir + "/" + f));
    return out;
  }

  // From the first table, as a developer's starter would: the hand-over record, the bot on, the table.
  LevelAnalyzerRun* StartBatch(const std::string& layout, int repeats, bool pressNoMoreMoves = true,
                               EPet pet = EPet::None, std::vector<EBooster> boosters = {}) {
    Tap("button_agree_and_play");
    Tap("connect_group/play_btn");
    if (!game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10)) return nullptr;
    game->Wait(2);
    // Taken before the hand-over, so whatever the batch writes shows up as a difference from this
    // snapshot.
    before = ProfileFiles();
    SolitaireInitOptions options;
    options.section = ESection::Main;
    options.backToEditor = true;
    options.editorLevelName = "layouts/regular/" + layout;
    options.analyzeLevel = true;
    options.analyzeRepeats = repeats;
    // The two ways on from a blocked table exclude each other: pressing the no-more-moves button
    // means playing without powerups.
    options.autoplayUsePowerups = !pressNoMoreMoves;
    options.analyzePetType = pet;
    options.activeBoosters = boosters;
    // Must be in place before the scene change, which itself names only the scene.
    HandOver::Instance().solitaire = options;
    if (!HandOver::Instance().hooks.tryChangeScene({"solitaire_new"})) return nullptr;
    game->SetBot(true);
    LevelAnalyzerRun* run = nullptr;
    // The end object is looked up afresh on each poll, because it exists only once the new scene
    // is up.
    game->WaitFor(
        [&] {
          Object* end = game->FindActive("level_end");
          run = end ? end->Get<LevelAnalyzerRun>() : nullptr;
          return run && run->IsAnalyzing();
        },
        20);
    if (run) {
      std::filesystem::create_directories(dataDir + "/timing");
      run->timingFolder = dataDir + "/timing";
    }
    return run;
  }

  // Runs even when an ASSERT has cut the test short. The step-by-step flag is static and would
  // otherwise carry over into the next test; `game` may be null if the launch failed.
  void TearDown() override {
    Autoplay::StepByStepMode = false;
    if (game) game->SetBot(false);
    Journey::TearDown();
  }

  // Filled by StartBatch once the first table is reached; empty until then, so check the returned
  // run before indexing it.
  std::vector<std::string> before;
};

TEST_F(LevelAnalyzerJourney, ABatchStartedThroughTheHandOverCountsEveryRunAndLeavesTheProfileFiles) {
  Autoplay::AnalizerLogEnabled = true;  // the developers' switch, read as the level starts
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 3);
  ASSERT_NE(run, nullptr);
  ASSERT_FALSE(before[0].empty());
  ASSERT_TRUE(game->WaitFor([&] { return !run->IsAnalyzing(); }, 300));
  auto lines = Log::Captured();
  auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
  };
  // Lines are compared whole. With no boosters handed over, nothing stands between "BOOSTER:" and
  // the next dash.
  EXPECT_TRUE(logged("Total Wins - 3"));
  EXPECT_TRUE(
      logged("<color=red>ANALIZER SUMMARY: LEVEL:tutorial_1 - BOOSTER: - TOTAL WINS:3 - TOTAL LOSSES:0</color>"));
  const AnalyzerResult& result = run->Result();
  EXPECT_EQ(result.analyzerWins, 3);
  EXPECT_EQ(run->AnalyzerStep(), 3);
  EXPECT_EQ(result.Summary().front(), "Total Wins - 3");
  EXPECT_TRUE(std::filesystem::exists(run->TimingFile())) << run->TimingFile();

  // A batch of a layout file ends in the editor that starts such batches, with nothing committed.
  game->SetBot(false);
  EXPECT_TRUE(game->WaitFor([&] { return game->Scenes() == std::vector<std::string>{"bootstrap", "editor"}; }, 5));
  // A sync, as the house would ask for, sends nothing of the throw-away profile either.
  if (PlayerSync* sync = PlayerSync::Find()) sync->SyncNow();
  // Leaves time for a late save or sync to reach the files before they are read again.
  game->Wait(10);
  auto after = ProfileFiles();
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(after[i], before[i]) << files[i];
}

TEST_F(LevelAnalyzerJourney, ABlockedRunEndsThroughTheNoMoreMovesButtonAsALoss) {
  // A table the bot almost never clears.
  LevelAnalyzerRun* run = StartBatch("wall_13_low_turned", 2);
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(game->WaitFor([&] { return !run->IsAnalyzing(); }, 600));
  const AnalyzerResult& result = run->Result();
  // Allows for a lucky win: one win and one loss passes, as do two losses, but two wins fail the
  // next check.
  EXPECT_EQ(result.analyzerWins + result.analyzerLosses, 2);
  EXPECT_GE(result.analyzerLosses, 1);
  // No restarts means that both runs ended by themselves and not through the watchdog.
  EXPECT_EQ(result.restarts, 0);
}

TEST_F(LevelAnalyzerJourney, ARunThatCannotEndIsDealtAgainByTheWatchdogUncounted) {
  // With the bot switched off nothing plays the table, so no run comes to an end.
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 1);
  ASSERT_NE(run, nullptr);
  game->SetBot(false);
  // Two full watchdog periods and a little more, too short for a third, hence exactly 2 restarts
  // below.
  game->Wait(LevelAnalyzerRun::kMaxAnalyzeTime * 2 + 5);
  EXPECT_TRUE(run->IsAnalyzing());
  EXPECT_EQ(run->AnalyzerStep(), 0);
  EXPECT_EQ(run->Result().restarts, 2);
  auto lines = Log::Captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const LogLine& l) { return l.text == "Analyzer RESET!!!! Level Result: Open"; }));
  // Switched on again, the bot plays the fresh deal to its end.
  game->SetBot(true);
  EXPECT_TRUE(game->WaitFor([&] { return !run->IsAnalyzing(); }, 60));
  // The two restarts did not use up the batch's single run, which is still there to be won.
  EXPECT_EQ(run->Result().analyzerWins, 1);
}

TEST_F(LevelAnalyzerJourney, TenRestartsInARowEndTheBatchWithAnError) {
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 5);
  ASSERT_NE(run, nullptr);
  game->SetBot(false);
  // The level ends as a batch does, back where it was started from; the table and its run are gone.
  EXPECT_TRUE(game->WaitFor([&] { return game->Scenes() == std::vector<std::string>{"bootstrap", "editor"}; },
                            (LevelAnalyzerRun::kMaxAnalyzeTime + 1) * LevelAnalyzerRun::kMaxRestartsInARow));
  auto lines = Log::Captured();
  auto count = [&](auto&& match) { return std::count_if(lines.begin(), lines.end(), match); };
  // Matched by prefix, since the level result follows it in the line. The count must be exact: one
  // reset more or less fails.
  EXPECT_EQ(count([](const LogLine& l) { return l.text.starts_with("Analyzer RESET!!!! "); }),
            LevelAnalyzerRun::kMaxRestartsInARow);
  EXPECT_EQ(count([](const LogLine& l) {
              return l.level == LogLevel::Error && l.text == "Analyzer: 10 restarts in a row: the level never ends";
            }),
            1);
  // The error is expected here, so the captured lines are dropped before TearDown.
  Log::Clear();
}

TEST_F(LevelAnalyzerJourney, EveryRunOfABatchFromTheEditorPlaysWithItsBoosters) {
  Autoplay::AnalizerLogEnabled = true;
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 2, true, EPet::None, {EBooster::Joker});
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(game->WaitFor([&] { return !run->IsAnalyzing(); }, 300));
  auto* level = Engine::Current().scenes().FindComponent<SolitaireController>();
  ASSERT_NE(level, nullptr);
  // One after two runs: the summary counts a single deal, not the whole batch.
  EXPECT_EQ(level->summary.boosterJokerUsed, 1) << "the last run's deal played the joker too";
  auto lines = Log::Captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
    return l.text ==
           "<color=red>ANALIZER SUMMARY: LEVEL:tutorial_1 - BOOSTER:Joker,  - TOTAL WINS:2 - TOTAL LOSSES:0</color>";
  }));
}

TEST_F(LevelAnalyzerJourney, ThePetAskedForPlaysFedAndStepByStepHoldsTheWatchdogAndTapsEachMove) {
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 1, true, EPet::Dog);
  ASSERT_NE(run, nullptr);
  const PetsStates& pets = Player::State().Pets();
  EXPECT_EQ(pets.SelectedPetId(), "dog");
  EXPECT_TRUE(pets.IsSelectedPetFed());

  Autoplay::StepByStepMode = true;
  // Longer than one watchdog period, so a watchdog still running would have dealt again by now.
  game->Wait(LevelAnalyzerRun::kMaxAnalyzeTime + 5);
  EXPECT_EQ(run->Result().restarts, 0) << "the watchdog holds";
  auto* level = Engine::Current().scenes().FindComponent<SolitaireController>();
  ASSERT_NE(level, nullptr);
  std::size_t waste = level->table.waste.Count();
  uint64_t presses = InputController::PressSerial();
  // Asks for a single move. The three seconds after it leave room for an unwanted second one,
  // which would break both exact counts below.
  level->autoplayNextStep = true;
  game->Wait(3);
  EXPECT_EQ(level->table.waste.Count(), waste + 1) << "one move for the go";
  EXPECT_EQ(InputController::PressSerial(), presses + 1) << "by a scripted tap";

  Autoplay::StepByStepMode = false;
  EXPECT_TRUE(game->WaitFor([&] { return !run->IsAnalyzing(); }, 120));
  EXPECT_EQ(run->Result().analyzerWins, 1);
  EXPECT_TRUE(Player::State().Pets().IsSelectedPetFed());
}

}  // namespace
}  // namespace ambrel
