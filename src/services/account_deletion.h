// Deleting the player's account: the typed confirmation's verdict and the wipe of the device, which
// follows the server's confirmation of a deletion, or the server's word that the player was deleted.
#pragma once

#include <string>

namespace ambrel {

class AccountDeletion {
 public:
  enum class EConfirmationStatus { Unknown = 0, Confirmed = 1, Fail = 2 };

  // "OK" in any case confirms; any other text, a blank around it too, does not.
  static EConfirmationStatus Verdict(const std::string& typed);
  // A new profile with a new player id, no last-synced copy and default device settings, all written.
  static void DeleteAccountOnDevice();
};

}  // namespace ambrel
