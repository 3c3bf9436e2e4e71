// The platform's in-app store: it learns the game's consumable products by their store ids, gives each
// its localised price, and buys them. Every answer comes through the listener, on the main thread, in a
// later frame. A purchase not answered as complete is delivered again after the next initialisation.
#pragma once

#include <string>
#include <vector>

namespace ambrel {

struct StoreProduct {
  std::string storeId;
  std::string priceText;  // localised, with its currency
  bool availableToPurchase = true;
};

struct StorePurchase {
  std::string storeId;
  std::string receipt;
};

enum class EInitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable, AppNotKnown };
enum class EPurchaseFailureReason {
  PurchasingUnavailable = 0,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
enum class EProcessingResult { Complete = 0, Pending };

const char* NameOf(EInitializationFailureReason reason);
const char* NameOf(EPurchaseFailureReason reason);

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(EInitializationFailureReason reason, const std::string& message) = 0;
  virtual EProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, EPurchaseFailureReason reason) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // Deferred purchases are fetched too. The listener must outlive the store's answers.
  virtual void Initialize(std::vector<std::string> consumableStoreIds, StoreListener& listener) = 0;
  // One of the products named at initialisation; null before it succeeded or for an unknown id.
  virtual const StoreProduct* Product(const std::string& storeId) const = 0;
  virtual void InitiatePurchase(const std::string& storeId) = 0;
};

}  // namespace ambrel
