#include "services/user_identity.h"

#include "engine/log.h"
#include "platform/sign_in.h"

namespace ambrel {

void UserIdentity::Start() {
  identificationStatus = EIdentificationStatus::Checking;
  service.SetDebugLog(true);
  service.Authenticate([this](GamesService::SignIn answer) {
    if (!answer.success || answer.playerId.empty()) {
      identificationStatus = EIdentificationStatus::Fail;
      Log::Info("UserIdentity Google | login fail");
      return;
    }
    Log::Info("UserIdentity Google | login success");
    userId = answer.playerId;
    identificationStatus = EIdentificationStatus::Success;
    // The id is the whole credential with which the server hands over an account: it stays out of the log.
    Log::Info("UserIdentity Google | Google user ID received");
    if (OnUserIdentitySuccess) OnUserIdentitySuccess(userId);
  });
}

}  // namespace ambrel
