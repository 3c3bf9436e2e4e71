#include <filesystem>

#include "game/application.h"
#include "journey.h"
#include "loopback_server.h"
#include "services/player_sync.h"
#include "state/game_settings.h"
#include "state/player.h"

namespace ambrel {
namespace {

class TwoDevices : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    Quit();
    root = dataDir;
    backend = std::make_unique<LoopbackServer>(root + "/server");
  }
  void TearDown() override {
    Journey::TearDown();
    backend.reset();
    std::filesystem::remove_all(root);
  }
  // Starts the game on a device: a data folder of its own, the same server.
  void On(const std::string& device) {
    Quit();
    dataDir = root + "/" + device;
    std::filesystem::create_directories(dataDir);
    // Each device makes its own ids.
    launch.seed = std::hash<std::string>{}(device);
    Launch();
  }
  // From the consent window through our login to the end of the start-up screen.
  void LogInAs(const std::string& accountName) {
    Tap("button_agree_and_play");
    Tap("connect_group/login_btn");
    Tap("test_login_sheet(Clone)/root/name/field");
    game->Type(accountName);
    game->Wait(0.1);
    Tap("test_login_sheet(Clone)/root/log_in");
    ASSERT_TRUE(LeftTheStartUpScreen()) << TextAt("retry_group/error_text");
  }
  bool LeftTheStartUpScreen() {
    return game->WaitFor([&] { return GameLoaded(); }, 20);
  }
  bool GameLoaded() const {
    for (const auto& scene : game->Scenes())
      if (scene == "house" || scene == "solitaire_new") return true;
    return false;
  }
  // Coins won on this device reach the server.
  void WinAndSync(int coins) {
    Player::State().Global().SetCoins(Player::State().Global().Coins() + coins);
    SyncAndWait();
  }
  void SyncAndWait() {
    game->Wait(0.5);
    game->app().sync().SyncNow();
    ASSERT_TRUE(game->WaitFor([&] { return !game->app().sync().IsSyncing(); }, 10));
    ASSERT_EQ(game->app().sync().LastSyncResult(), PlayerSync::ESyncResult::Success);
  }
  int Coins() const { return Player::State().Global().Coins(); }

  std::string root;
  std::unique_ptr<LoopbackServer> backend;
};

TEST_F(TwoDevices, OneIdentityCarriesThePlayerAndEveryGainCountsOnceOnBoth) {
  ASSERT_TRUE(backend->Start());
  launch.server = backend->Url();
  On("a");
  LogInAs("Ann");
  std::string player = Player::State().Guid();
  int start = Coins();
  WinAndSync(100);

  On("b");
  ASSERT_NE(Player::State().Guid(), player);
  LogInAs("ann");
  EXPECT_EQ(Player::State().Guid(), player) << "the second device takes the account's player";
  EXPECT_EQ(Coins(), start + 100) << "and its progress";
  WinAndSync(50);

  On("a");
  ASSERT_TRUE(LeftTheStartUpScreen()) << "the stored identity syncs at the start";
  EXPECT_EQ(Coins(), start + 150);
  WinAndSync(30);

  On("b");
  ASSERT_TRUE(LeftTheStartUpScreen());
  EXPECT_EQ(Coins(), start + 180);
}

// A stored identity with the server away: the sync's error, a retry once it is back; a cancel plays.
TEST_F(TwoDevices, TheStartUpSyncRetriesOnceTheServerIsBackOrPlaysOnCancel) {
  ASSERT_TRUE(backend->Start());
  launch.server = backend->Url();
  On("a");
  LogInAs("Ann");
  // The same address, with nobody answering there.
  int port = backend->Port();
  backend.reset();

  On("a");
  ASSERT_TRUE(game->Until("retry_group/retry_btn", 10));
  EXPECT_EQ(TextAt("retry_group/error_text"),
            "We couldn't save your progress to the cloud. Check your connection and try again.");
  Tap("retry_group/retry_btn");
  ASSERT_TRUE(game->Until("retry_group/retry_btn", 10)) << "still away";
  backend = std::make_unique<LoopbackServer>(root + "/server");
  ASSERT_TRUE(backend->Start(port));
  Tap("retry_group/retry_btn");
  EXPECT_TRUE(LeftTheStartUpScreen());
  EXPECT_EQ(game->app().sync().LastSyncResult(), PlayerSync::ESyncResult::Success);

  backend.reset();
  On("a");
  ASSERT_TRUE(game->Until("retry_group/cancel_btn", 10));
  Tap("retry_group/cancel_btn");
  EXPECT_TRUE(LeftTheStartUpScreen()) << "cancel plays without the server";
}

}  // namespace
}  // namespace ambrel
