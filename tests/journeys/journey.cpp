/*
 * Carries one game test from an empty data folder to a played screen and back to a clean disk. The
 * game object is replaced at each launch while the folder and the launch options outlive it, so a
 * restart finds what the earlier run stored. Reaching the house takes two runs: the first writes a
 * profile, which is edited on disk while no game is running, and the second loads it. Presses wait
 * for their target.
 */
#include "journey.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "loopback_server.h"
#include "pilot.h"
#include "services/analytics.h"

namespace ambrel {

void Journey::SetUp() {
  auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  dataDir = (std::filesystem::temp_directory_path() /
             ("ambrel_journey_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name()))
                .string();
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  // Cleared before the launch, so that start-up errors count but those of an earlier test in this
  // process do not.
  Log::Clear();
  Launch();
}

void Journey::TearDown() {
  // The game goes first, so errors logged while it shuts down are still counted below.
  game.reset();
  for (const auto& line : Log::Captured())
    if (line.level == LogLevel::Error) ADD_FAILURE() << "engine error: " << line.text;
  std::filesystem::remove_all(dataDir);
}

void Journey::Launch() {
  // The old game must end before a new one opens the same folder.
  game.reset();
  HarnessOptions options = launch;
  options.dataDir = dataDir;
  auto started = Harness::Start(options);
  ASSERT_TRUE(started.harness) << started.error;
  game = std::move(started.harness);
}

void Journey::ArriveAtHouse(const std::map<std::string, int>& global, const std::vector<std::string>& features) {
  ArriveAtHouse([&](nlohmann::json& profile) {
    for (const auto& [field, value] : global) profile["global"][field] = value;
    for (const auto& feature : features) profile["enabledFeatures"].push_back(feature);
  });
}

void Journey::ArriveAtHouse(const std::function<void(nlohmann::json& profile)>& edit) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  Quit();
  std::string path = dataDir + "/player_v1.json";
  nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
  // Runs before the edit, so a test can still put its own event into the profile.
  if (quietEvents) QuietEvents(profile);
  edit(profile);
  std::ofstream(path) << profile.dump();
  Launch();
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->Until("rooms/play_btn", 15));
  game->Wait(2);
}

void Journey::QuietEvents(nlohmann::json& profile) {
  constexpr int kFarAhead = 2100000000;  // in 2036
  // An event already in the profile is kept. The profile must hold collectionEvent as an object,
  // since value() throws on null.
  if (!profile["collectionEvent"].value("eventId", std::string()).empty()) return;
  profile["collectionEvent"] = {{"eventId", "christmas"},
                                {"startTimestamp", 0},
                                {"deadlineTimestamp", kFarAhead},
                                {"endTimestamp", kFarAhead},
                                {"tokens", 0},
                                {"pieces", nlohmann::json::array()},
                                {"collectedTierReward", 0},
                                {"isMainRewardCollected", false},
                                {"eventEndInfoShown", true},
                                {"eventFinished", true}};
}

void Journey::LaunchWithTheServerAway() {
  int port = 0;
  {
    // Started only to obtain a port; leaving the scope stops the server, and the address then
    // leads nowhere.
    LoopbackServer away(dataDir + "_server");
    ASSERT_TRUE(away.Start());
    port = away.Port();
  }
  std::filesystem::remove_all(dataDir + "_server");
  launch.server = "http://127.0.0.1:" + std::to_string(port);
  Launch();
}

std::vector<QueuedEvent> Journey::QueuedSince(const std::string& eventName) {
  std::vector<QueuedEvent> events;
  Analytics* analytics = Analytics::Find();
  if (!analytics) return events;
  for (const std::string& line : analytics->Queue()) {
    std::size_t cut = line.find('~');
    // A line "game_event~{...}" splits at its first tilde; a body that does not parse is kept as a
    // discarded value instead of throwing.
    QueuedEvent e{line.substr(0, cut), nlohmann::ordered_json::parse(line.substr(cut + 1), nullptr, false)};
    // Each match drops what was gathered before it, so the result begins with the last match.
    if (e.endpoint == "game_event" && e.body.is_object() && e.body.value("event_name", "") == eventName) events.clear();
    events.push_back(std::move(e));
  }
  return events;
}

std::string Journey::TextAt(const std::string& path) const {
  for (const auto& text : game->Texts())
    if (text.path == path || text.path.ends_with("/" + path)) return text.text;
  return "";
}

std::string Journey::Screen() const { return DescribeScreen(*game); }

void Journey::Tap(const std::string& path) {
  // A failed assertion leaves only this function; the calling test runs on.
  ASSERT_TRUE(game->Until(path, 5)) << "no tap reaches " << path;
  ASSERT_EQ(game->Tap(path), "");
}

}  // namespace ambrel
