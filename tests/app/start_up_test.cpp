/*
 * Drives the start-up screen from launch to the hand-over to the game, with scripted account
 * services in place of real ones. A test sets the stored settings and the scripted answers, calls
 * Launch, waits until the screen waits for the player, and then clicks buttons by their path. The
 * hand-over hook records the scenes asked for, so a filled list means that the player was let
 * through. The later tests use the same set-up for session counting and the dialogs about failed
 * writes.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/button_standard.h"
#include "app/game_controller.h"
#include "app/info_dialog.h"
#include "app/loader.h"
#include "app/localized_label.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "shell_fixture.h"
#include "state/game_settings.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel::test {
namespace {

using SyncResult = AccountServices::SyncResult;

// The services as the start-up screen meets them: a sync takes a few frames, and every answer is scripted.
class FakeAccounts : public AccountServices {
 public:
  // syncRunning keeps whether a sync was under way at the moment of the call, which lets a test
  // prove that the screen waited for it.
  struct Auth {
    std::string platform, userId, name;
    bool syncRunning;
  };
  int syncs = 0;
  int syncFrames = 10;
  SyncResult syncResult = SyncResult::Success;
  SyncResult authResult = SyncResult::Success;
  std::vector<Auth> auths;
  std::string platformUser;
  bool socialWorks = true;
  int tracking = 0;

  // A call during a sync is neither counted nor restarts it. The result is fixed at the start but
  // hidden until the sync ends: started at frame 100 with 10 frames, it is busy through frame 109
  // and answers from frame 110.
  void SyncNow() override {
    if (IsBusy()) return;
    ++syncs;
    busyUntil = Engine::Current().FrameCount() + static_cast<uint64_t>(syncFrames);
    last = syncResult;
  }
  bool IsBusy() const override { return Engine::Current().FrameCount() < busyUntil; }
  SyncResult LastResult() const override { return IsBusy() ? SyncResult::None : last; }
  Request<SyncResult> RemoteAuth(std::string platform, std::string userId, std::string name, std::string) override {
    auths.push_back({platform, userId, name, IsBusy()});
    Request<SyncResult> answer;
    // The answer is complete before the caller gets it, and it is read from authResult at each
    // call, so a test can change it between a failure and a retry.
    answer.Complete(authResult);
    return answer;
  }
  std::string PlatformIdentityUserId() const override { return platformUser; }
  void SocialLogIn() override { loggedIn = socialWorks; }
  bool IsSocialLoggingIn() const override { return false; }
  bool IsSocialLoggedIn() const override { return loggedIn; }
  std::string SocialUserId() const override { return "social-7"; }
  void EnableTracking() override { ++tracking; }
  std::optional<SignInAnswer> accountSignIn;  // the platform account sign-in is offered with this answer
  bool IsPlatformAccountSignInAvailable() const override { return accountSignIn.has_value(); }
  // Calls back before it returns. accountSignIn must be set, which
  // IsPlatformAccountSignInAvailable reports.
  void PlatformAccountSignIn(std::function<void(SignInAnswer)> answer) override { answer(*accountSignIn); }

 private:
  uint64_t busyUntil = 0;
  SyncResult last = SyncResult::None;
  bool loggedIn = false;
};

class StartUp : public ShellTest {
 protected:
  StartUp() : ShellTest(GameContent()) {}
  void SetUp() override {
    Ship("music_rooms", GameBundle("music_rooms"), {"music_rooms"});
    Ship("sounds", GameBundle("sounds"), {"sfx_window", "sfx_button_press", "sfx_button_click"});
    Start();
    environment.accounts = &accounts;
    // Takes each scene change without loading anything; returning true reports it as accepted.
    HandOver::Instance().hooks.tryChangeScene = [this](const std::vector<std::string>& scenes) {
      asked.insert(asked.end(), scenes.begin(), scenes.end());
      return true;
    };
  }
  // The run as the game begins it: the root scene alone.
  void Launch() {
    // The fixture's own scene must go first: a bootstrap loaded beside another screen opens no
    // start-up screen.
    game.engine().scenes().Unload("test");
    game.engine().scenes().Load("bootstrap");
    ASSERT_TRUE(Until([&] { return game.engine().scenes().Find("loader") && Screen(); }));
  }
  // Gives null while the scene, its object or the component is not there yet, so Launch can poll
  // it. At has no such check and needs the loader scene loaded.
  Loader* Screen() {
    Scene* scene = game.engine().scenes().Find("loader");
    Object* o = scene ? scene->Find("loader") : nullptr;
    return o ? o->Get<Loader>() : nullptr;
  }
  Object& At(const std::string& path) { return game.engine().scenes().Find("loader")->At(path); }
  bool Shows(const std::string& path) { return At(path).ActiveInHierarchy(); }
  // Invokes the button's handler directly, without a press or a check that the button shows, so
  // visibility has to be tested separately with Shows.
  void Click(const std::string& path) {
    At(path).Need<ButtonStandard>().onClick.Invoke(At(path).Need<ButtonStandard>());
  }
  std::string Error() { return At("retry_group/error_text").Need<LocalizedLabel>().key; }
  // Passes at once if the screen is already waiting, so after a click it relies on the click
  // having moved the screen on.
  bool WaitsForPlayer() {
    return Until([&] { return Screen()->State() == Loader::EState::WaitForUser; });
  }

  FakeAccounts accounts;
  std::vector<std::string> asked;
};

TEST_F(StartUp, FirstLaunchHoldsEverythingAtConsentThenLoadsAndOffersPlay) {
  Launch();
  EXPECT_TRUE(Shows("consent_window"));
  // Two seconds with no state and no sync show that nothing runs behind the consent window.
  Wait(2);
  EXPECT_EQ(Loader::EState::None, Screen()->State());
  EXPECT_EQ(0, accounts.syncs);

  Click("consent_window/root/agree_root/button_agree_and_play");
  EXPECT_TRUE(GameSettings::Instance().HasAgreedToTOSAndPP());
  EXPECT_EQ(1, accounts.tracking);
  ASSERT_TRUE(WaitsForPlayer());
  EXPECT_EQ(1.0f, Screen()->Progress());
  EXPECT_FALSE(Shows("progress_bar"));
  EXPECT_TRUE(Shows("connect_group/play_btn"));
  EXPECT_FALSE(Shows("connect_group/sign_in_btn"));
  EXPECT_TRUE(Shows("player_and_ver_info"));
  EXPECT_EQ(1, accounts.syncs);  // started at the choice, not waited for

  Click("connect_group/play_btn");
  // The hand-over may take some frames after the click, so the test waits for it.
  EXPECT_TRUE(Until([&] { return !asked.empty(); }));
  EXPECT_EQ("solitaire_new", asked.front());
}

TEST_F(StartUp, ConsentGivenBeforeSkipsTheWindow) {
  GameSettings::Instance().AgreeToTOSAndPP();
  Launch();
  EXPECT_FALSE(Shows("consent_window"));
  EXPECT_TRUE(WaitsForPlayer());
}

// A stored login makes the screen wait for the sync before the choice. The scripted result stays a
// failure, so the retry runs a second sync and fails too, without letting the player through;
// cancel goes on to the game in spite of it.
TEST_F(StartUp, AStoredLoginSyncsAndAFailureOffersRetryAndCancel) {
  GameSettings::Instance().AgreeToTOSAndPP();
  GameSettings::Instance().SetFacebookUserId("social-7");
  accounts.syncResult = SyncResult::BuildTooOld;
  Launch();
  EXPECT_TRUE(Until([&] { return Shows("fb_sync_group"); }));
  ASSERT_TRUE(WaitsForPlayer());
  EXPECT_TRUE(Shows("retry_group"));
  EXPECT_TRUE(Shows("retry_group/cancel_btn"));
  EXPECT_EQ("error_sync_build_too_old", Error());

  Click("retry_group/retry_btn");
  ASSERT_TRUE(WaitsForPlayer());
  EXPECT_EQ(2, accounts.syncs);
  EXPECT_TRUE(asked.empty());

  Click("retry_group/cancel_btn");
  EXPECT_TRUE(Until([&] { return !asked.empty(); }));
}

TEST_F(StartUp, ALoginAtTheChoiceWaitsForTheRunningSyncAndReadsItsOwnAnswer) {
  GameSettings::Instance().AgreeToTOSAndPP();
  // A long sync gives the login click a chance to land while it is still running; the
  // authentication must then start after it has ended.
  accounts.syncFrames = 120;
  accounts.authResult = SyncResult::Failed;
  Launch();
  ASSERT_TRUE(WaitsForPlayer());
  Click("connect_group/login_btn");
  ASSERT_TRUE(WaitsForPlayer());
  ASSERT_EQ(1u, accounts.auths.size());
  EXPECT_EQ("facebook", accounts.auths[0].platform);
  EXPECT_FALSE(accounts.auths[0].syncRunning);
  // The sync itself succeeded; the failure shown is the authentication's, and nothing was stored.
  EXPECT_EQ("error_sync_failed", Error());
  EXPECT_FALSE(GameSettings::Instance().HasFacebookId());

  // Now the authentication succeeds: the retry leads straight to the game, and the id is stored
  // only at this point.
  accounts.authResult = SyncResult::Success;
  Click("retry_group/retry_btn");
  EXPECT_TRUE(Until([&] { return !asked.empty(); }));
  EXPECT_EQ("social-7", GameSettings::Instance().FacebookUserId());
}

// With a platform identity present, the authentication happens without a click and its id is
// stored before the choice is offered.
TEST_F(StartUp, AGamesServiceIdentityIsAuthenticatedBeforeTheChoice) {
  GameSettings::Instance().AgreeToTOSAndPP();
  accounts.platformUser = "g-42";
  Launch();
  ASSERT_TRUE(WaitsForPlayer());
  ASSERT_EQ(1u, accounts.auths.size());
  EXPECT_EQ("google", accounts.auths[0].platform);
  EXPECT_EQ("g-42", GameSettings::Instance().PlatformUserId());
  EXPECT_TRUE(Shows("connect_group"));
}

// The account's e-mail and name are the player's own: they go to the server, never into the log; and a name
// longer than anyone types is cut before it is kept or sent.
TEST_F(StartUp, ThePlatformAccountSignInLogsNoneOfThePlayersDetailsAndCutsALongName) {
  GameSettings::Instance().AgreeToTOSAndPP();
  // The name is 204 characters long, past the limit. Each character is one byte, so substr below
  // cuts at the same place as a count of characters.
  const std::string name = "Ann " + std::string(200, 'L');
  accounts.accountSignIn = AccountServices::SignInAnswer{"", "account-secret-9", "ann@example.org", name};
  Launch();
  ASSERT_TRUE(WaitsForPlayer());
  Click("connect_group/sign_in_btn");
  // The authentication call and the stored name are awaited together, since the checks below read
  // both.
  ASSERT_TRUE(Until([&] { return !accounts.auths.empty() && Player::State().IsNameSet(); }));

  const std::string kept = name.substr(0, PlayerState::kMaxNameCharacters);
  EXPECT_EQ(accounts.auths[0].platform, "apple-sign-in");
  EXPECT_EQ(accounts.auths[0].name, kept);
  EXPECT_EQ(GameSettings::Instance().AppleSignInName(), kept);
  EXPECT_EQ(GameSettings::Instance().AppleSignInEmail(), "ann@example.org");
  EXPECT_EQ(Player::State().Name(), kept);
  for (const LogLine& line : Log::Captured()) {
    EXPECT_EQ(line.text.find("ann@example.org"), std::string::npos) << line.text;
    // The search is for the start of the name, so a line with the shortened name would be caught
    // as well.
    EXPECT_EQ(line.text.find("Ann L"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("account-secret-9"), std::string::npos) << line.text;
  }
}

TEST_F(StartUp, WithoutTheServicesOnlyPlayIsOffered) {
  GameSettings::Instance().AgreeToTOSAndPP();
  // Taking the services away before the launch leaves loading able to finish, with playing as the
  // way on and no login offered.
  environment.accounts = nullptr;
  Launch();
  ASSERT_TRUE(WaitsForPlayer());
  EXPECT_TRUE(Shows("connect_group/play_btn"));
  EXPECT_FALSE(Shows("connect_group/login_btn"));
}

// Adds nothing to the fixture; it gives the tests of the root controller a suite name of their
// own.
class Root : public StartUp {};

// An absence of exactly 300 seconds continues the session and 301 seconds begins a new one. The
// clock is moved by hand between losing and regaining focus, so no frames pass in between.
TEST_F(Root, ALaunchCountsASessionAndALongAbsenceAnother) {
  Launch();
  EXPECT_EQ(1, Player::State().Global().SessionCount());
  GameController& root = *GameController::Instance();
  root.ApplicationFocus(false);
  game.clock().Advance(300);
  root.ApplicationFocus(true);
  EXPECT_EQ(1, Player::State().Global().SessionCount());
  root.ApplicationFocus(false);
  game.clock().Advance(301);
  root.ApplicationFocus(true);
  EXPECT_EQ(2, Player::State().Global().SessionCount());
  EXPECT_EQ((std::vector<std::string>{"start", "start"}), sink.sessions);
}

// The fixture's scene is still loaded when the bootstrap joins it, so the root must not bring up
// the loader over it.
TEST_F(Root, AnotherScreenOpenedDirectlyGetsNoStartUpScreen) {
  game.engine().scenes().Load("bootstrap", LoadMode::Additive);
  Wait(1);
  EXPECT_FALSE(game.engine().scenes().Find("loader"));
}

// The minute runs from the last dialog shown, not from the last failure. The first shows at 0 s,
// and the failures at about 10 s and 12 s are dropped. The one at about 63 s shows, though only 51
// s have passed since the dropped one.
TEST_F(Root, EveryFailedWriteIsToldAtMostOnceAMinuteAndAFullStorageSaysSo) {
  Ship("ui_common", GameBundle("ui_common"), {"ui_common"});
  Launch();
  // Searches anew at each call, because dialogs come and go between the checks.
  auto dialogs = [&] { return game.engine().scenes().Active()->FindAll<InfoDialog>(); };
  auto says = [&](const char* key) {
    // at(0) throws when no dialog is open, so the count is asserted before the text is read.
    for (TextRenderer* text : dialogs().at(0)->object().GetAllInChildren<TextRenderer>())
      if (text->text.find(Strings::Get(key)) != std::string::npos) return true;
    return false;
  };
  // The two errors differ in their first flag as well as their text, and the dialog's message
  // differs with them.
  FileError denied{"Read-only file system", false, false}, full{"No space left on device", true, false};
  GameController::ShowInfoOfFailedWrite(denied);
  ASSERT_EQ(1u, dialogs().size());
  EXPECT_TRUE(says("dialog_info_file_save_error_message"));
  Wait(10);
  GameController::ShowInfoOfFailedWrite(full);
  EXPECT_EQ(1u, dialogs().size());
  dialogs()[0]->MainAction();
  // Gives the dialog time to close, so the next check finds none left and the dropped failure adds
  // none.
  Wait(2);
  EXPECT_TRUE(dialogs().empty());
  GameController::ShowInfoOfFailedWrite(full);
  EXPECT_TRUE(dialogs().empty());
  Wait(51);
  GameController::ShowInfoOfFailedWrite(full);
  ASSERT_EQ(1u, dialogs().size());
  EXPECT_TRUE(says("dialog_info_file_write_error_message"));
}

}  // namespace
}  // namespace ambrel::test
