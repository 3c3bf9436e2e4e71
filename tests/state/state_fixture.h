// A whole run of the state layer in one test: a data folder of its own, content written by the test,
// a clock that moves only when told, and an analytics sink that keeps what it hears.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/log.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/player.h"
#include "state/state_services.h"

namespace ambrel::test {

// One shape for all kinds of event, so tests can search a single list. The meaning of extra
// depends on kind: the guid of a game event, the tag of a resource event, the reward type of a
// collection event.
struct HeardEvent {
  std::string kind, name, place, extra;
  // Set by resource events and zero for the others.
  int amount = 0;
};

class RecordingSink : public AnalyticsSink {
 public:
  // In the order of arrival; Restart empties it.
  std::vector<HeardEvent> events;
  void GameEvent(const std::string& n, const std::string& place, const std::string& guid) override {
    events.push_back({"game", n, place, guid});
  }
  void ResourceEvent(const std::string& n, int amount, const std::string& place, const std::string& tag) override {
    events.push_back({"resource", n, place, tag, amount});
  }
  void PlayerEvent(const std::string& n) override { events.push_back({"player", n, "", ""}); }
  void SessionEvent(const std::string& n) override { events.push_back({"session", n, "", ""}); }
  void CollectionEvent(const CollectionEventReport& r) override {
    // The status goes into place, as a collection event has no place of its own.
    events.push_back({"collection", r.eventName, r.eventStatus, "", r.rewardType});
  }
  int Count(const std::string& kind, const std::string& name) const {
    int n = 0;
    for (auto& e : events) n += e.kind == kind && e.name == name;
    return n;
  }
};

// 2026-03-10 12:00:00 UTC.
constexpr double kStartTime = 1773144000;

// SetUp only prepares empty folders. A test writes its content and data first and then calls
// Start, which builds the services over them.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate folders.
    root = std::filesystem::temp_directory_path() / ("ambrel_state_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(content());
    Log::Clear();
  }
  void TearDown() override {
    // The services go while their folders still exist.
    services.reset();
    std::filesystem::remove_all(root);
  }

  std::string data() const { return (root / "data").string(); }
  std::string content() const { return (root / "content").string(); }
  std::string DataFile(const std::string& name) const { return data() + "/" + name; }

  void WriteContent(const std::string& relative, const std::string& text) const {
    auto path = root / "content" / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    std::ofstream(path) << text;
  }
  void WriteData(const std::string& name, const std::string& text) const { std::ofstream(DataFile(name)) << text; }
  // An unreadable file and an empty one both give an empty string.
  std::string ReadData(const std::string& name) const {
    auto r = Files::ReadText(DataFile(name));
    return r.ok() ? *r.value : "";
  }

  // Starts a run; an earlier one ends first, as when the game is closed and opened again.
  void Start(std::string contentFolder = "") {
    // Assigning the new services alone would build them before the old ones end, and two runs
    // would overlap on one data folder.
    services.reset();
    StateOptions o = Options(&sink);
    if (!contentFolder.empty()) o.contentFolder = contentFolder;
    services = std::make_unique<StateServices>(std::move(o));
  }
  // The options point at members of the fixture, so services built from them must not outlive it.
  StateOptions Options(AnalyticsSink* analytics) const {
    StateOptions o;
    o.clock = &clock;
    o.zone = zone.get();
    o.random = random.get();
    o.dataFolder = data();
    o.contentFolder = content();
    o.deviceLanguage = deviceLanguage;
    o.deviceInfo = "linux#Linux#0";
    o.analytics = analytics;
    return o;
  }
  // Forgets the events heard so far but keeps the data folder, the clock and the state of the
  // random generator.
  void Restart(std::string contentFolder = "") {
    sink.events.clear();
    Start(std::move(contentFolder));
  }

  PlayerState& Profile() { return Player::State(); }
  GlobalState& Global() { return Player::State().Global(); }
  int Now() const { return static_cast<int>(clock.UnixNow()); }

  std::filesystem::path root;
  ManualClock clock{kStartTime};
  std::unique_ptr<TimeZone> zone = MakeFixedTimeZone(3600);
  std::unique_ptr<Random> random = MakeRandom(7);
  std::string deviceLanguage = "en";
  RecordingSink sink;
  // Declared last and so destroyed first, before the clock, zone, random generator and sink it was
  // given pointers to.
  std::unique_ptr<StateServices> services;
};

}  // namespace ambrel::test
