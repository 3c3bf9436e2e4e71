// The start-up screen's view of the sync and the sign-ins: the profile sync, the server's authentication
// of an identity, the games-service identity and the social login, as this game holds them.
#pragma once

#include <optional>

#include "app/account_services.h"

namespace ambrel {

class PlayerSync;
class UserIdentity;
class FacebookController;

class GameAccounts final : public AccountServices {
 public:
  GameAccounts(PlayerSync& sync, UserIdentity& identity, FacebookController& social)
      : sync(sync), identity(identity), social(social) {}

  void SyncNow() override;
  bool IsBusy() const override;
  SyncResult LastResult() const override;
  Request<SyncResult> RemoteAuth(std::string platform, std::string userId, std::string name,
                                 std::string email) override;
  std::string PlatformIdentityPlatform() const override;
  std::string PlatformIdentityUserId() const override;
  void SocialLogIn() override;
  bool IsSocialLoggingIn() const override;
  bool IsSocialLoggedIn() const override;
  std::string SocialUserId() const override;
  // The consent turns the ads' tracking on, through the ads when they are there.
  void EnableTracking() override;

  // Answers a finished authentication; once a frame.
  void Update();

 private:
  PlayerSync& sync;
  UserIdentity& identity;
  FacebookController& social;
  std::optional<Request<SyncResult>> authentication;
};

}  // namespace ambrel
