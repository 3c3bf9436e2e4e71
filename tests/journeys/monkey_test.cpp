// Random taps, drags and back keys over every screen, at any moment of any animation. Between bursts the
// pilot moves the game on, so that the bursts land on the consent, the tables, the wins, the house and its
// windows. Nothing may crash (the sanitizers watch), no level entry is charged twice, no table is won twice,
// and a playable screen always comes back. AMBREL_MONKEY_ACTIONS sets the length (a million in
// tools/soak.sh) and AMBREL_MONKEY_SEED the run.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "engine/event.h"
#include "engine/log.h"
#include "journey.h"
#include "pilot.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// The world's half width and height at 1920x1080, 100 pixels a unit.
constexpr float kHalfWidth = 9.6f, kHalfHeight = 5.4f;
constexpr int kCoins = 1000000;
// Actions between two checks that a playable screen comes back, and the pilot's steps to find one.
constexpr int kCheckEvery = 250;
constexpr int kStepsToPlayable = 400;
constexpr int kReportEvery = 10000;
constexpr std::string_view kTableLoaded = "[SCENE LOADER] Loading scene solitaire_new";

class Monkey : public Journey {
 protected:
  std::mt19937 random{static_cast<unsigned>(TrialSize("AMBREL_MONKEY_SEED", 1))};

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
  glm::vec2 AnyPoint() { return {Uniform(-kHalfWidth, kHalfWidth), Uniform(-kHalfHeight, kHalfHeight)}; }

  // One random action, then a random moment for the next: none, a frame or a part of an animation.
  void Act(Pilot& pilot) {
    int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (std::getenv("AMBREL_MONKEY_TRACE")) {
      std::vector<ScreenButton> shown = game->Buttons();
      std::string paths;
      for (const ScreenButton& b : shown) paths += " " + b.path;
      const TableProbe* table = FindTableProbe();
      std::fprintf(stderr, "MONKEY %d %s %d %d:%s\n", kind, table ? table->StateName().c_str() : "-",
                   Player::State().Global().LevelsCompleted(), Player::State().Global().Coins(), paths.c_str());
    }
    // The bot swallows real input: it plays only in the pilot's own steps.
    if (kind < 75) game->SetBot(false);
    if (kind < 40) {
      std::vector<ScreenButton> buttons = game->Buttons();
      if (!buttons.empty())
        game->TapAt(buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)].at);
    } else if (kind < 60) {
      game->TapAt(AnyPoint());
    } else if (kind < 70) {
      game->Drag(AnyPoint(), AnyPoint(), Uniform(0, 0.6f));
    } else if (kind < 75) {
      game->Key("back");
    } else {
      pilot.Step();
    }
    int pause = std::uniform_int_distribution<int>(0, 3)(random);
    if (pause > 0) game->Wait(pause == 1 ? Harness::kStep : Uniform(0, 0.5f));
  }
};

TEST_F(Monkey, RandomTapsDragsAndBackKeysNeverBreakTheGameNorPayTwice) {
  const int actions = TrialSize("AMBREL_MONKEY_ACTIONS", 3000);
  Pilot pilot(*game);
  pilot.topUpCoins = false;
  auto coins = [] { return Player::State().Global().Coins(); };
  auto levels = [] { return Player::State().Global().LevelsCompleted(); };
  Player::State().Global().SetCoins(kCoins);
  // Each table that loads may have cost one entry fee and be won once. A fee is taken in the frame of the
  // press, its table loads in a later one: at any moment one fee may be ahead of its table.
  int entries = 0, tables = 0, wins = 0;
  int lastCoins = coins();
  Subscription fees = GlobalState::OnCoinsChange().Subscribe([&] {
    if (coins() - lastCoins == -GameData::LevelEntryCost() && !FindTableProbe()) ++entries;
    lastCoins = coins();
  });
  std::size_t logRead = 0;
  auto countTables = [&] {
    const auto& lines = Log::Captured();
    for (; logRead < lines.size(); ++logRead) {
      tables += lines[logRead].text.starts_with(kTableLoaded);
      if (lines[logRead].level == LogLevel::Error) ADD_FAILURE() << "engine error: " << lines[logRead].text;
    }
  };
  for (int action = 0; action < actions; ++action) {
    if (FindTableProbe() && coins() < kCoins / 2) Player::State().Global().SetCoins(kCoins);
    int levelsBefore = levels();
    Act(pilot);
    wins += levels() - levelsBefore;
    countTables();
    EXPECT_LE(entries, tables + 1) << "action " << action << ": an entry charged twice";
    EXPECT_LE(wins, tables) << "action " << action << ": a table won twice";
    if (entries > tables + 1 || wins > tables) break;

    if ((action + 1) % kCheckEvery == 0) {
      Pilot finder(*game);
      bool playable = finder.StepUntil(
          [&] {
            const TableProbe* probe = FindTableProbe();
            return finder.AtRest() || (probe && probe->StateName() == "Ready");
          },
          kStepsToPlayable);
      if (const char* shots = std::getenv("AMBREL_SHOTS"); shots && !playable)
        game->Shot(std::string(shots) + "/monkey_stuck.png");
      ASSERT_TRUE(playable) << "after action " << action << " no playable screen came back; next tap "
                            << (finder.NextTap() ? finder.NextTap()->path : "none");
      // A long run tells how far it has come, and would otherwise hold every line of its log.
      countTables();
      if ((action + 1) % kReportEvery == 0)
        std::fprintf(stderr, "monkey: %d actions, %d tables, %d wins\n", action + 1, tables, wins);
      Log::Clear();
      logRead = 0;
    }
  }
}

}  // namespace
}  // namespace ambrel
