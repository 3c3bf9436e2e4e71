/*
 * Plays one account on two devices in a single process, with an in-process server between them. On
 * swaps the whole device by rebuilding the state services over another data folder, so only one
 * device is alive at a time and the server keeps what they share. Requests finish only while
 * Finish or a test loop polls the server. Finish also saves the player, because the next On reads
 * the device back from its folder.
 */
#include "platform/stand_in/game_server.h"
#include "services/account_deletion.h"
#include "services/player_sync.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

constexpr const char* kServer = "http://stand-in.local";

// Two data folders that share one account through the stand-in server, played in turn.
class TwoDevicesTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // The server has its own folder beside the device folders, and it lives through every switch
    // of device.
    server = std::make_unique<InProcessServer>(kServer, (root / "server").string());
  }
  void TearDown() override {
    // The sync holds the server by reference, so it has to go first.
    sync.reset();
    server.reset();
    StateTest::TearDown();
  }
  // Switches to a device: its own data folder, as when the game starts there.
  void On(const std::string& device) {
    // The old sync and services are gone before the new ones are made. The folder stays on disk,
    // so coming back to a device continues where it was left.
    sync.reset();
    services.reset();
    std::string folder = (root / device).string();
    std::filesystem::create_directories(folder);
    StateOptions o = Options(&sink);
    o.dataFolder = folder;
    services = std::make_unique<StateServices>(std::move(o));
    sync = std::make_unique<PlayerSync>(*server, kServer);
    // Runs when a sync learns that the profile was deleted elsewhere, and wipes this device as
    // well.
    sync->onProfileDeleted = [] { AccountDeletion::DeleteAccountOnDevice(); };
  }
  void Finish() {
    // At most 100 rounds, so a sync that never ends shows up as a failed check and not as a hang.
    for (int i = 0; i < 100 && sync->IsSyncing(); ++i) {
      server->Poll();
      sync->Update(0.1);
    }
    Player::Instance().SaveIfDirty();
  }
  PlayerSync::ESyncResult SignIn(const std::string& token) {
    sync->RemoteAuth("facebook", token, "", "");
    Finish();
    return sync->LastSyncResult();
  }
  PlayerSync::ESyncResult Sync() {
    sync->SyncNow();
    Finish();
    return sync->LastSyncResult();
  }
  void Win(int coins) { Global().SetCoins(Global().Coins() + coins); }

  std::unique_ptr<InProcessServer> server;
  std::unique_ptr<PlayerSync> sync;
};

TEST_F(TwoDevicesTest, OneAccountOnTwoDevicesCountsEveryGainOnce) {
  On("a");
  // Gains are measured from the starting coins, so the test does not depend on what a new player
  // is given.
  int start = Global().Coins();
  Win(100);
  std::string firstId = Profile().Guid();
  ASSERT_EQ(SignIn("test-ann"), PlayerSync::ESyncResult::Success);
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);

  On("b");
  // Each device begins with a player of its own; otherwise taking over the account's player would
  // prove nothing.
  ASSERT_NE(Profile().Guid(), firstId);
  ASSERT_EQ(SignIn("test-ann"), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Profile().Guid(), firstId) << "the second device takes the account's player";
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), start + 100) << "and its progress";
  Win(50);
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);

  On("a");
  // Device a last synced at start + 100 and now holds start + 130, while the server holds start +
  // 150. Adding both gains of 30 and 50 to the common 100 gives start + 180.
  Win(30);
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), start + 180);
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), start + 180) << "a sync with nothing new changes nothing";

  On("b");
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), start + 180);
}

TEST_F(TwoDevicesTest, AnAccountDeletedOnOneDeviceIsWipedFromTheOtherAtItsNextSync) {
  On("a");
  ASSERT_EQ(SignIn("test-ann"), PlayerSync::ESyncResult::Success);
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);
  On("b");
  ASSERT_EQ(SignIn("test-ann"), PlayerSync::ESyncResult::Success);
  ASSERT_EQ(Sync(), PlayerSync::ESyncResult::Success);
  std::string shared = Profile().Guid();
  // Set by hand so that the wipe has an id to clear.
  GameSettings::Instance().SetFacebookUserId("test-ann");

  On("a");
  sync->DeleteProfileRequest();
  // Only the server is polled here, at most ten times, since the request needs no sync update to
  // finish.
  for (int i = 0; i < 10 && sync->IsDeletingProfile(); ++i) server->Poll();
  ASSERT_EQ(sync->DeleteProfileResult, PlayerSync::EDeleteProfileResult::Success);
  // Device a asked for the deletion itself, so the test wipes it directly and not through the
  // callback.
  AccountDeletion::DeleteAccountOnDevice();

  On("b");
  // The sync fails, and by the time it returns the callback has already given device b a new
  // player.
  EXPECT_EQ(Sync(), PlayerSync::ESyncResult::Error);
  EXPECT_NE(Profile().Guid(), shared) << "wiped";
  EXPECT_EQ(GameSettings::Instance().FacebookUserId(), "");
  EXPECT_FALSE(std::filesystem::exists(root / "b" / "player_synced.json"));
  // The identity went with the account: signing in again starts a new one instead of the deleted id.
  EXPECT_EQ(SignIn("test-ann"), PlayerSync::ESyncResult::Success);
  EXPECT_NE(Profile().Guid(), shared);
  EXPECT_EQ(Sync(), PlayerSync::ESyncResult::Success);
}

}  // namespace
}  // namespace ambrel::test
