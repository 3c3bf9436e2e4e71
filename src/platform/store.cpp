/*
 * Turns the store's failure reasons into their names.
 */
#include "platform/store.h"

namespace ambrel {

const char* NameOf(EInitializationFailureReason reason) {
  static constexpr const char* kNames[] = {"PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown"};
  return kNames[static_cast<int>(reason)];
}

// The value is the index, with no range check, so the names must keep the enum's order:
// UserCancelled is 4 and takes the fifth.
const char* NameOf(EPurchaseFailureReason reason) {
  static constexpr const char* kNames[] = {
      "PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",   "SignatureInvalid",
      "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown"};
  return kNames[static_cast<int>(reason)];
}

}  // namespace ambrel
