/*
 * Drives PlayerSync with the curl client against servers on the loopback address, so sockets,
 * time-outs and the files on disk all take part. The tests run frames by hand: Poll hands over
 * what the network brought, Update moves the sync on, and a short sleep gives the server's side
 * time to work. A sync leaves its outcome in the profile, in the profile's file and in
 * player_synced.json, and the tests compare these with their state before the sync. LoopbackServer
 * keeps uploads, LosingProxy can lose an answer on the way back, and BrokenServer answers wrongly
 * by its mode.
 */
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/curl_http.h"
#include "engine/files.h"
#include "journeys/loopback_server.h"
#include "services/player_sync.h"
#include "state/state_fixture.h"
#include "support/loopback_http.h"

namespace ambrel::test {
namespace {

// A game server on the loopback address whose every answer to an upload goes wrong in a chosen way.
class BrokenServer {
 public:
  enum class Mode { Status500, CutOff, WrongShape, TooSlow };
  // Atomic because the handler reads it on a server thread while the test thread sets it between
  // cases.
  std::atomic<Mode> mode{Mode::Status500};

  BrokenServer() {
    // The route is in place before Start, so the first request already finds it.
    http.routes.Put("/api/v1/set_player_profile", [this](const httplib::Request&, httplib::Response& res) {
      switch (mode.load()) {
        // The body says ok, so the status alone must make the sync fail.
        case Mode::Status500:
          res.status = 500;
          res.set_content(R"({"status":"ok"})", "application/json");
          return;
        case Mode::CutOff:
          // Promises more than it sends, then drops the connection.
          res.set_content_provider(
              64, "application/json",
              [](size_t, size_t, httplib::DataSink& sink) {
                // These 12 bytes of the promised 64 end in the middle of the status value.
                sink.write(R"({"status":"o)", 12);
                return false;
              },
              nullptr);
          return;
        // This is valid JSON, but status is an array and the id a number, so it fails only where
        // the types are checked.
        case Mode::WrongShape: res.set_content(R"({"status":["ok"],"snapshot_uuid":7})", "application/json"); return;
        case Mode::TooSlow:
          // The late body is a good one, so the case ends in Error only if the client gives up
          // before 6.5 s.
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

class PlayerSyncLoopbackTest : public StateTest {
 protected:
  // Frames of 50 ms until the sync ends, at most 15 s of them.
  static PlayerSync::ESyncResult Sync(Http& http, const std::string& url) {
    // Each call builds a new PlayerSync, so nothing passes from one sync to the next except
    // through the profile and the files.
    PlayerSync sync(http, url);
    sync.SyncNow();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (sync.IsSyncing() && std::chrono::steady_clock::now() < deadline) {
      http.Poll();
      // The sync is told 0.05 s while about 5 ms really pass, so its two-second hold after a
      // failure takes 40 frames, roughly 0.2 s.
      sync.Update(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sync.LastSyncResult();
  }
  std::string ServerFolder() const { return (root / "server").string(); }
};

// 8706 coins synced, 6695 earned and uploaded, the answer lost, the game closed; then a 500-coin entry.
// The next sync meets the lost upload as the server's copy, and counts neither the gain nor the price twice.
TEST_F(PlayerSyncLoopbackTest, AnUploadWhoseAnswerIsLostIsCountedOnce) {
  LoopbackServer server(ServerFolder());
  ASSERT_TRUE(server.Start());
  LosingProxy proxy(server.Url());
  ASSERT_TRUE(proxy.Start());
  auto http = MakeCurlHttp();
  Start();
  Global().SetCoins(8706);
  ASSERT_EQ(Sync(*http, proxy.Url()), PlayerSync::ESyncResult::Success);
  Global().SetCoins(15401);
  proxy.loseNext = true;
  EXPECT_EQ(Sync(*http, proxy.Url()), PlayerSync::ESyncResult::Error);
  Player::Instance().SaveIfDirty();

  Restart();
  // 15401 - 500 = 14901. Merging the lost upload like another device's copy would add its 6695
  // coins again and give 21596.
  Profile().SpendCoins(500);
  ASSERT_EQ(Sync(*http, proxy.Url()), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), 14901);
  auto received = server.Received();
  EXPECT_EQ(std::count(received.begin(), received.end(), "set_player_profile"), 4) << "ok, lost, conflict, ok";
  Restart();
  EXPECT_EQ(Global().Coins(), 14901);
}

// A server that cannot keep an upload says so, and the game does not take the upload as accepted.
TEST_F(PlayerSyncLoopbackTest, AnUploadTheServerCouldNotKeepIsAFailedSync) {
  std::filesystem::create_directories(ServerFolder());
  // A plain file takes the name where the server needs a folder. The parent folder is created
  // first because ofstream creates none.
  std::ofstream(ServerFolder() + "/players") << "not a folder";
  LoopbackServer server(ServerFolder());
  ASSERT_TRUE(server.Start());
  auto http = MakeCurlHttp();
  Start();
  std::string id = Profile().SyncSnapshotId();
  EXPECT_EQ(Sync(*http, server.Url()), PlayerSync::ESyncResult::Error);
  EXPECT_EQ(Profile().SyncSnapshotId(), id);
  EXPECT_FALSE(Files::Exists(DataFile("player_synced.json")));
  Log::Clear();
}

TEST_F(PlayerSyncLoopbackTest, EveryBrokenAnswerEndsInErrorAndLeavesTheProfile) {
  BrokenServer server;
  auto http = MakeCurlHttp();
  Start();
  Global().SetCoins(777);
  Player::Instance().SaveToFile();
  // The whole text is kept, so a rewrite that changes any byte of the file shows up, not just one
  // that changes the coins.
  std::string saved = *Files::ReadText(Player::Instance().ProfileFilePath).value;
  std::string id = Profile().SyncSnapshotId();

  struct Case {
    const char* what;
    std::string url;
    BrokenServer::Mode mode;
  };
  // The refused case never reaches BrokenServer, so its mode has no effect.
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
    // A frame that waited for the slow answer would last seconds, far over this limit.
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
