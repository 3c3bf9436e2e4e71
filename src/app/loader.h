// The start-up screen: plays the home music, holds the player at the consent window until it is
// accepted, shows the player id and the version, loads the authored definitions and the level layouts
// behind a progress bar, establishes the player's identity with the game server and syncs the profile,
// offering retry or skip on failure, and finally starts play.
#pragma once

#include <string>

#include "app/account_services.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Object;
class LocalizedLabel;
class ProgressBar;

class Loader : public Component {
 public:
  enum class EState {
    None,
    WaitForUser,
    WaitForSync,
    Play,
    ConnectFacebook,
    ConnectApple,
    AppleError,
    AppleLogin,
    Retry
  };

  static constexpr float kPlayButtonDrop = 0.5f;
  static constexpr int kShortIdLength = 13;
  static constexpr const char* kHighlight = "<color=#ccff77>";

  Ref<Object> playerAndVerInfo;
  Ref<LocalizedLabel> buildVersion;
  Ref<LocalizedLabel> playerId;
  Ref<ProgressBar> progressBar;
  Ref<Object> infoText;
  Ref<LocalizedLabel> errorText;
  Ref<Object> connectGroup;
  Ref<Object> retryGroup;
  Ref<Object> retryGroupCancelButton;
  Ref<Object> fbSyncGroup;
  Ref<LocalizedLabel> fbNameText;
  Ref<Object> playButton;
  Ref<Object> facebookButton;
  Ref<Object> appleSignInButton;
  Ref<Object> TOSAndPPWindow;

  void Fields(FieldVisitor& f) override;

  void PlayButton();
  void FacebookButton();
  void AppleSignInButton();
  void RetryButton();
  void CancelButton();

  void ShowError(const std::string& messageKey, bool hideCancel);
  void ShowCloudSyncInfo();
  void OnAppleLogin(const AccountServices::SignInAnswer& answer);
  // Loads the definitions and layouts and asks for no screen: the level editor's start without them.
  static void QuickInit();

  EState State() const { return state; }
  float Progress() const { return progress; }

 protected:
  void Start() override;

 private:
  Routine Run();
  Routine Consent();
  Routine Identity();
  Routine SocialLogin();
  Routine PlatformAccountLogin();
  Routine SyncUntilDone();
  // Authenticates once no sync runs, and offers Retry and Cancel until it succeeds or is cancelled.
  Routine Authenticate(std::string platform, std::string userId, std::string name, std::string email);
  Routine WaitForPlayer();
  void Choose(const Ref<Object>& group, EState next);
  void ShowPlayerAndVersion();
  void PrepareProgress();
  void SetProgress(float value);
  void HideProgress();
  AccountServices* Accounts() const;
  static std::string Highlighted(const std::string& text);

  EState state = EState::None;
  float progress = 0;
  bool consentGiven = false;
  AccountServices::SyncResult authResult = AccountServices::SyncResult::None;
  AccountServices::SignInAnswer signInWithAppleUserInfo;
};

}  // namespace ambrel
