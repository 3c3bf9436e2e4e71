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

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LevelAnalyzerJourney : public Journey {
 protected:
  const std::vector<std::string> files = {"player_v1.json", "player_synced.json", "settings.json"};

  std::vector<std::string> ProfileFiles() const {
    Helpers::FlushFiles();
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(Bytes(dataDir + "/" + f));
    return out;
  }

  // From the first table, as a developer's starter would: the hand-over record, the bot on, the table.
  LevelAnalyzerRun* StartBatch(const std::string& layout, int repeats, bool pressNoMoreMoves = true,
                               EPet pet = EPet::None) {
    Tap("button_agree_and_play");
    Tap("connect_group/play_btn");
    if (!game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10)) return nullptr;
    game->Wait(2);
    before = ProfileFiles();
    SolitaireInitOptions options;
    options.section = ESection::Main;
    options.backToEditor = true;
    options.editorLevelName = "layouts/regular/" + layout;
    options.analyzeLevel = true;
    options.analyzeRepeats = repeats;
    options.autoplayUsePowerups = !pressNoMoreMoves;
    options.analyzePetType = pet;
    HandOver::Instance().solitaire = options;
    if (!HandOver::Instance().hooks.tryChangeScene({"solitaire_new"})) return nullptr;
    game->SetBot(true);
    LevelAnalyzerRun* run = nullptr;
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

  void TearDown() override {
    Autoplay::StepByStepMode = false;
    if (game) game->SetBot(false);
    Journey::TearDown();
  }

  std::vector<std::string> before;
};

TEST_F(LevelAnalyzerJourney, ABatchStartedThroughTheHandOverCountsEveryRunAndLeavesTheProfileFiles) {
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 3);
  ASSERT_NE(run, nullptr);
  ASSERT_FALSE(before[0].empty());
  run->analizerLogEnabled = true;
  ASSERT_TRUE(game->WaitFor([&] { return !run->IsAnalyzing(); }, 300));
  auto lines = Log::Captured();
  auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
  };
  EXPECT_TRUE(logged("Total Wins - 3"));
  EXPECT_TRUE(
      logged("<color=red>ANALIZER SUMMARY: LEVEL:tutorial_1 - BOOSTER: - TOTAL WINS:3 - TOTAL LOSSES:0</color>"));
  const AnalyzerResult& result = run->Result();
  EXPECT_EQ(result.analyzerWins, 3);
  EXPECT_EQ(run->AnalyzerStep(), 3);
  EXPECT_EQ(result.Summary().front(), "Total Wins - 3");
  EXPECT_TRUE(std::filesystem::exists(run->TimingFile())) << run->TimingFile();

  // The batch's end goes on as any level's, on the throw-away profile: home, where a sync would start.
  game->SetBot(false);
  Tap("level_end/congratulations/button_claim");
  auto atHome = [&] {
    auto scenes = game->Scenes();
    return std::find(scenes.begin(), scenes.end(), "house") != scenes.end();
  };
  EXPECT_TRUE(game->WaitFor(atHome, 30));
  // The sync the house asks for once its windows are through, asked for here at once.
  if (PlayerSync* sync = PlayerSync::Find()) sync->SyncNow();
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
  EXPECT_EQ(result.analyzerWins + result.analyzerLosses, 2);
  EXPECT_GE(result.analyzerLosses, 1);
  EXPECT_EQ(result.restarts, 0);
}

TEST_F(LevelAnalyzerJourney, ARunThatCannotEndIsDealtAgainByTheWatchdogUncounted) {
  // With the bot switched off nothing plays the table, so no run comes to an end.
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 1);
  ASSERT_NE(run, nullptr);
  game->SetBot(false);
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
  EXPECT_EQ(run->Result().analyzerWins, 1);
}

TEST_F(LevelAnalyzerJourney, ThePetAskedForPlaysFedAndStepByStepHoldsTheWatchdogAndTapsEachMove) {
  LevelAnalyzerRun* run = StartBatch("tutorial_1", 1, true, EPet::Dog);
  ASSERT_NE(run, nullptr);
  const PetsStates& pets = Player::State().Pets();
  EXPECT_EQ(pets.SelectedPetId(), "dog");
  EXPECT_TRUE(pets.IsSelectedPetFed());

  Autoplay::StepByStepMode = true;
  game->Wait(LevelAnalyzerRun::kMaxAnalyzeTime + 5);
  EXPECT_EQ(run->Result().restarts, 0) << "the watchdog holds";
  auto* level = Engine::Current().scenes().FindComponent<SolitaireController>();
  ASSERT_NE(level, nullptr);
  std::size_t waste = level->table.waste.Count();
  uint64_t presses = InputController::PressSerial();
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
