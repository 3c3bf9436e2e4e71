#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/counters.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "journey.h"
#include "loopback_server.h"
#include "rewards/coin_counter.h"
#include "state/player.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// Plays the table by its rules, as a careful player taps: an uncovered card one rank from the waste top
// (King and Ace touch), else the deck. False when neither is there to tap.
bool PlayOneMove(Harness& game) {
  const TableProbe* table = FindTableProbe();
  if (!table) return false;
  auto waste = table->ProbeWaste();
  auto deck = table->ProbeDeck();
  if (!waste.empty()) {
    int top = waste.back().rank;
    for (const ProbedCard& card : table->ProbeTable()) {
      int gap = std::abs(card.rank - top);
      if (card.covered == 0 && card.obstacle == 0 && (gap == 1 || gap == 12)) {
        game.TapAt({card.x, card.y});
        return true;
      }
    }
  }
  if (deck.empty()) return false;
  game.TapAt({deck.back().x, deck.back().y});
  return true;
}

using FirstLevel = Journey;

TEST_F(FirstLevel, ANewPlayerClearsTheFirstTableByTaps) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));

  int moves = 0;
  while (FindTableProbe() && FindTableProbe()->StateName() == "Ready" && moves < 60) {
    if (!PlayOneMove(*game)) break;
    ++moves;
    game->Wait(1);
  }
  const TableProbe* table = FindTableProbe();
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->ProbeTable().empty()) << "after " << moves << " moves, in " << table->StateName();
}

// The lesson lets only its cards take a press, so a menu opened over it could not be used or left by a tap.
TEST_F(FirstLevel, TheBackKeyLeavesTheFirstLessonPlayable) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));
  game->Wait(1);
  game->Key("back");
  game->Wait(2);
  EXPECT_FALSE(Shows("pause_menu/root/resume"));
  ASSERT_TRUE(PlayOneMove(*game));
  game->Wait(1);
  EXPECT_LT(FindTableProbe()->ProbeTable().size(), 8u);
}

CoinCounter* LevelCounter() {
  Scene* level = Engine::Current().scenes().Find("solitaire_new");
  Object* o = level ? level->Find("$top_coins_panel/coins_counter") : nullptr;
  return o ? o->Get<CoinCounter>() : nullptr;
}

class FirstWin : public Journey {
 protected:
  // From the consent window, the first table played by its rules to the won screen's claim button.
  void ClearTheFirstTable() {
    Tap("button_agree_and_play");
    Tap("connect_group/play_btn");
    ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));
    for (int moves = 0; FindTableProbe()->StateName() == "Ready" && moves < 60 && PlayOneMove(*game); ++moves)
      game->Wait(1);
    ASSERT_TRUE(game->Until("button_claim", 15));
  }
};

// The profile holds the level's coins before the claim; the counter shows them as they land. The home
// screen that follows is not part of this journey.
TEST_F(FirstWin, AClearedTableOpensTheSuitcaseAndTheClaimBringsTheCoinsHome) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));
  int coinsBefore = Player::State().Global().Coins();
  for (int moves = 0; FindTableProbe()->StateName() == "Ready" && moves < 60 && PlayOneMove(*game); ++moves)
    game->Wait(1);
  ASSERT_TRUE(game->Until("button_claim", 15));
  int coinsAfter = Player::State().Global().Coins();
  EXPECT_GT(coinsAfter, coinsBefore);
  ASSERT_TRUE(LevelCounter());
  EXPECT_EQ(static_cast<int>(LevelCounter()->Number().DisplayedValue()), coinsBefore);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/win_claim.png");

  Tap("button_claim");
  game->Wait(1.3);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/win_coins.png");
  game->Wait(0.6);
  EXPECT_EQ(static_cast<int>(LevelCounter()->Number().DisplayedValue()), coinsAfter);
  EXPECT_EQ(Player::State().Global().Coins(), coinsAfter);
}

// The story's first win, told to the server and kept on disk before the claim: the star and the level
// in the profile file, the level's coin sources, then its end and one record of its statistics. Claiming
// twice pays nothing more, and the house opens on the way into the next level.
TEST_F(FirstWin, TheWinIsStoredAndReportedBeforeTheClaimAndTheHouseOffersTheNextLevel) {
  LaunchWithTheServerAway();
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));
  const GlobalState& global = Player::State().Global();
  int levels = global.LevelsCompleted(), stars = global.TotalStars();
  for (int moves = 0; FindTableProbe()->StateName() == "Ready" && moves < 60 && PlayOneMove(*game); ++moves)
    game->Wait(1);
  ASSERT_TRUE(game->Until("button_claim", 15));
  int coins = global.Coins();

  nlohmann::json stored = nlohmann::json::parse(std::ifstream(dataDir + "/player_v1.json"));
  EXPECT_EQ(stored["global"]["levelsCompleted"], levels + 1);
  EXPECT_EQ(stored["global"]["totalStars"], stars + 1);
  EXPECT_EQ(stored["global"]["coins"], coins);

  std::vector<std::string> told;
  const nlohmann::ordered_json* stats = nullptr;
  const std::vector<QueuedEvent> queued = QueuedSince("level_start");
  for (const QueuedEvent& e : queued) {
    if (e.endpoint == "resource_event") told.push_back(e.body["place"]);
    if (e.endpoint == "game_event") told.push_back(e.body["event_name"]);
    if (e.endpoint == "level_stats") told.push_back("level_stats"), stats = &e.body;
  }
  ASSERT_GE(told.size(), 5u);
  EXPECT_EQ(told.front(), "level_start");
  EXPECT_EQ(std::vector<std::string>(told.end() - 2, told.end()),
            (std::vector<std::string>{"level_end", "level_stats"}));
  EXPECT_EQ(std::count(told.begin(), told.end(), "level_stats"), 1);
  EXPECT_NE(std::find(told.begin(), told.end(), "level_reward"), told.end());
  EXPECT_NE(std::find(told.begin(), told.end(), "solitaire_coin_cards"), told.end());
  ASSERT_NE(stats, nullptr);
  std::vector<std::string> keys;
  for (const auto& [key, value] : stats->items()) keys.push_back(key);
  ASSERT_GE(keys.size(), 37u);
  EXPECT_EQ(keys.front(), "level_id");
  EXPECT_EQ(keys[36], "challenge");
  EXPECT_EQ((*stats)["cards_left_on_table"], 0);

  Tap("button_claim");
  game->Wait(0.05);
  game->Tap("button_claim");
  game->Wait(1);
  EXPECT_EQ(global.Coins(), coins);
  // The house first tells what the win restored, then offers the next level.
  for (int taps = 0; taps < 30 && !Shows("location_window/root/play_btn"); ++taps) {
    for (const ScreenButton& b : game->Buttons())
      if (b.path.ends_with("/shade")) {
        game->Tap(b.path);
        break;
      }
    game->Wait(1.5);
  }
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 10));
  EXPECT_EQ(CoinCounter::CoinsToDisplay(), global.Coins());
  EXPECT_EQ(CoinCounter::PendingCoins(), 0);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/win_home.png");
}

// The back key's exit question over the house leaves the home lock free. The house opens the next
// level's window by itself after a win; it waits while the question is up, and opens once it is
// answered, so the window's lesson never points at a button under the question's shade.
TEST_F(FirstWin, TheNextLevelsWindowWaitsForTheExitQuestion) {
  ASSERT_NO_FATAL_FAILURE(ClearTheFirstTable());
  Tap("button_claim");
  // The house tells what the win restored; the question is asked the moment the house is free, just
  // before it would open the window.
  bool asked = false;
  for (int frames = 0; frames < 3000 && !asked; ++frames) {
    if (HomeLock::IsReady() && HouseController::state == HouseController::EHouseState::Ready &&
        Shows("rooms/play_btn")) {
      game->Key("back");
      asked = true;
    } else if (frames % 90 == 89) {
      for (const ScreenButton& b : game->Buttons())
        if (b.path.ends_with("/shade")) {
          game->Tap(b.path);
          break;
        }
    }
    game->Wait(Harness::kStep);
  }
  ASSERT_TRUE(asked);
  ASSERT_TRUE(game->Until("exit_window/root/no", 2));
  game->Wait(3);
  EXPECT_FALSE(Shows("location_window/root")) << "opened over the exit question";
  Tap("exit_window/root/no");
  EXPECT_TRUE(game->Until("location_window/root/play_btn", 10));
}

// With the game server away nothing is said of it: the level is won, the house comes, and the events
// wait in their file until the server answers, after a restart too.
TEST_F(FirstWin, WithTheServerAwayTheEventsWaitAndLaterArriveInOrder) {
  int port = 0;
  {
    LoopbackServer away(dataDir + "_server");
    ASSERT_TRUE(away.Start());
    port = away.Port();
  }
  launch.server = "http://127.0.0.1:" + std::to_string(port);
  Launch();
  ASSERT_NO_FATAL_FAILURE(ClearTheFirstTable());
  Tap("button_claim");
  ASSERT_TRUE(game->Until("rooms/play_btn", 20));
  EXPECT_FALSE(Shows("retry_group/error_text"));
  EXPECT_FALSE(Shows("info_dialog(Clone)"));
  Quit();

  std::vector<std::string> waiting;
  std::ifstream queue(dataDir + "/stats_queue.dat");
  for (std::string line; std::getline(queue, line);)
    if (!line.empty()) waiting.push_back(line.substr(0, line.find('~')));
  ASSERT_GT(waiting.size(), 3u);

  LoopbackServer answering(dataDir + "_server");
  ASSERT_TRUE(answering.Start(port));
  Launch();
  ASSERT_TRUE(game->WaitFor([&] { return answering.Received().size() >= waiting.size() + 1; }, 30))
      << answering.Received().size() << " of " << waiting.size() << ", first " << waiting.front();
  std::vector<std::string> analytics;
  const std::set<std::string> notEvents = {"set_player_profile", "auth_profile", "special_offers_info", "version_check",
                                           "set_player_facebook_info"};
  for (const std::string& name : answering.Received())
    if (!notEvents.count(name)) analytics.push_back(name);
  ASSERT_GE(analytics.size(), waiting.size());
  analytics.resize(waiting.size());
  EXPECT_EQ(analytics, waiting) << "the queue's order";
  Quit();
  std::filesystem::remove_all(dataDir + "_server");
}

}  // namespace
}  // namespace ambrel
