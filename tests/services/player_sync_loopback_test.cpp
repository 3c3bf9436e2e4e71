#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/curl_http.h"
#include "engine/files.h"
#include "services/player_sync.h"
#include "state/state_fixture.h"
#include "support/loopback_http.h"

namespace ambrel::test {
namespace {

// A game server on the loopback address whose every answer to an upload goes wrong in a chosen way.
class BrokenServer {
 public:
  enum class Mode { Status500, CutOff, WrongShape, TooSlow };
  std::atomic<Mode> mode{Mode::Status500};

  BrokenServer() {
    http.routes.Put("/api/v1/set_player_profile", [this](const httplib::Request&, httplib::Response& res) {
      switch (mode.load()) {
        case Mode::Status500:
          res.status = 500;
          res.set_content(R"({"status":"ok"})", "application/json");
          return;
        case Mode::CutOff:
          // Promises more than it sends, then drops the connection.
          res.set_content_provider(
              64, "application/json",
              [](size_t, size_t, httplib::DataSink& sink) {
                sink.write(R"({"status":"o)", 12);
                return false;
              },
              nullptr);
          return;
        case Mode::WrongShape: res.set_content(R"({"status":["ok"],"snapshot_uuid":7})", "application/json"); return;
        case Mode::TooSlow:
          std::this_thread::sleep_for(std::chrono::milliseconds(6500));
          res.set_content(R"({"status":"ok"})", "application/json");
          return;
      }
    });
    http.Start();
  }
  std::string Url() const { return http.Url(); }

 private:
  LoopbackHttp http;
};

class PlayerSyncLoopbackTest : public StateTest {};

TEST_F(PlayerSyncLoopbackTest, EveryBrokenAnswerEndsInErrorAndLeavesTheProfile) {
  BrokenServer server;
  auto http = MakeCurlHttp();
  Start();
  Global().SetCoins(777);
  Player::Instance().SaveToFile();
  std::string saved = *Files::ReadText(Player::Instance().ProfileFilePath).value;
  std::string id = Profile().SyncSnapshotId();

  struct Case {
    const char* what;
    std::string url;
    BrokenServer::Mode mode;
  };
  const Case cases[] = {
      {"refused", "http://127.0.0.1:1", BrokenServer::Mode::Status500},
      {"status 500", server.Url(), BrokenServer::Mode::Status500},
      {"cut off", server.Url(), BrokenServer::Mode::CutOff},
      {"wrong shape", server.Url(), BrokenServer::Mode::WrongShape},
      {"time-out", server.Url(), BrokenServer::Mode::TooSlow},
  };
  for (const Case& c : cases) {
    server.mode = c.mode;
    PlayerSync sync(*http, c.url);
    sync.SyncNow();
    // Frames go on while the answer is awaited: nothing blocks.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int frames = 0;
    auto longestFrame = std::chrono::steady_clock::duration::zero();
    while (sync.IsSyncing() && std::chrono::steady_clock::now() < deadline) {
      auto begun = std::chrono::steady_clock::now();
      http->Poll();
      sync.Update(0.05);
      longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - begun);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(sync.IsSyncing()) << c.what;
    EXPECT_GT(frames, 1) << c.what;
    EXPECT_LT(longestFrame, std::chrono::milliseconds(100)) << c.what;
    EXPECT_EQ(sync.LastSyncResult(), PlayerSync::ESyncResult::Error) << c.what;
    EXPECT_EQ(Global().Coins(), 777) << c.what;
    EXPECT_EQ(Profile().SyncSnapshotId(), id) << c.what;
    EXPECT_EQ(*Files::ReadText(Player::Instance().ProfileFilePath).value, saved) << c.what;
    EXPECT_FALSE(Files::Exists(DataFile("player_synced.json"))) << c.what;
  }
}

}  // namespace
}  // namespace ambrel::test
