#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/curl_http.h"
#include "services/analytics.h"
#include "state/state_fixture.h"
#include "support/loopback_http.h"

namespace ambrel::test {
namespace {

// A game server on the loopback address that refuses its first two uploads and then takes everything.
class UploadServer {
 public:
  UploadServer() {
    http.routes.Put(R"(/api/v1/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard guard(lock);
      if (refusals > 0) {
        --refusals;
        res.status = 503;
        return;
      }
      received.push_back(req.matches[1].str() + " " + req.body.substr(0, req.body.find(",\"time_stamp\"")));
    });
    http.Start();
  }
  std::string Url() const { return http.Url(); }
  std::vector<std::string> Received() {
    std::lock_guard guard(lock);
    return received;
  }

 private:
  std::mutex lock;
  int refusals = 2;
  std::vector<std::string> received;
  // Last, so that it stops serving before the rest goes.
  LoopbackHttp http;
};

class AnalyticsLoopbackTest : public StateTest {};

TEST_F(AnalyticsLoopbackTest, QueuedEventsSurviveARestartAndReachTheServerInOrder) {
  UploadServer server;
  auto http = MakeCurlHttp();
  {
    // A first run queues its events while the server cannot be reached.
    auto analytics = std::make_unique<Analytics>(*http, data(), "http://127.0.0.1:1", clock);
    services = std::make_unique<StateServices>(Options(&analytics->Sink()));
    Analytics::GameEvent("first", "home");
    Analytics::SessionEvent("start");
    services.reset();
  }
  auto analytics = std::make_unique<Analytics>(*http, data(), server.Url(), clock);
  services = std::make_unique<StateServices>(Options(&analytics->Sink()));
  analytics->Start();
  Analytics::GameEvent("after_restart", "");

  // Real time runs for the answers; the uploader's pauses run on a faster step.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((server.Received().size() < 4 || !analytics->Queue().empty()) && std::chrono::steady_clock::now() < deadline) {
    http->Poll();
    analytics->Update(1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto received = server.Received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0], "player_event {\"event_name\":\"create\"");
  EXPECT_EQ(received[1], "game_event {\"event_name\":\"first\",\"place\":\"home\"");
  EXPECT_EQ(received[2], "session_event {\"event_name\":\"start\",\"session_counter\":0");
  EXPECT_EQ(received[3], "game_event {\"event_name\":\"after_restart\",\"place\":\"\"");
  EXPECT_TRUE(analytics->Queue().empty());
  services.reset();
}

}  // namespace
}  // namespace ambrel::test
