/*
 * Drives start-up as one chain of routines. Run waits for consent, loads the data, lets Identity
 * find or ask who the player is, runs the chosen login, waits for the sync and starts play. The
 * member state links the screen to the chain: a routine sets WaitForUser and sleeps, and a button
 * handler writes the choice that wakes it. The logins and Identity hand on to the sync by leaving
 * WaitForSync behind. Without account services the login and sync steps are skipped.
 */
#include "app/loader.h"

#include "app/button_standard.h"
#include "app/localized_label.h"
#include "app/shell_environment.h"
#include "app/sound_controller.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

using SyncResult = AccountServices::SyncResult;

// The pauses, in seconds, after the bar reaches 15, 50 and 100 percent; together they add 0.65 s
// to a start.
constexpr float kAfterDefinitions = 0.2f;
constexpr float kAfterLayouts = 0.2f;
constexpr float kAtFullBar = 0.25f;
constexpr float kCloudSyncPause = 2;
constexpr const char* kDefaultName = "Player";

void SetShown(const Ref<Object>& object, bool on) {
  if (Object* o = object.Get()) o->SetActive(on);
}

}  // namespace

// Null when there is no shell environment or it carries no services, so callers test the result
// before they use it.
AccountServices* Loader::Accounts() const {
  ShellEnvironment* env = ShellEnvironment::Find();
  return env ? env->accounts : nullptr;
}

void Loader::Choose(const Ref<Object>& group, EState next) {
  SetShown(group, false);
  SetShown(infoText, true);
  // This write is what wakes WaitForPlayer; the next routine then finds the buttons already
  // hidden.
  state = next;
}

void Loader::PlayButton() { Choose(connectGroup, EState::Play); }
void Loader::FacebookButton() { Choose(connectGroup, EState::ConnectFacebook); }
void Loader::AppleSignInButton() { Choose(connectGroup, EState::ConnectApple); }
void Loader::RetryButton() { Choose(retryGroup, EState::Retry); }
// Giving up is the same state as Play: the retry loops take whatever is not Retry as a refusal.
void Loader::CancelButton() { Choose(retryGroup, EState::Play); }

void Loader::ShowError(const std::string& messageKey, bool hideCancel) {
  SetShown(fbSyncGroup, false);
  SetShown(infoText, false);
  SetShown(retryGroup, true);
  // With Cancel hidden, Retry is the only way on from this group.
  SetShown(retryGroupCancelButton, !hideCancel);
  if (LocalizedLabel* label = errorText.Get()) label->SetKey(messageKey);
  // Must be set before the caller awaits WaitForPlayer, which would otherwise return at once on
  // the old state.
  state = EState::WaitForUser;
}

void Loader::ShowCloudSyncInfo() {
  SetShown(infoText, false);
  SetShown(fbSyncGroup, true);
  const PlayerState& profile = Player::State();
  std::string name = profile.IsNameSet() ? profile.Name() : kDefaultName;
  if (LocalizedLabel* label = fbNameText.Get()) label->SetKeyWithArgument("loader_facebook_name", Highlighted(name));
}

// The user id is the whole token of the sign-in, and the e-mail and the name are the player's own: none of
// them goes into the log.
void Loader::OnAppleLogin(const AccountServices::SignInAnswer& answer) {
  if (!answer.error.empty()) {
    state = EState::AppleError;
    Log::Info("Sign in with Apple: error: {}", answer.error);
    return;
  }
  Log::Info("Sign in with Apple: login success");
  GameSettings& settings = GameSettings::Instance();
  // An answer may come without a name or e-mail, as Apple sends them only at the first
  // authorization. An empty one must not wipe what an earlier answer stored.
  if (!answer.displayName.empty()) settings.SetAppleSignInName(answer.displayName);
  if (!answer.email.empty()) settings.SetAppleSignInEmail(answer.email);
  signInWithAppleUserInfo = answer;
  // Set last, since PlatformAccountLogin wakes on it and then reads the user id from the stored
  // answer.
  state = EState::AppleLogin;
}

// The same two loads as in Run, in the same order, but with no pauses or progress.
void Loader::QuickInit() {
  GameData::LoadOtherResources();
  GameData::LoadLayoutsResources();
}

Routine Loader::Run() {
  Log::Info("Loader: init");
  if (SoundController* sound = SoundController::Instance()) sound->PlayMusic(SoundsName::Rooms);
  co_await Consent();
  ShowPlayerAndVersion();

  AccountServices* accounts = Accounts();
  if (accounts && accounts->IsPlatformAccountSignInAvailable()) {
    Log::Info("Loader: Sign in with Apple setup");
  } else {
    // With the Apple button gone, Play moves down by kPlayButtonDrop: a local y of 1 becomes 0.5.
    SetShown(appleSignInButton, false);
    if (Object* play = playButton.Get()) {
      glm::vec3 at = play->transform().LocalPosition();
      play->transform().SetLocalPosition(at - glm::vec3(0, kPlayButtonDrop, 0));
    }
    // The login then stands alone under Play.
    if (Object* login = facebookButton.Get()) {
      glm::vec3 at = login->transform().LocalPosition();
      login->transform().SetLocalPosition({0, at.y, at.z});
    }
  }
  // Without the services nobody can log in; the choice is only to play.
  if (!accounts) SetShown(facebookButton, false);

  SetShown(connectGroup, false);
  SetShown(retryGroup, false);
  SetShown(fbSyncGroup, false);
  SetShown(infoText, true);
  PrepareProgress();

  // The loads below are plain calls that hold the frame until they end, so the waits around them
  // give the bar frames in which to be drawn.
  co_await NextFrame();
  GameData::LoadOtherResources();
  SetProgress(0.15f);
  co_await Seconds(kAfterDefinitions);
  GameData::LoadLayoutsResources();
  SetProgress(0.5f);
  co_await Seconds(kAfterLayouts);
  SetProgress(1);
  co_await Seconds(kAtFullBar);
  HideProgress();

  // Returns with the state at WaitForSync for a linked profile, or at the player's choice: Play,
  // ConnectFacebook or ConnectApple.
  co_await Identity();
  if (state == EState::ConnectApple)
    co_await PlatformAccountLogin();
  else if (state == EState::ConnectFacebook)
    co_await SocialLogin();
  // Tested apart from the logins above because they end in WaitForSync themselves. After Play, or
  // a login given up before authentication, the state is Play and the sync check is skipped.
  if (state == EState::WaitForSync) co_await SyncUntilDone();
  Game::StartPlaying();
}

// The window refuses to close while it still opens, so a quick agreement closes it once it is ready.
Routine Loader::Consent() {
  Object* window = TOSAndPPWindow.Get();
  bool agreed = GameSettings::Instance().HasAgreedToTOSAndPP();
  // A window left active in the scene is hidden for a player who has already agreed.
  if (window && agreed) window->SetActive(false);
  if (!window || agreed) co_return;
  // Held as a Ref because the window may be destroyed during the waits below.
  Ref<WindowBaseOld> consent(window->Get<WindowBaseOld>());
  if (consent)
    consent->ShowWindow();
  else
    window->SetActive(true);
  ButtonStandard::Rebind(window->Find("root/agree_root/button_agree_and_play"), *this, [this] {
    // A second press while the window closes must not record the agreement or enable tracking
    // again.
    if (consentGiven) return;
    consentGiven = true;
    GameSettings::Instance().AgreeToTOSAndPP();
    if (AccountServices* accounts = Accounts())
      accounts->EnableTracking();
    else
      GameSettings::Instance().EnableTracking();
  });
  ButtonStandard::Rebind(window->Find("root/tos_root/button_tos"), *this, [] { CommonData::OpenTermsOfServicePage(); });
  ButtonStandard::Rebind(window->Find("root/pp_root/button_pp"), *this, [] { CommonData::OpenPrivacyPolicyPage(); });
  Ref<Object> shown(window);
  // A window without the WindowBaseOld component has no opening to wait for, so there the press
  // alone is enough.
  co_await Until([this, consent] { return consentGiven && (!consent || consent->IsWindowReady()); });
  if (WindowBaseOld* closing = consent.Get())
    closing->CloseWindow();
  else if (Object* w = shown.Get())
    w->SetActive(false);
  // Start-up goes on only once the window is off the screen, whether destroyed or just inactive.
  co_await Until([shown] { return !shown || !shown->ActiveInHierarchy(); });
}

Routine Loader::WaitForPlayer() {
  // Returns at once unless the state is WaitForUser, so whoever shows the buttons sets that first.
  co_await Until([this] { return state != EState::WaitForUser; });
}

Routine Loader::Identity() {
  AccountServices* accounts = Accounts();
  GameSettings& settings = GameSettings::Instance();
  if (accounts && (settings.HasFacebookId() || settings.HasAppleSignInId())) {
    Log::Info("Loader: profile already connected to Tovane/FB/Apple, syncing state");
    ShowCloudSyncInfo();
    accounts->SyncNow();
    // The choice screen is skipped for a linked profile: Run sees this state and goes to
    // SyncUntilDone. The pause below keeps the sync message readable even when the answer comes
    // quickly.
    state = EState::WaitForSync;
    co_await Seconds(kCloudSyncPause);
    co_return;
  }
  if (accounts) {
    Log::Info("Loader: Checking for auto-detected platform identity");
    std::string userId = accounts->PlatformIdentityUserId();
    // Tried only while no platform id is stored and the platform reports a user. A failure shows
    // no error and stores nothing, so the next start tries again.
    if (!settings.HasPlatformId() && !userId.empty()) {
      Log::Info("Loader: platform identity discovered, doing remote auth");
      co_await Until([accounts] { return !accounts->IsBusy(); });
      SyncResult result = co_await accounts->RemoteAuth(accounts->PlatformIdentityPlatform(), userId, "", "");
      if (result == SyncResult::Success) {
        GameSettings::Instance().SetPlatformUserId(userId);
        Log::Info("Loader: remote auth success, platform identity stored");
      }
    }
    Log::Info("Loader: Asking player to sign in or play without backup");
    // Started but not awaited, so the player can choose meanwhile. Authenticate waits for it to
    // end, while Play goes on without looking at its result.
    accounts->SyncNow();
  }
  SetShown(connectGroup, true);
  SetShown(infoText, false);
  state = EState::WaitForUser;
  co_await WaitForPlayer();
}

Routine Loader::SyncUntilDone() {
  AccountServices* accounts = Accounts();
  if (!accounts) co_return;
  // The last result means nothing for this sync until it has stopped running.
  co_await Until([accounts] { return !accounts->IsBusy(); });
  while (accounts->LastResult() != SyncResult::Success) {
    bool tooOld = accounts->LastResult() == SyncResult::BuildTooOld;
    // Cancel is withheld on the Facebook platform, so there the loop ends only with a successful
    // sync.
    ShowError(tooOld ? "error_sync_build_too_old" : "error_sync_failed", Helpers::IsPlatformFacebook());
    co_await WaitForPlayer();
    if (state != EState::Retry) {
      Log::Info("Loader: Skipping failed sync, per user request");
      break;
    }
    Log::Info("Loader: Retrying sync");
    accounts->SyncNow();
    co_await Until([accounts] { return !accounts->IsBusy(); });
  }
}

// A sync that still runs (the one started at the choice) is waited for first, so that the result read
// is this authentication's own and the identity stored is one the server took.
Routine Loader::Authenticate(std::string platform, std::string userId, std::string name, std::string email) {
  // Callers have already tested the services for null. The strings are taken by value because a
  // coroutine keeps its own copies across its waits, where references could outlive what they
  // name.
  AccountServices* accounts = Accounts();
  while (true) {
    co_await Until([accounts] { return !accounts->IsBusy(); });
    // Kept in a member, as the routine itself hands nothing back: the login routines read it after
    // the await to decide whether to store the identity.
    authResult = co_await accounts->RemoteAuth(platform, userId, name, email);
    if (authResult == SyncResult::Success) co_return;
    ShowError("error_sync_failed", platform == "facebook" && Helpers::IsPlatformFacebook());
    co_await WaitForPlayer();
    // After Cancel, authResult still holds the failure, so the caller stores no identity.
    if (state != EState::Retry) co_return;
    Log::Info("Loader: Retrying auth");
  }
}

Routine Loader::SocialLogin() {
  AccountServices* accounts = Accounts();
  if (!accounts) co_return;
  Log::Info("Loader: connecting with facebook");
  accounts->SocialLogIn();
  co_await Until([accounts] { return !accounts->IsSocialLoggingIn(); });
  while (!accounts->IsSocialLoggedIn()) {
    ShowError("error_facebook_login", Helpers::IsPlatformFacebook());
    co_await WaitForPlayer();
    if (state != EState::Retry) {
      Log::Info("Loader: ERROR! Can't Connect with Facebook, trouble logging in.");
      // The state is Play here, so Run passes over the sync and starts the game.
      co_return;
    }
    Log::Info("Loader: Retrying FB login");
    accounts->SocialLogIn();
    co_await Until([accounts] { return !accounts->IsSocialLoggingIn(); });
  }
  Log::Info("Loader: FB logged in, connecting");
  ShowCloudSyncInfo();
  std::string userId = accounts->SocialUserId();
  co_await Authenticate("facebook", userId, "", "");
  if (authResult == SyncResult::Success) {
    GameSettings::Instance().SetFacebookUserId(userId);
    Log::Info("Loader: remote auth success, FB identity stored");
  }
  // Reached after a cancelled authentication as well. The WaitForSync below then replaces Play,
  // and SyncUntilDone decides by this sync's result whether to ask again.
  accounts->SyncNow();
  state = EState::WaitForSync;
}

Routine Loader::PlatformAccountLogin() {
  AccountServices* accounts = Accounts();
  if (!accounts) co_return;
  Log::Info("Loader: connecting with Apple");
  // The answer comes back through a callback that may outlive this screen; the Ref turns a late
  // one into nothing.
  Ref<Loader> self(this);
  auto answer = [self](AccountServices::SignInAnswer a) {
    if (Loader* me = self.Get()) me->OnAppleLogin(a);
  };
  accounts->PlatformAccountSignIn(answer);
  // OnAppleLogin moves the state to AppleError or AppleLogin, which ends this wait.
  co_await Until([this] { return state != EState::ConnectApple; });
  while (state == EState::AppleError) {
    Log::Info("Loader: connecting with Apple - error");
    ShowError("error_apple_login", false);
    co_await WaitForPlayer();
    if (state != EState::Retry) {
      Log::Info("Loader: ERROR! Can't Connect with Apple, user canceled.");
      co_return;
    }
    Log::Info("Loader: Retrying Apple login");
    // Reset before asking again: left at Retry, the wait below would end at once, and set after
    // the call it could overwrite an answer that came immediately.
    state = EState::ConnectApple;
    accounts->PlatformAccountSignIn(answer);
    co_await Until([this] { return state != EState::ConnectApple; });
  }
  if (state != EState::AppleLogin) co_return;
  Log::Info("Loader: Apple logged in, connecting");
  ShowCloudSyncInfo();
  GameSettings& settings = GameSettings::Instance();
  std::string userId = signInWithAppleUserInfo.userId;
  // Name and e-mail come from the settings, not from the answer, so those saved at an earlier
  // sign-in are still sent when this answer lacks them.
  co_await Authenticate("apple-sign-in", userId, settings.AppleSignInName(), settings.AppleSignInEmail());
  if (authResult == SyncResult::Success) {
    GameSettings::Instance().SetAppleSignInId(userId);
    const std::string& name = GameSettings::Instance().AppleSignInName();
    // An empty name leaves the one in the profile alone.
    if (!name.empty()) Player::State().SetName(name);
    Log::Info("Loader: remote auth success, Apple identity stored");
  }
  accounts->SyncNow();
  state = EState::WaitForSync;
}

AMBREL_COMPONENT(Loader);
AMBREL_HANDLER(Loader, PlayButton);
AMBREL_HANDLER(Loader, FacebookButton);
AMBREL_HANDLER(Loader, AppleSignInButton);
AMBREL_HANDLER(Loader, RetryButton);
AMBREL_HANDLER(Loader, CancelButton);

}  // namespace ambrel
