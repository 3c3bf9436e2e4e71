#include "server_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_http.h"

namespace ambrel {
namespace {

using Clock = std::chrono::steady_clock;

// A raw connection of a stranger's to the loopback address, which sends what it likes and reads what comes.
class Stranger {
 public:
  explicit Stranger(int port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~Stranger() { ::close(fd); }
  Stranger(const Stranger&) = delete;
  Stranger& operator=(const Stranger&) = delete;

  // False once the connection is gone.
  bool Send(const std::string& text) const {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // All that comes until the server ends the connection; none when it is still open after ten seconds.
  std::optional<std::string> ReadToEnd() const {
    std::string got;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return got;
      if (n < 0) return std::nullopt;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }
  bool connected = false;

 private:
  int fd = -1;
};

class ServerHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = (std::filesystem::temp_directory_path() / ("ambrel_server_http_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(folder);
    game = std::make_unique<GameServer>(folder);
    serving = std::make_unique<ServerHttp>(*game, http.routes);
    ASSERT_TRUE(http.Start());
  }
  void TearDown() override {
    http.Stop();
    std::filesystem::remove_all(folder);
  }
  static std::string VersionCheck() {
    return R"({"local_date":"2026-12-29","time_stamp":1798502400,"build_number":12100,"player_uuid":"p1",)"
           R"("player_device":"pc","player_platform":"android","player_lang":"en"})";
  }

  std::string folder;
  std::unique_ptr<GameServer> game;
  LoopbackHttp http;
  std::unique_ptr<ServerHttp> serving;
};

TEST_F(ServerHttpTest, ABodyPastTheLimitIsRefusedBeforeItIsReadAndTheConnectionEnds) {
  struct Case {
    const char* name;
    std::string head;
    const char* status;
  };
  const std::string put = "PUT /api/v1/set_player_profile HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const Case cases[] = {
      {"promises 100 TB", put + "Content-Length: 109951162777600\r\n\r\n", "HTTP/1.1 413"},
      {"one byte too many", put + "Content-Length: " + std::to_string(kMaxHttpBodyBytes + 1) + "\r\n\r\n",
       "HTTP/1.1 413"},
      {"no length at all", put + "Transfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stranger stranger(http.Port());
    ASSERT_TRUE(stranger.connected);
    auto started = Clock::now();
    stranger.Send(c.head);
    auto answer = stranger.ReadToEnd();
    ASSERT_TRUE(answer) << "the connection is held";
    EXPECT_EQ(answer->rfind(c.status, 0), 0u) << *answer;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  }

  // The promised body begins to come, as if it would never end: the connection ends all the same.
  Stranger streaming(http.Port());
  auto started = Clock::now();
  streaming.Send(cases[0].head);
  std::thread body([&] {
    const std::string chunk(64 << 10, 'x');
    while (Clock::now() - started < std::chrono::seconds(12) && streaming.Send(chunk))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  EXPECT_TRUE(streaming.ReadToEnd()) << "the connection is held";
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  body.join();
  EXPECT_EQ(game->SnapshotOf("p1"), "");

  // A body sent whole but too long gets the same answer from the game server itself.
  EXPECT_EQ(game->Serve("PUT", "/api/v1/set_player_profile", std::string(kMaxHttpBodyBytes + 1, ' ')).status, 413);
}

// Connections that open and say nothing must not keep the game's own request waiting.
TEST_F(ServerHttpTest, IdleConnectionsLeaveRoomForTheGamesRequest) {
  std::vector<std::unique_ptr<Stranger>> idle;
  for (int i = 0; i < 60; ++i) idle.push_back(std::make_unique<Stranger>(http.Port()));
  httplib::Client client("127.0.0.1", http.Port());
  client.set_read_timeout(30);
  auto started = Clock::now();
  auto answer = client.Put("/api/v1/version_check", VersionCheck(), "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));

  // A silent connection is let go after a while.
  auto silentSince = Clock::now();
  EXPECT_EQ(idle.back()->ReadToEnd(), std::optional<std::string>(""));
  EXPECT_LT(Clock::now() - silentSince, std::chrono::seconds(ServerHttp::kReadTimeoutSeconds + 2));
}

}  // namespace
}  // namespace ambrel
