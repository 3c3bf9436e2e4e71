// Buys the shop's products from the store, one at a time. It registers every product that has a store id,
// and when the store delivers a purchase it credits the goods at once, reports the purchase and applies its
// follow-ups to the profile; a purchase delivered with none held (the game closed while paying) is credited
// the same way. The goods and the note that the purchase was credited land in one save before the store is
// told that it is complete, so a purchase that the store delivers again after a kill is completed without
// a second credit. The shop polls the status that it publishes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "platform/store.h"
#include "state/authored_records.h"
#include "state/installed.h"

namespace ambrel {

class Purchaser final : public StoreListener {
 public:
  enum class EPurchaseStatus { None = 0, InProgress = 1, Succeeded = 2, Failed = 3 };
  static constexpr float DeveloperRevenueShareFromStore = 0.7f;

  // `products` are the shop's, in load order.
  Purchaser(Store& store, std::vector<ShopProduct> products);
  static Purchaser* Find() { return Installed<Purchaser>::Find(); }

  // Tries the initialisation again until it has succeeded once.
  void InitSetup();
  void InitializePurchasing();
  bool IsInitialized() const { return initialized; }
  // False when no purchase was started.
  bool BuyProductID(const ShopProduct& product, const std::string& shopName);
  std::optional<std::string> GetProductPrice(const std::string& storeId) const;
  bool PurchaseEnded() const {
    return purchaseStatus == EPurchaseStatus::Succeeded || purchaseStatus == EPurchaseStatus::Failed;
  }
  bool PurchaseSucceeded() const { return purchaseStatus == EPurchaseStatus::Succeeded; }
  EPurchaseStatus Status() const { return purchaseStatus; }
  Event<>& OnInitizationSuccess() { return initialisationSuccess; }
  // The purchase's mark in the profile: a digest of its store id and receipt; the receipt itself is not kept.
  static std::string PurchaseKey(const StorePurchase& purchase);
  // A shop waits for the purchase in progress and hands it to an opener that shows it; otherwise the
  // coins of a delivery leave the pending amount at once, since no presentation will fly them.
  bool awaitingPresentation = false;

  void OnInitialized() override;
  void OnInitializeFailed(EInitializationFailureReason reason, const std::string& message) override;
  EProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
  void OnPurchaseFailed(const StoreProduct& product, EPurchaseFailureReason reason) override;

 private:
  // True once the goods are on the disk; the store is told that the purchase is complete only then.
  bool Credit(const ShopProduct& product, const std::string& shopName, const StorePurchase& purchase);
  EProcessingResult CompleteIfSaved() const;

  Store& store;
  std::vector<ShopProduct> products;
  bool initialized = false;
  bool initializing = false;
  EPurchaseStatus purchaseStatus = EPurchaseStatus::None;
  std::string shopName;
  std::optional<ShopProduct> productInProgress;
  Event<> initialisationSuccess;
  Installed<Purchaser>::Scope scope{*this};
};

}  // namespace ambrel
