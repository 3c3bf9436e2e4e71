#include <nlohmann/json.hpp>

#include "engine/fake_http.h"
#include "platform/stand_in/sign_in.h"
#include "services/account_deletion.h"
#include "services/facebook_controller.h"
#include "services/user_identity.h"
#include "state/record_json.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

using Json = nlohmann::ordered_json;

// Finds the text anywhere in a captured line. Earlier lines of the same test count too, so a check
// that something is not logged again needs Log::Clear first.
bool Logged(const std::string& text) {
  for (auto& line : Log::Captured())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

class IdentityTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
  }
  // The social login is polled before HTTP, so a report sent from its answer is already out when
  // HTTP is polled.
  void Frame() {
    games.Poll();
    social.Poll();
    http.Poll();
  }

  FakeHttp http;
  StandInGamesService games;
  StandInSocialLogin social;
};

TEST_F(IdentityTest, TheGamesServiceFailsUnlessScriptedAndKeepsTheIdOutOfTheLog) {
  UserIdentity failing(games);
  failing.Start();
  EXPECT_EQ(failing.identificationStatus, UserIdentity::EIdentificationStatus::Checking);
  // No player id is scripted yet, so the sign-in fails; the status stays at Checking until this
  // poll.
  Frame();
  EXPECT_EQ(failing.identificationStatus, UserIdentity::EIdentificationStatus::Fail);
  EXPECT_FALSE(failing.HasUserIdToken());

  games.scriptedPlayerId = "g-secret-17";
  UserIdentity identity(games);
  std::string heard;
  // Set before Start, so that it is in place whenever the answer comes.
  identity.OnUserIdentitySuccess = [&](const std::string& id) { heard = id; };
  identity.Start();
  Frame();
  EXPECT_EQ(identity.identificationStatus, UserIdentity::EIdentificationStatus::Success);
  EXPECT_EQ(identity.UserIdToken(), "g-secret-17");
  EXPECT_EQ(heard, "g-secret-17");
  EXPECT_TRUE(Logged("UserIdentity Google | login success"));
  // The callback and the accessor give the full id, while the log tells only that the login
  // succeeded.
  EXPECT_FALSE(Logged("g-secret-17"));
}

TEST_F(IdentityTest, ASocialLoginNamesThePlayerAndReportsTheAccount) {
  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 0});
  social.askName = [](auto answer) { answer("Ann Lee"); };
  FacebookController controller(social, http, "https://game.test");
  Frame();
  EXPECT_EQ(social.activations, 1) << "the app is activated once the login is ready";

  controller.LogIn();
  // The name is answered at once, yet the login stays open until the next poll.
  EXPECT_TRUE(controller.IsLoggingIn());
  Frame();
  EXPECT_FALSE(controller.IsLoggingIn());
  EXPECT_TRUE(controller.IsLoggedIn());
  // The id is made from the typed name: "Ann Lee" loses its space and its capitals and follows
  // "test-".
  EXPECT_EQ(controller.UserId(), "test-annlee");
  EXPECT_EQ(social.lastPermissions, (std::vector<std::string>{"public_profile", "email"}));
  Frame();  // the profile query
  EXPECT_EQ(Profile().Name(), "Ann Lee");
  ASSERT_EQ(http.Sent().size(), 1u);
  EXPECT_EQ(http.Sent()[0].url, "https://game.test/api/v1/set_player_facebook_info");
  Json body = Json::parse(http.Sent()[0].body);
  EXPECT_EQ(body["fb_user_id"], "test-annlee");
  EXPECT_EQ(body["fb_name"], "Ann Lee");
  EXPECT_EQ(body["fb_email"], "") << "the stand-in's profile has no e-mail";
  EXPECT_FALSE(Logged("test-annlee"));

  // The first login's lines must go, or the last check would find them. Logging in while logged in
  // starts nothing.
  Log::Clear();
  controller.LogIn();
  EXPECT_FALSE(controller.IsLoggingIn());
  EXPECT_FALSE(Logged("trying to log in"));
}

// A name is cut to what a player could type wherever it comes in: the social login, a server's or a file's
// copy of the profile, and a merge with one; it is cut between characters, never inside one.
TEST_F(IdentityTest, ANameLongerThanAnyoneTypesIsCutWhereverItComesIn) {
  const std::size_t most = PlayerState::kMaxNameCharacters;
  http.AnswerAlways("PUT", "https://game.test/", {200, "", "", 0});
  social.askName = [](auto answer) { answer("Ann " + std::string(100000, 'L')); };
  FacebookController controller(social, http, "https://game.test");
  controller.LogIn();
  Frame();
  Frame();
  // "Ann " takes four of the allowed characters, which leaves most - 4 for the letters.
  EXPECT_EQ(Profile().Name(), "Ann " + std::string(most - 4, 'L'));
  ASSERT_EQ(http.Sent().size(), 1u);
  EXPECT_EQ(Json::parse(http.Sent()[0].body)["fb_name"], Profile().Name());

  std::string accents;
  for (std::size_t i = 0; i < 100; ++i) accents += "\u00e9";
  const std::string copy = R"({"name": ")" + accents + R"(", "guid": "g-1"})";
  PlayerState fromServer;
  // ReadRecord returns something that tests as true on an error, so false means that the record
  // was read.
  ASSERT_FALSE(ReadRecord(copy, fromServer));
  std::string cut;
  // Each letter here is two bytes long. A limit counted in bytes would keep 32 of them instead of
  // 64.
  for (std::size_t i = 0; i < most; ++i) cut += "\u00e9";
  EXPECT_EQ(fromServer.Name(), cut) << "64 characters of two bytes each";

  PlayerState local;
  ASSERT_FALSE(ReadRecord(R"({"guid": "g-1"})", local));
  // The local profile has the same guid and no name, so the merge takes over the other's name.
  local.MergeWith(fromServer, nullptr);
  EXPECT_EQ(local.Name(), cut);

  // A name of exactly the greatest length stays whole.
  PlayerState exact;
  ASSERT_FALSE(ReadRecord(R"({"name": ")" + std::string(most, 'x') + R"("})", exact));
  EXPECT_EQ(exact.Name(), std::string(most, 'x'));
}

TEST_F(IdentityTest, AnEmptyNameCancelsTheLogin) {
  // A single space counts as no name.
  social.askName = [](auto answer) { answer(" "); };
  FacebookController controller(social, http, "https://game.test");
  controller.LogIn();
  Frame();
  EXPECT_FALSE(controller.IsLoggingIn());
  EXPECT_FALSE(controller.IsLoggedIn());
  EXPECT_TRUE(Logged("User cancelled login"));
  // A completed login would query the profile in this frame and report it, so no request may
  // appear here either.
  Frame();
  EXPECT_TRUE(http.Sent().empty());
}

TEST_F(IdentityTest, TheTypedConfirmation) {
  // Case is ignored, but nothing is trimmed and the whole text must match; "0k" begins with a
  // zero.
  for (const char* yes : {"OK", "Ok", "ok", "oK"})
    EXPECT_EQ(AccountDeletion::Verdict(yes), AccountDeletion::EConfirmationStatus::Confirmed) << yes;
  for (const char* no : {"ok ", " ok", "", "okay", "0k"})
    EXPECT_EQ(AccountDeletion::Verdict(no), AccountDeletion::EConfirmationStatus::Fail) << no;
}

TEST_F(IdentityTest, TheWipeLeavesANewPlayerWithDefaultSettings) {
  std::string oldGuid = Profile().Guid();
  Global().SetCoins(4321);
  // Puts the old player on the disk, so that the wipe has saved data to replace and not just
  // values in memory.
  Player::Instance().SaveToFile();
  WriteData("player_synced.json", "{}");
  GameSettings::Instance().SetFacebookUserId("test-ann");

  AccountDeletion::DeleteAccountOnDevice();
  EXPECT_NE(Profile().Guid(), oldGuid);
  EXPECT_FALSE(std::filesystem::exists(DataFile("player_synced.json")));
  EXPECT_EQ(GameSettings::Instance().FacebookUserId(), "");

  // Reads everything back from the files; a wipe done in memory alone would bring the old guid and
  // the 4321 coins back here.
  Restart();
  EXPECT_NE(Profile().Guid(), oldGuid) << "the wipe was written";
  EXPECT_NE(Global().Coins(), 4321);
  EXPECT_EQ(GameSettings::Instance().FacebookUserId(), "");
}

}  // namespace
}  // namespace ambrel::test
