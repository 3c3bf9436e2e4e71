#include "services/account_deletion.h"

#include <algorithm>
#include <cctype>

#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"

namespace ambrel {

AccountDeletion::EConfirmationStatus AccountDeletion::Verdict(const std::string& typed) {
  std::string lower = typed;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "ok" ? EConfirmationStatus::Confirmed : EConfirmationStatus::Fail;
}

void AccountDeletion::DeleteAccountOnDevice() {
  Player::Instance().CreateNewState(nullptr);
  Player::Instance().DeleteLastSyncedProfile();
  GameSettings::Instance().CreateNewState();
  // The deleted player must not come back with the next start, however soon that is.
  Helpers::FlushFiles();
}

}  // namespace ambrel
