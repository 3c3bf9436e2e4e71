/*
 * Checks the rules of PlayerSync against FakeHttp, where each test queues the server's answers and
 * then reads back the requests that were sent. An upload names the snapshot it builds on and
 * carries a new id, which the profile takes over only once the server accepts. A conflict brings
 * the server's copy, which is merged or adopted before the upload is repeated on top of it. Time
 * passes only through Update, so holds and waits cost no real time. Authentication and deletion go
 * through the same object, and the last test looks at them through GameAccounts.
 */
#include "services/player_sync.h"

#include <nlohmann/json.hpp>

#include "engine/fake_http.h"
#include "platform/stand_in/sign_in.h"
#include "services/facebook_controller.h"
#include "services/game_accounts.h"
#include "services/user_identity.h"
#include "state/record_json.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kServer = "https://game.test";
constexpr const char* kUpload = "https://game.test/api/v1/set_player_profile";

FakeHttp::Answer Reply(int status, std::string body) { return {status, std::move(body), "", 0}; }

class PlayerSyncTest : public StateTest {
 protected:
  void SetUp() override {
    // The state must be started before the tests use the profile, and PlayerSync is built on top
    // of it.
    StateTest::SetUp();
    Start();
    sync = std::make_unique<PlayerSync>(http, kServer);
  }
  void TearDown() override {
    // The sync goes first, while the state it works on still exists.
    sync.reset();
    StateTest::TearDown();
  }

  // Frames of 0.1 s until the request ends, at most 5 s of them.
  void Finish() {
    // The 50 frames leave room for the two-second hold after a failure, which takes about 20 of
    // them. When nothing is running the loop ends at once.
    for (int i = 0; i < 50 && (sync->IsSyncing() || sync->IsDeletingProfile()); ++i) {
      http.Poll();
      sync->Update(0.1);
    }
  }
  // A missing request or a body that isn't JSON throws here and fails the test, so no index needs
  // its own check.
  Json SentBody(std::size_t i) const { return Json::parse(http.Sent().at(i).body); }
  // The server's copy of this profile with other coins, as a conflict answer carries it.
  std::string ServerCopy(int coins) {
    // The live profile is changed, written to text and put back, so the copy differs from it in
    // the coins alone. It reflects the moment of the call: changes made to the profile afterwards
    // are not in it.
    int own = Global().Coins();
    Global().SetCoins(coins);
    std::string copy = Player::Instance().SaveToString();
    Global().SetCoins(own);
    return copy;
  }
  static std::string Conflict(const std::string& serverId, const std::string& profile, bool force = false) {
    // The profile travels as a string inside the JSON, not as a nested object, so a damaged
    // profile can sit in a perfectly valid answer.
    Json j = {{"status", "conflict"}, {"snapshot_uuid", serverId}, {"profile", profile}};
    if (force) j["force_on_sync"] = true;
    return j.dump();
  }
  // Calls add up: each queued answer serves one upload, in the order they were queued.
  void AnswerUpload(const std::string& body) { http.AnswerOnce("PUT", kUpload, Reply(200, body)); }
  static std::string SavedProfile() {
    auto text = Files::ReadText(Player::Instance().ProfileFilePath);
    // An unreadable file gives an empty text, which then fails to load in SavedCoins and comes out
    // as -1, a balance that no test expects.
    return text.ok() ? *text.value : "";
  }
  static int SavedCoins() {
    auto saved = Player::LoadAndUpgradeProfileFromJson(SavedProfile());
    return saved ? saved->Global().Coins() : -1;
  }

  // Declared before sync and so destroyed after it, as the sync is built on this object.
  FakeHttp http;
  std::unique_ptr<PlayerSync> sync;
};

TEST_F(PlayerSyncTest, AnAcceptedUploadBecomesTheBaseOfTheNext) {
  std::string firstBase = Profile().SyncSnapshotId();
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  sync->SyncNow();  // ignored while the first runs
  EXPECT_TRUE(sync->IsSyncing());
  Finish();

  ASSERT_EQ(http.Sent().size(), 1u);
  Json body = SentBody(0);
  EXPECT_EQ(http.Sent()[0].url, kUpload);
  EXPECT_EQ(body["base_snapshot_uuid"], firstBase);
  std::string id = body["snapshot_uuid"];
  EXPECT_EQ(id.size(), 36u);
  // The uploaded text already holds the new id while the live profile still has the old one. If
  // the upload is lost, its copy can therefore be told from the agreed one.
  EXPECT_EQ(Json::parse(body["profile"].get<std::string>())["syncSnapshotId"], id) << "it carries its own id";
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Profile().SyncSnapshotId(), id);
  // The file keeps exactly the text that was sent, as the base from which later conflicts count
  // each side's gains.
  EXPECT_EQ(ReadData("player_synced.json"), body["profile"].get<std::string>());

  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  EXPECT_EQ(SentBody(1)["base_snapshot_uuid"], id);
}

TEST_F(PlayerSyncTest, AProfileWithoutSnapshotIdBuildsOnNothing) {
  Profile().SetSyncSnapshotId("");
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  EXPECT_EQ(SentBody(0)["base_snapshot_uuid"], "");
}

// Base 1000, this device 1200, the other 1300: the sum of both devices' gains is 1500, once, however
// many rounds it takes and however often a re-upload fails.
TEST_F(PlayerSyncTest, ConflictsAddTheOtherDevicesGainsOnce) {
  Global().SetCoins(1000);
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  std::string agreed = Profile().SyncSnapshotId();
  Global().SetCoins(1200);

  // First round: the server gained 1300 - 1000 = 300, so 1200 + 300 = 1500, and the 1300 copy
  // becomes the base. Second round: 1300 - 1300 = 0, so the coins stay at 1500 although the
  // snapshot id is new.
  AnswerUpload(Conflict("s-1300", ServerCopy(1300)));
  AnswerUpload(Conflict("s-1300b", ServerCopy(1300)));
  // The third upload of this sync fails, after both merges have been made.
  http.AnswerOnce("PUT", kUpload, FakeHttp::Failure("refused"));
  sync->SyncNow();
  Finish();
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Error);
  EXPECT_EQ(Global().Coins(), 1500);
  EXPECT_EQ(SavedCoins(), 1500) << "the merged profile is written at once";
  // One accepted upload, then the first try and two repeats of the second sync.
  ASSERT_EQ(http.Sent().size(), 4u);
  std::string id = SentBody(1)["snapshot_uuid"];
  EXPECT_EQ(SentBody(1)["base_snapshot_uuid"], agreed);
  EXPECT_EQ(SentBody(2)["base_snapshot_uuid"], "s-1300");
  EXPECT_EQ(SentBody(3)["base_snapshot_uuid"], "s-1300b");
  // Repeats keep the id of the sync's first upload, and only the base moves on to the copy just
  // merged.
  EXPECT_EQ(SentBody(3)["snapshot_uuid"], id);
  EXPECT_EQ(Json::parse(SentBody(3)["profile"].get<std::string>())["global"]["coins"], 1500);
  // The merged coins stay after the failure, but the id still names the last accepted snapshot,
  // since it changes on acceptance alone.
  EXPECT_EQ(Profile().SyncSnapshotId(), agreed) << "nothing was accepted";

  // The next sync finds the server unchanged and merges against the copy already counted.
  AnswerUpload(Conflict("s-1300b", ServerCopy(1300)));
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), 1500);
}

// The server stored an upload whose answer never came, and the game was closed while it waited. The next
// sync meets that very upload as the server's copy: it is the new base, nothing is merged, and what the
// player did since stays on top. Coins 8706 synced, 15401 uploaded with the lost answer, 15501 since.
TEST_F(PlayerSyncTest, AConflictWithTheDevicesOwnLostUploadCountsNothingTwice) {
  Global().SetCoins(8706);
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  Global().SetCoins(15401);
  http.AnswerOnce("PUT", kUpload, FakeHttp::Failure("timeout"));
  sync->SyncNow();
  Finish();
  ASSERT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Error);
  // The request is kept whole, so that its id and profile can come back below as the server's
  // copy.
  Json lost = SentBody(1);
  Global().SetCoins(15501);
  Player::Instance().SaveIfDirty();

  // The old sync is dropped before the restart and a new one built after it, so whatever it knows
  // of the lost upload must come from the disk.
  sync.reset();
  Restart();
  sync = std::make_unique<PlayerSync>(http, kServer);
  // Treated as a foreign copy, this would add 15401 - 8706 = 6695 to the 15501 coins and give
  // 22196.
  AnswerUpload(Conflict(lost["snapshot_uuid"], lost["profile"]));
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Success);
  EXPECT_EQ(Global().Coins(), 15501);
  ASSERT_EQ(http.Sent().size(), 4u);
  EXPECT_EQ(SentBody(3)["base_snapshot_uuid"], lost["snapshot_uuid"]);
  EXPECT_EQ(Json::parse(SentBody(3)["profile"].get<std::string>())["global"]["coins"], 15501);

  // Another device's copy is still merged as before: its 300 coins since the agreed copy count once.
  std::string agreed = Profile().SyncSnapshotId();
  std::string base = ReadData("player_synced.json");
  // The other device starts from the agreed text at 15501 and gains 300. This device gained
  // nothing since, so the merge gives 15501 + 300 = 15801.
  auto other = Player::LoadAndUpgradeProfileFromJson(base);
  other->Global().SetCoins(15801);
  AnswerUpload(Conflict("other-device", WriteRecord(*other, false)));
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  EXPECT_EQ(Global().Coins(), 15801);
  EXPECT_EQ(SentBody(4)["base_snapshot_uuid"], agreed);
}

// A server that answers every upload with a conflict is given up on: five merges, then Error.
TEST_F(PlayerSyncTest, ASyncGivesUpAfterFiveConflicts) {
  // Eight answers are queued but only six are used, so it is the limit that ends the sync and not
  // a lack of answers.
  for (int i = 0; i < 8; ++i) AnswerUpload(Conflict("s-" + std::to_string(i), ServerCopy(1000 + i)));
  sync->SyncNow();
  Finish();
  EXPECT_FALSE(sync->IsSyncing());
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Error);
  // The first upload and one repeat after each of the five merges make six requests. The sixth
  // conflict is not merged any more.
  EXPECT_EQ(http.Sent().size(), 1u + PlayerSync::kMaxConflictRounds);
}

TEST_F(PlayerSyncTest, AForcedConflictAdoptsTheServersCopyBeforeTheReupload) {
  Global().SetCoins(700);
  AnswerUpload(Conflict("s-9", ServerCopy(4000), true));
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  Finish();
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Success);
  // The server's 4000 replaces the local 700. Nothing is added up, and the adopted coins are in
  // the file as well.
  EXPECT_EQ(Global().Coins(), 4000);
  EXPECT_EQ(SavedCoins(), 4000);
  EXPECT_EQ(SentBody(1)["base_snapshot_uuid"], "s-9");
  EXPECT_EQ(SentBody(1)["snapshot_uuid"], SentBody(0)["snapshot_uuid"]);
}

TEST_F(PlayerSyncTest, FailedUploadsEndWithTheirResultAndLeaveTheProfile) {
  struct Case {
    const char* what;
    FakeHttp::Answer answer;
    PlayerSync::ESyncResult result;
  };
  // The 500 and 201 rows carry an ok body, so the status alone decides, and 201 is no success
  // either. In the last row the answer itself parses and just the profile inside it is cut short.
  const Case cases[] = {
      {"refused", FakeHttp::Failure("refused"), PlayerSync::ESyncResult::Error},
      {"status 500", Reply(500, R"({"status":"ok"})"), PlayerSync::ESyncResult::Error},
      {"status 201", Reply(201, R"({"status":"ok"})"), PlayerSync::ESyncResult::Error},
      {"not an object", Reply(200, R"(["ok"])"), PlayerSync::ESyncResult::Error},
      {"cut off", Reply(200, R"({"status":"o)"), PlayerSync::ESyncResult::Error},
      {"too old", Reply(200, R"({"status":"error","error_code":"build_too_old","error_text":"x"})"),
       PlayerSync::ESyncResult::BuildTooOld},
      {"conflict without profile", Reply(200, R"({"status":"conflict","snapshot_uuid":"s-2"})"),
       PlayerSync::ESyncResult::Error},
      {"conflict with damaged profile", Reply(200, Conflict("s-2", "{\"global\":")), PlayerSync::ESyncResult::Error},
  };
  Global().SetCoins(321);
  // Saved beforehand, so that there is a file whose text can be compared after each case.
  Player::Instance().SaveToFile();
  std::string profileBefore = SavedProfile();
  std::string idBefore = Profile().SyncSnapshotId();
  for (const Case& c : cases) {
    // Without this the count of one request below would include those of earlier cases.
    http.ClearSent();
    http.AnswerOnce("PUT", kUpload, c.answer);
    // The same object runs every case, so a failed sync must leave it ready for the next one.
    sync->SyncNow();
    Finish();
    EXPECT_EQ(sync->LastSyncResult(), c.result) << c.what;
    EXPECT_EQ(http.Sent().size(), 1u) << c.what << ": nothing more is sent";
    EXPECT_EQ(Global().Coins(), 321) << c.what;
    EXPECT_EQ(Profile().SyncSnapshotId(), idBefore) << c.what;
    EXPECT_EQ(SavedProfile(), profileBefore) << c.what;
    // The file appears with an accepted upload, and none of these cases has one.
    EXPECT_FALSE(std::filesystem::exists(DataFile("player_synced.json"))) << c.what;
  }
}

TEST_F(PlayerSyncTest, AFailureHoldsTheSyncForTwoSeconds) {
  http.AnswerOnce("PUT", kUpload, FakeHttp::Failure("timeout"));
  sync->SyncNow();
  http.Poll();
  // The failure has arrived with Poll, yet the sync counts as running and shows no result until
  // two seconds of Update have passed.
  sync->Update(1.9);
  EXPECT_TRUE(sync->IsSyncing());
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::None);
  sync->Update(0.1);
  EXPECT_FALSE(sync->IsSyncing());
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Error);
}

TEST_F(PlayerSyncTest, ADeletedPlayerStartsTheWipe) {
  int wipes = 0;
  sync->onProfileDeleted = [&] { ++wipes; };
  AnswerUpload(R"({"status":"error","error_code":"profile_deleted","error_text":"gone"})");
  sync->SyncNow();
  Finish();
  // The callback runs once for the deletion, and the sync itself still ends as an error.
  EXPECT_EQ(wipes, 1);
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Error);
}

TEST_F(PlayerSyncTest, AuthenticationAnswers) {
  const std::string guid = Profile().Guid();
  struct Case {
    std::string answer;
    PlayerSync::ESyncResult result;
    std::string guidAfter;
  };
  // The row that switches the player must stay last: it changes the Guid, and the other rows
  // expect the one read at the start. A switch that names no player is an error and changes
  // nothing.
  const Case cases[] = {
      {R"({"status":"exists"})", PlayerSync::ESyncResult::Success, guid},
      {R"({"status":"created"})", PlayerSync::ESyncResult::Success, guid},
      {R"({"status":"switch"})", PlayerSync::ESyncResult::Error, guid},
      {R"({"status":"denied"})", PlayerSync::ESyncResult::Error, guid},
      {"nonsense", PlayerSync::ESyncResult::Error, guid},
      {R"({"status":"switch","player_uuid":"other-player"})", PlayerSync::ESyncResult::Success, "other-player"},
  };
  for (const Case& c : cases) {
    // Put back for each case, since the switch removes it: the agreed copy of one player must not
    // serve as the merge base of another.
    WriteData("player_synced.json", "{}");
    http.ClearSent();
    http.AnswerOnce("PUT", "https://game.test/api/v1/auth_profile", Reply(200, c.answer));
    sync->RemoteAuth("facebook", "fb-1", "Ann", "ann@example.com");
    Finish();
    EXPECT_EQ(sync->LastSyncResult(), c.result) << c.answer;
    EXPECT_EQ(Profile().Guid(), c.guidAfter) << c.answer;
    EXPECT_EQ(std::filesystem::exists(DataFile("player_synced.json")), c.guidAfter == guid) << c.answer;
  }
  // The list is cleared in each case, so request 0 is that of the last one.
  Json body = SentBody(0);
  EXPECT_EQ(body["method"], "facebook");
  EXPECT_EQ(body["token"], "fb-1");
  EXPECT_EQ(body["player_name"], "Ann");
  EXPECT_EQ(body["email"], "ann@example.com");
  EXPECT_EQ(body["snapshot_uuid"], Profile().SyncSnapshotId());
  EXPECT_TRUE(body["profile"].is_string());
}

TEST_F(PlayerSyncTest, AnAuthenticationDuringASyncIsIgnored) {
  AnswerUpload(R"({"status":"ok"})");
  sync->SyncNow();
  // The call is dropped, not put off: after the sync has ended there is still just the one upload.
  sync->RemoteAuth("google", "g-1", "", "");
  Finish();
  ASSERT_EQ(http.Sent().size(), 1u);
  EXPECT_EQ(http.Sent()[0].url, kUpload);
  EXPECT_EQ(sync->LastSyncResult(), PlayerSync::ESyncResult::Success);
}

TEST_F(PlayerSyncTest, DeletionSucceedsOnlyOnOk) {
  struct Case {
    FakeHttp::Answer answer;
    PlayerSync::EDeleteProfileResult result;
  };
  const Case cases[] = {
      {Reply(200, R"({"status":"ok"})"), PlayerSync::EDeleteProfileResult::Success},
      {Reply(200, "deleted"), PlayerSync::EDeleteProfileResult::Fail},
      {Reply(200, R"({"status":"error"})"), PlayerSync::EDeleteProfileResult::Fail},
      {Reply(404, R"({"status":"ok"})"), PlayerSync::EDeleteProfileResult::Fail},
      {FakeHttp::Failure("refused"), PlayerSync::EDeleteProfileResult::Fail},
  };
  for (const Case& c : cases) {
    http.AnswerOnce("PUT", "https://game.test/api/v1/delete_player_profile", c.answer);
    sync->DeleteProfileRequest();
    // Starting a request resets the result, so the outcome of the previous case cannot pass for
    // the new one.
    EXPECT_EQ(sync->DeleteProfileResult, PlayerSync::EDeleteProfileResult::Unknown);
    Finish();
    EXPECT_EQ(sync->DeleteProfileResult, c.result) << c.answer.body << c.answer.error;
  }
}

// The start-up screen's view: an authentication's answer is its own, never a sync's.
TEST_F(PlayerSyncTest, TheStartUpScreenGetsEachAuthenticationsOwnAnswer) {
  StandInGamesService games;
  StandInSocialLogin social;
  UserIdentity identity(games);
  FacebookController facebook(social, http, kServer);
  GameAccounts accounts(*sync, identity, facebook);

  http.AnswerOnce("PUT", kUpload, FakeHttp::Failure("refused"));
  accounts.SyncNow();
  // The sync is still running, so this request comes back already done and failed, without waiting
  // for the sync's result.
  Request<AccountServices::SyncResult> early = accounts.RemoteAuth("facebook", "test-ann", "", "");
  EXPECT_TRUE(early.Done());
  EXPECT_EQ(early.Value(), AccountServices::SyncResult::Failed);
  Finish();
  EXPECT_EQ(accounts.LastResult(), AccountServices::SyncResult::Failed);

  http.AnswerOnce("PUT", "https://game.test/api/v1/auth_profile", Reply(200, R"({"status":"created"})"));
  Request<AccountServices::SyncResult> auth = accounts.RemoteAuth("facebook", "test-ann", "", "");
  EXPECT_TRUE(accounts.IsBusy());
  Finish();
  // Finish drives just the HTTP client and PlayerSync, so GameAccounts needs its own Update before
  // the request is read.
  accounts.Update();
  ASSERT_TRUE(auth.Done());
  EXPECT_EQ(auth.Value(), AccountServices::SyncResult::Success);
  EXPECT_EQ(SentBody(http.Sent().size() - 1)["token"], "test-ann");
}

}  // namespace
}  // namespace ambrel::test
