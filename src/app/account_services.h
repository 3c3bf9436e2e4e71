// The identity and profile-sync steps that the start-up screen sequences: the profile sync, the
// server's authentication of an identity, the games-service identity that signs in by itself, the
// social login, the platform account sign-in and ad tracking. The services layer implements it and the
// game connects it; the screen only waits for these and shows their outcome.
#pragma once

#include <functional>
#include <string>

#include "engine/routine.h"

namespace ambrel {

class AccountServices {
 public:
  enum class SyncResult { None, Success, NetworkError, BuildTooOld, Failed };

  // The platform account sign-in's answer.
  struct SignInAnswer {
    std::string error;  // empty on success
    std::string userId;
    std::string email;
    std::string displayName;
  };

  virtual ~AccountServices() = default;

  // One sync at a time: a request while one runs is ignored, and its result is the running one's.
  virtual void SyncNow() = 0;
  virtual bool IsBusy() const = 0;
  virtual SyncResult LastResult() const = 0;
  // Asks the server to take this identity for the profile; the answer is this call's own. The screen
  // calls it only while no sync runs.
  virtual Request<SyncResult> RemoteAuth(std::string platform, std::string userId, std::string name,
                                         std::string email) = 0;

  // The games-service identity: its platform ("google") and user id, empty when there is none.
  virtual std::string PlatformIdentityPlatform() const { return "google"; }
  virtual std::string PlatformIdentityUserId() const = 0;

  // The social login.
  virtual void SocialLogIn() = 0;
  virtual bool IsSocialLoggingIn() const = 0;
  virtual bool IsSocialLoggedIn() const = 0;
  virtual std::string SocialUserId() const = 0;

  // The platform account sign-in; on this platform it is never offered.
  virtual bool IsPlatformAccountSignInAvailable() const { return false; }
  virtual void PlatformAccountSignIn(std::function<void(SignInAnswer)> answer) {
    answer({"not available", "", "", ""});
  }

  // After the player's consent.
  virtual void EnableTracking() = 0;
};

}  // namespace ambrel
