/*
 * Drives the analytics queue and its uploader with scripted HTTP answers and a clock that the
 * tests move by hand, then checks the request bodies and the two HTTP clients. An event goes from
 * the game's calls through the sink into the queue as an endpoint, a tilde and a JSON body; the
 * uploader sends the head and removes it once the server has answered 200. Tests watch the queue
 * in memory, the requests that FakeHttp recorded and the file stats_queue.dat, so a restart is the
 * same file under a new queue.
 */
#include "services/analytics.h"

#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "engine/fake_http.h"
#include "services/api_request.h"
#include "state/helpers.h"
#include "state/state_fixture.h"
#include "state/time_shift.h"

namespace ambrel::test {
namespace {

class AnalyticsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    MakeQueue();
  }
  // The services were given the address of the queue's sink, so they go before the queue does.
  void TearDown() override {
    services.reset();
    analytics.reset();
    StateTest::TearDown();
  }
  // The queue comes first, so that the profile's own first events reach it.
  void MakeQueue() {
    // Called again within a test, this is a restart: the old pair goes first, in the reverse order
    // of its making, and the new queue starts from what the file holds.
    services.reset();
    analytics.reset();
    analytics = std::make_unique<Analytics>(http, data(), "https://game.test", clock);
    services = std::make_unique<StateServices>(Options(&analytics->Sink()));
    analytics->Start();
  }
  // One frame: the answers that arrived, then the uploader.
  void Frame(double seconds = 0.1) {
    // The clock and the uploader move by the same time. Polling comes before the update, so the
    // answer to a request sent in this frame is heard in the next one at the earliest.
    clock.Advance(seconds);
    http.Poll();
    analytics->Update(seconds);
  }
  std::vector<std::string> SentPaths() const {
    std::vector<std::string> out;
    for (auto& r : http.Sent()) out.push_back(r.url.substr(std::string("https://game.test/api/v1/").size()));
    return out;
  }

  FakeHttp http;
  std::unique_ptr<Analytics> analytics;
};

TEST_F(AnalyticsTest, TheProfilesCreationIsQueuedAndSentWithTheCommonKeys) {
  auto lines = analytics->Queue();
  ASSERT_EQ(lines.size(), 1u);
  // Comparing the whole line fixes the order of the keys as well as their values.
  EXPECT_EQ(lines[0], "player_event~{\"event_name\":\"create\",\"time_stamp\":" + std::to_string(Now()) +
                          ",\"build_number\":12100,\"player_uuid\":\"" + Profile().Guid() +
                          "\",\"player_platform\":\"android\",\"player_device\":\"linux#Linux#0\"}");
  http.AnswerAlways("PUT", "https://game.test/", {200, "{}", "", 0});
  // The first frame sends the line; the second hears the 200 and removes it, with nothing left to
  // send.
  Frame();
  Frame();
  ASSERT_EQ(http.Sent().size(), 1u);
  EXPECT_EQ(http.Sent()[0].body, lines[0].substr(lines[0].find('~') + 1));
  EXPECT_EQ(http.Sent()[0].headers,
            (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"}}));
  EXPECT_TRUE(analytics->Queue().empty());
  EXPECT_EQ(ReadData("stats_queue.dat"), "");
}

TEST_F(AnalyticsTest, ACreditedRewardCarriesTheBalanceAfterIt) {
  Global().SetCoins(900);
  Game::AddResourceToPlayerState(Resource(EResource::Coins, 100), "quest_reward", "0001", false);
  std::string last = analytics->Queue().back();
  // rfind from position 0 is a test of the beginning only, which leaves the common keys after the
  // balance open. The balance is 900 + 100 = 1000, so the event is made after the coins are
  // credited.
  EXPECT_EQ(last.rfind("resource_event~{\"resource_name\":\"coins\",\"amount\":100,\"place\":\"quest_reward\","
                       "\"extra_tag\":\"0001\",\"coins_balance\":1000,",
                       0),
            0u)
      << last;
}

TEST_F(AnalyticsTest, EventTimesIgnoreTheDevelopersClock) {
  // The shift moves the game's time to 2030 while Now() stays on the test's clock, so the two
  // kinds of time stamp can be told apart.
  TimeShift::Instance().ApplyTimeShiftOnMobiles(DateTime::FromCivil(2030, 1, 1, 0, 0, 0, DateKind::Utc));
  Analytics::GameEvent("tap", "home");
  EXPECT_NE(analytics->Queue().back().find("\"time_stamp\":" + std::to_string(Now()) + ","), std::string::npos);
  StandardApiRequestData standard;
  EXPECT_EQ(standard.time_stamp, 1893456000) << "requests carry the shifted clock";
  EXPECT_EQ(standard.local_date, "2030-01-01");

  // One and a half seconds past 2147483647, the largest signed 32-bit number: the stamp stays at
  // that limit and does not wrap to a negative one.
  clock.Set(2147483648.5);  // 2038-01-19 03:14:08.5 UTC
  Analytics::GameEvent("tap", "home");
  EXPECT_NE(analytics->Queue().back().find("\"time_stamp\":2147483647,"), std::string::npos);
}

TEST_F(AnalyticsTest, TheHeadIsResentWithAGrowingPauseUntilTheServerTakesIt) {
  http.AnswerAlways("PUT", "https://game.test/", FakeHttp::Failure("refused"));
  Analytics::GameEvent("second", "");
  Frame();  // sends the head
  std::vector<double> pauses;
  double since = 0;
  std::size_t sent = http.Sent().size();
  // Measures the time from one request to the next in steps of half a second, which add up exactly
  // in binary. It takes 41 pauses to see the growth reach its limit and stay there.
  while (pauses.size() < 41) {
    Frame(0.5);
    since += 0.5;
    if (http.Sent().size() != sent) {
      sent = http.Sent().size();
      pauses.push_back(since);
      since = 0;
    }
  }
  EXPECT_DOUBLE_EQ(pauses[0], 3);
  EXPECT_DOUBLE_EQ(pauses[1], 6);
  EXPECT_DOUBLE_EQ(pauses[2], 9);
  // Pause n lasts 3 * n seconds: index 38 is the 39th, 3 * 39 = 117. The 40th reaches 120, and the
  // 41st stays there where growth would give 123.
  EXPECT_DOUBLE_EQ(pauses[38], 117);
  EXPECT_DOUBLE_EQ(pauses[39], 120);
  EXPECT_DOUBLE_EQ(pauses[40], 120);
  for (const auto& path : SentPaths()) EXPECT_EQ(path, "player_event") << "the queue waits for its head";

  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 0});
  // The head may still be waiting out a pause of 120 seconds, which is 240 frames. The limit of
  // 2000 frames lets a stuck queue fail the checks below instead of looping for ever.
  for (int i = 0; i < 2000 && !analytics->Queue().empty(); ++i) Frame(0.5);
  EXPECT_EQ(SentPaths().back(), "game_event");
  EXPECT_TRUE(analytics->Queue().empty());
}

TEST_F(AnalyticsTest, AStatusOtherThan200IsAFailure) {
  // The single answer is used up before the standing one, so the first request gets 204 and the
  // later ones 200.
  http.AnswerOnce("PUT", "https://game.test/", {204, "", "", 0});
  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 0});
  Frame();
  Frame();
  EXPECT_EQ(analytics->Queue().size(), 1u);
  // Forty frames of 0.1 make 4 seconds, enough for the first pause of 3 seconds, the second
  // request and its answer.
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_TRUE(analytics->Queue().empty());
}

TEST_F(AnalyticsTest, TheQueueSurvivesARestartAndKeepsItsOrder) {
  Analytics::GameEvent("a", "");
  Analytics::GameEvent("b", "");
  auto before = analytics->Queue();
  // Nothing is saved by hand before this, so the lines must be in the file by the time the old
  // queue is gone. The equality below also shows that the second start queues no new creation
  // event.
  MakeQueue();
  EXPECT_EQ(analytics->Queue(), before);
  bool logged = false;
  // The three are the creation event, "a" and "b".
  for (auto& l : Log::Captured()) logged |= l.text == "TNAnalytics: loaded queue of 3";
  EXPECT_TRUE(logged);
}

TEST_F(AnalyticsTest, TheEndpointEndsAtTheFirstTildeAndALineWithoutOneIsDropped) {
  services.reset();
  analytics.reset();
  // Written while no queue exists, so that an old one cannot write over it. The first line has a
  // second tilde inside its body, which must stay part of the body.
  WriteData("stats_queue.dat", "game_event~{\"place\":\"index ~ 3\"}\ndamaged line\nplayer_event~{}\n");
  MakeQueue();
  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 0});
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"game_event", "player_event"}));
  EXPECT_EQ(http.Sent()[0].body, "{\"place\":\"index ~ 3\"}");
  EXPECT_TRUE(analytics->Queue().empty());
}

// The file's lines may still be sound: they are neither replaced nor lost, and this run's events still go.
TEST_F(AnalyticsTest, AQueueFileThatCannotBeReadIsLeftAlone) {
  services.reset();
  analytics.reset();
  std::filesystem::remove(DataFile("stats_queue.dat"));
  // A directory cannot be read as a file, and the entry inside it keeps a plain remove from
  // deleting it.
  std::filesystem::create_directory(DataFile("stats_queue.dat"));
  std::filesystem::create_directory(DataFile("stats_queue.dat/kept"));
  MakeQueue();
  int failures = 0;
  Subscription s = StateEnvironment::Instance().onWriteFailure.Subscribe([&](const FileError&) { ++failures; });
  Analytics::GameEvent("a", "");
  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 0});
  for (int i = 0; i < 10; ++i) Frame();
  // The creation event was in the file removed above, so this run's event is the only one to send.
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{"game_event"}));
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(std::filesystem::is_directory(DataFile("stats_queue.dat/kept")));
}

// A pipe or a device in the queue's place holds nothing to keep: the start does not wait on it, and the
// first save puts a whole file there.
TEST_F(AnalyticsTest, APipeOrADeviceInTheQueuesPlaceIsReplacedByTheNextSave) {
  for (bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "device");
    services.reset();
    analytics.reset();
    std::filesystem::remove(DataFile("stats_queue.dat"));
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so a start that read
    // either one would hang in MakeQueue.
    if (pipe)
      ASSERT_EQ(::mkfifo(DataFile("stats_queue.dat").c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", DataFile("stats_queue.dat"));
    MakeQueue();
    Analytics::GameEvent("after", "");
    analytics->SaveIfDue();
    // The next check looks at the disk directly, so pending writes are finished first.
    // symlink_status does not follow a link, so a link left in place would not pass as a regular
    // file.
    Helpers::FlushFiles();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(DataFile("stats_queue.dat"))));
    EXPECT_NE(ReadData("stats_queue.dat").find("after"), std::string::npos);
  }
}

TEST_F(AnalyticsTest, AFullQueueDropsItsOldestLine) {
  for (int i = 0; i < 1000; ++i) analytics->AddToQueue("game_event", std::to_string(i));
  auto lines = analytics->Queue();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.front(), "game_event~0");
  EXPECT_EQ(lines.back(), "game_event~999");
}

// A queue file longer than the queue may be is read from its end: its newest lines stay, the oldest go as
// adding would push them out, and the file is written back at that length.
TEST_F(AnalyticsTest, AnOverlongQueueFileKeepsItsNewestLinesOnly) {
  services.reset();
  analytics.reset();
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "game_event~" + std::to_string(i) + "\n";
  WriteData("stats_queue.dat", text);
  MakeQueue();
  auto lines = analytics->Queue();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.front(), "game_event~500");
  EXPECT_EQ(lines.back(), "game_event~1499");
  // No event was added since the load, so cutting the queue is enough to make a save due.
  analytics->SaveIfDue();
  std::string saved = ReadData("stats_queue.dat");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1000);
  EXPECT_TRUE(saved.starts_with("game_event~500\n"));
}

// The events of one frame are written together at its end, not the whole queue once for each; one raised
// on another thread is in the file when the call returns.
TEST_F(AnalyticsTest, TheEventsOfAFrameAreWrittenOnceAtItsEnd) {
  Frame();
  std::string before = ReadData("stats_queue.dat");
  for (const char* name : {"first", "second", "third"}) Analytics::GameEvent(name, "");
  EXPECT_EQ(ReadData("stats_queue.dat"), before);
  analytics->SaveIfDue();
  std::string saved = ReadData("stats_queue.dat");
  for (const char* name : {"first", "second", "third"}) EXPECT_NE(saved.find(name), std::string::npos) << name;
  // No SaveIfDue stands between the join and the read, so the line can only be there if the call
  // itself wrote it.
  std::thread([&] { Analytics::GameEvent("from_afar", "", "", analytics.get()); }).join();
  EXPECT_NE(ReadData("stats_queue.dat").find("from_afar"), std::string::npos);
}

TEST_F(AnalyticsTest, ALinePushedOutWhileInFlightRemovesNoOtherOnSuccess) {
  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 3});
  Frame();  // the creation event is in flight
  for (int i = 0; i < 1000; ++i) analytics->AddToQueue("game_event", std::to_string(i));
  for (int i = 0; i < 4; ++i) Frame();
  auto lines = analytics->Queue();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.front(), "game_event~0");
}

TEST_F(AnalyticsTest, TextOutsideAsciiIsEscaped) {
  Analytics::GameEvent("zażółć\n", "");
  std::string line = analytics->Queue().back();
  // A raw line break would split the entry in two, since the file holds one entry to a line.
  EXPECT_NE(line.find("za\\u017c\\u00f3\\u0142\\u0107\\n"), std::string::npos) << line;
}

TEST_F(AnalyticsTest, StandardFieldsOpenEveryRequestInOrder) {
  // The standard fields come first and the caller's own follow in the order given. Here the device
  // stands before the platform, the other way round than in an event.
  std::string body = StandardApiRequestData().ToJson({{"base_snapshot_uuid", std::string()}, {"force", true}});
  EXPECT_EQ(body.rfind("{\"local_date\":\"2026-03-10\",\"time_stamp\":" + std::to_string(Now()) +
                           ",\"build_number\":12100,\"player_uuid\":\"" + Profile().Guid() +
                           "\",\"player_device\":\"linux#Linux#0\",\"player_platform\":\"android\",\"player_lang\":"
                           "\"en\",\"base_snapshot_uuid\":\"\",\"force\":true}",
                       0),
            0u)
      << body;
  // An array is valid JSON but no object, so there is no answer to read. Text gives a boolean as
  // the word "true".
  EXPECT_FALSE(ApiAnswer::Read("[1]"));
  EXPECT_EQ(ApiAnswer::Read(R"({"status":"conflict","force_on_sync":true})")->Text("force_on_sync"), "true");
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

class ApiClientTest : public StateTest {};

TEST_F(ApiClientTest, OnlyStatus200IsASuccess) {
  // The standard fields include the player's id, so the state must be running before a body is
  // built.
  Start();
  FakeHttp http;
  ApiClient client(http, "https://game.test");
  http.AnswerOnce("PUT", "https://game.test/api/v1/set_player_profile", {201, "{\"status\":\"ok\"}", "", 0});
  http.AnswerOnce("PUT", "https://game.test/api/v1/set_player_profile", {200, "{\"status\":\"ok\"}", "", 0});
  std::vector<std::pair<bool, std::string>> answers;
  for (int i = 0; i < 2; ++i)
    client.Put("set_player_profile", StandardApiRequestData::ToJson(), 6,
               [&](bool ok, const std::string& text) { answers.emplace_back(ok, text); });
  http.Poll();
  // One poll delivers both answers in order. The failed one hands over an empty text although the
  // server sent a body with its 201.
  EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{false, ""}, {true, "{\"status\":\"ok\"}"}}));
  EXPECT_EQ(http.Sent()[0].timeoutSeconds, 6);
  EXPECT_EQ(http.Sent()[0].method, "PUT");

  NetFetcher fetcher;
  // Here status 200 is not enough: a body that is not a JSON object is a ResponseError. The
  // callback may be null, as the outcome is also kept in Result.
  http.AnswerOnce("PUT", "https://game.test/x", {200, "[]", "", 0});
  fetcher.Fetch(http, "https://game.test/x", "{}", nullptr);
  http.Poll();
  EXPECT_EQ(fetcher.Result, NetFetcher::EResult::ResponseError);
  EXPECT_EQ(Log::Captured().back().text, "NetFetcher response exception: []");
  // The white space around null does not hide it, and the log shows the body untrimmed.
  http.AnswerOnce("PUT", "https://game.test/x", {200, " null\n", "", 0});
  fetcher.Fetch(http, "https://game.test/x", "{}", nullptr);
  http.Poll();
  EXPECT_EQ(fetcher.Result, NetFetcher::EResult::ResponseError);
  EXPECT_EQ(Log::Captured().back().text, "NetFetcher response null:  null\n");
  http.AnswerOnce("PUT", "https://game.test/x", FakeHttp::Failure("refused"));
  fetcher.Fetch(http, "https://game.test/x", "{}", nullptr);
  http.Poll();
  EXPECT_EQ(fetcher.Result, NetFetcher::EResult::NetworkError);
}

}  // namespace
}  // namespace ambrel::test
