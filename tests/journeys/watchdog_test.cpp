#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "game/application.h"
#include "harness.h"
#include "platform/stand_in/ads.h"
#include "services/ads_controller.h"
#include "services/diagnostic_tools.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr int kCoinsBeforeTheHang = 4321;

std::unique_ptr<Harness> Start(const std::string& dir, bool watchdog) {
  HarnessOptions options;
  options.dataDir = dir;
  options.watchdog = watchdog;
  auto started = Harness::Start(options);
  if (!started.harness) std::abort();
  return std::move(started.harness);
}

// The whole game in a process of its own, as a player meets it: at the house, an ad shown, and the ad hangs.
[[noreturn]] void PlayUntilTheAdHangs(const std::string& dir) {
  auto game = Start(dir, false);
  if (!game->Until("button_agree_and_play", 5) || !game->Tap("button_agree_and_play").empty() ||
      !game->Until("connect_group/play_btn", 10))
    std::abort();
  game.reset();
  std::string path = dir + "/player_v1.json";
  nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
  profile["global"]["levelsCompleted"] = 20;
  std::ofstream(path) << profile.dump();

  game = Start(dir, true);
  game->SetWatchdogPaused(false);
  if (!game->Until("connect_group/play_btn", 10) || !game->Tap("connect_group/play_btn").empty() ||
      !game->Until("rooms/play_btn", 15) || !game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 10))
    std::abort();
  Player::State().Global().SetCoins(kCoinsBeforeTheHang);
  game->Wait(1);
  game->app().adNetwork().nextOutcome = StandInAdNetwork::EOutcome::Hang;
  AdsController::Instance()->ShowAd([] {}, [] {});
  game->Wait(60);
  std::exit(3);  // the watchdog did not end the game
}

TEST(Watchdog, AHangingAdEndsTheGameWithItsReportAndTheProfileAsLastSaved) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The process of the game runs this test again from its start: it finds the folder by its name.
  std::string dir = (std::filesystem::temp_directory_path() / ("ambrel_hang_" + std::to_string(::getpid()))).string();
  setenv("AMBREL_HANG_DIR", dir.c_str(), 0);
  dir = std::getenv("AMBREL_HANG_DIR");
  std::filesystem::create_directories(dir);
  EXPECT_EXIT(PlayUntilTheAdHangs(dir), ::testing::ExitedWithCode(0), "");

  std::ifstream queue(dir + "/stats_queue.dat");
  std::string line, last;
  while (std::getline(queue, line))
    if (!line.empty()) last = line;
  ASSERT_EQ(last.rfind("game_event~", 0), 0u) << last;
  auto event = nlohmann::json::parse(last.substr(last.find('~') + 1));
  EXPECT_EQ(event["event_name"], "pre_anr");
  EXPECT_EQ(event["place"], "ad_kill_app");
  auto profile = nlohmann::json::parse(std::ifstream(dir + "/player_v1.json"));
  EXPECT_EQ(profile["global"]["coins"], kCoinsBeforeTheHang);
  std::filesystem::remove_all(dir);
}

int Threads() { return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {})); }

// Each game's quit ends its watchdog with it: starting and quitting again and again leaves no thread behind.
TEST(Watchdog, TwentyGamesStartedAndQuitInOneProcessLeaveNoThreadBehind) {
  std::string dir = (std::filesystem::temp_directory_path() / ("ambrel_starts_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  auto play = [&] {
    auto game = Start(dir, true);
    game->SetWatchdogPaused(false);
    game->Wait(0.2);
    ASSERT_NE(game->app().watchdog(), nullptr);
    EXPECT_TRUE(game->app().watchdog()->Running());
  };
  play();  // what a first start sets up for the whole process is there from now on
  int before = Threads();
  for (int run = 0; run < 20; ++run) play();
  EXPECT_EQ(Threads(), before);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ambrel
