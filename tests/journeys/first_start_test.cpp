#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/scene_controller.h"
#include "engine/log.h"
#include "game/application.h"
#include "journey.h"
#include "state/helpers.h"

namespace ambrel {
namespace {

using FirstStart = Journey;

TEST_F(FirstStart, ANewPlayerAcceptsTheTermsOnceAndIsOfferedToPlay) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  EXPECT_EQ(TextAt("consent_window/root/title/label"), "Welcome!");
  Helpers::FlushFiles();
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/player_v1.json"));

  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 5));

  // The consent is kept: the next start goes straight on.
  Quit();
  Launch();
  game->Wait(2);
  EXPECT_FALSE(Shows("button_agree_and_play"));
}

class GermanDevice : public Journey {
 protected:
  void SetUp() override {
    launch.locale = "de_DE.UTF-8";
    Journey::SetUp();
  }
};

// No language is picked yet: the very first window speaks the device's.
TEST_F(GermanDevice, TheTermsAreAskedInTheDevicesLanguage) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  EXPECT_EQ(TextAt("consent_window/root/title/label"), "Willkommen!");
  EXPECT_EQ(TextAt("button_agree_and_play/label"), "Zustimmen und spielen");
}

// A loopback port that was free a moment ago: a connection there is refused at once, as with no network.
std::string NobodyAnswers() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

class Offline : public Journey {
 protected:
  void SetUp() override {
    launch.server = NobodyAnswers();
    Journey::SetUp();
  }
};

TEST_F(Offline, TheTermsHoldEverythingThenTheBarRunsFullAndPlayFadesIntoTheFirstLevel) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  game->Wait(5);
  EXPECT_FALSE(Shows("progress_bar"));
  EXPECT_FALSE(Shows("connect_group"));
  EXPECT_FALSE(Shows("retry_group"));

  Tap("button_agree_and_play");
  std::vector<std::string> bar;
  ASSERT_TRUE(game->WaitFor(
      [&] {
        std::string shown = Shows("progress_bar") ? TextAt("progress_bar/text") : "";
        if (!shown.empty() && (bar.empty() || bar.back() != shown)) bar.push_back(shown);
        return Shows("connect_group/play_btn");
      },
      10));
  EXPECT_EQ(bar, (std::vector<std::string>{"0%", "15%", "50%", "100%"}));
  EXPECT_FALSE(Shows("progress_bar"));
  // No server to keep the progress on is no error: playing is offered as ever.
  EXPECT_FALSE(Shows("retry_group"));

  Tap("connect_group/play_btn");
  const SceneController& switcher = *SceneController::Instance();
  ASSERT_TRUE(game->WaitFor([&] { return switcher.Alpha() == 1; }, 1)) << "no fade out";
  ASSERT_TRUE(game->WaitFor([&] { return game->Scenes().back() == "solitaire_new" && switcher.Alpha() == 0; }, 5));
  EXPECT_EQ(game->Scenes(), (std::vector<std::string>{"bootstrap", "solitaire_new"}));

  Quit();
  Launch();
  ASSERT_TRUE(game->WaitFor([&] { return Shows("progress_bar"); }, 1));
  EXPECT_FALSE(Shows("button_agree_and_play"));
  EXPECT_TRUE(game->Until("connect_group/play_btn", 5));
}

// With no server to send to, every record stays queued: the consent turns tracking on once and says so
// once, and a later start asks nothing and reports nothing again.
TEST_F(Offline, TheConsentTurnsAdTrackingOnOnce) {
  auto trackingEvents = [] {
    std::vector<std::string> places;
    for (const QueuedEvent& e : QueuedSince(""))
      if (e.body.value("event_name", "") == "enable_tracking") places.push_back(e.body.value("place", "?"));
    return places;
  };
  auto logged = [] {
    int n = 0;
    for (const LogLine& line : Log::Captured()) n += line.text == "App tracking enabled";
    return n;
  };
  auto trackingSetting = [this] {
    Helpers::FlushFiles();
    return nlohmann::json::parse(std::ifstream(dataDir + "/settings.json"))["appTrackingEnabled"];
  };
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  EXPECT_TRUE(trackingEvents().empty());
  Tap("button_agree_and_play");
  game->Wait(0.5);
  EXPECT_EQ(trackingEvents(), std::vector<std::string>{""});
  EXPECT_EQ(logged(), 1);
  EXPECT_EQ(trackingSetting(), true);

  Quit();
  Launch();
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  EXPECT_EQ(trackingEvents(), std::vector<std::string>{""});
  EXPECT_EQ(logged(), 1);
}

// A session is a stretch of play: the launch begins one, and so does a return after more than five minutes.
TEST_F(FirstStart, ComingBackAfterMoreThanFiveMinutesCountsANewSession) {
  auto sessions = [&] {
    game->Wait(0.1);
    Helpers::FlushFiles();
    return nlohmann::json::parse(std::ifstream(dataDir + "/player_v1.json"))["global"]["sessionCount"].get<int>();
  };
  auto awayFor = [&](double seconds) {
    game->app().Focus(false);
    game->MoveClock(seconds);
    game->app().Focus(true);
    return sessions();
  };
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 5));
  EXPECT_EQ(sessions(), 1);
  EXPECT_EQ(awayFor(300), 1);
  EXPECT_EQ(awayFor(301), 2);
  EXPECT_EQ(awayFor(60), 2);
  Quit();
  Launch();
  EXPECT_EQ(sessions(), 3);
}

}  // namespace
}  // namespace ambrel
