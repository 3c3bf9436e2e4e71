/*
 * Passes the start-up screen's calls on to the sync, the identity and the social login, and turns
 * the sync's polled state into an answer for each authentication. RemoteAuth stores the open
 * request, and Update completes it once the sync has stopped.
 */
#include "services/game_accounts.h"

#include "engine/log.h"
#include "services/ads_controller.h"
#include "services/facebook_controller.h"
#include "services/player_sync.h"
#include "services/user_identity.h"
#include "state/game_settings.h"

namespace ambrel {
namespace {

AccountServices::SyncResult ResultOf(PlayerSync::ESyncResult result) {
  switch (result) {
    case PlayerSync::ESyncResult::None: return AccountServices::SyncResult::None;
    case PlayerSync::ESyncResult::Success: return AccountServices::SyncResult::Success;
    case PlayerSync::ESyncResult::BuildTooOld: return AccountServices::SyncResult::BuildTooOld;
    // Leaves the switch, so an error and a value without a case of its own both come out as
    // Failed.
    case PlayerSync::ESyncResult::Error: break;
  }
  return AccountServices::SyncResult::Failed;
}

}  // namespace

void GameAccounts::SyncNow() { sync.SyncNow(); }
bool GameAccounts::IsBusy() const { return sync.IsSyncing(); }
AccountServices::SyncResult GameAccounts::LastResult() const { return ResultOf(sync.LastSyncResult()); }

Request<AccountServices::SyncResult> GameAccounts::RemoteAuth(std::string platform, std::string userId,
                                                              std::string name, std::string email) {
  Request<SyncResult> answer;
  // A sync's outcome must never pass for the authentication's: one asked for while a sync runs fails.
  if (sync.IsSyncing() || authentication) {
    Log::Warning("GameAccounts: an authentication was asked for while the profile sync runs");
    answer.Complete(SyncResult::Failed);
    return answer;
  }
  sync.RemoteAuth(platform, userId, name, email);
  // The stored copy and the returned one stand for the same request: completing this one later
  // answers the caller.
  authentication = answer;
  // Answers at once if the sync is not running after the call.
  Update();
  return answer;
}

void GameAccounts::Update() {
  // LastSyncResult is read only when the sync has stopped; before that it could still be an
  // earlier run's.
  if (!authentication || sync.IsSyncing()) return;
  authentication->Complete(ResultOf(sync.LastSyncResult()));
  // Makes the answer a single one and lets the next authentication in.
  authentication.reset();
}

std::string GameAccounts::PlatformIdentityPlatform() const { return UserIdentity::PlatformId; }
std::string GameAccounts::PlatformIdentityUserId() const { return identity.UserIdToken(); }
void GameAccounts::SocialLogIn() { social.LogIn(); }
bool GameAccounts::IsSocialLoggingIn() const { return social.IsLoggingIn(); }
bool GameAccounts::IsSocialLoggedIn() const { return social.IsLoggedIn(); }
std::string GameAccounts::SocialUserId() const { return social.UserId(); }
// Without an ads controller the consent goes straight to the settings, so it is not lost.
void GameAccounts::EnableTracking() {
  if (AdsController* ads = AdsController::Instance())
    ads->EnableTracking();
  else
    GameSettings::Instance().EnableTracking();
}

}  // namespace ambrel
