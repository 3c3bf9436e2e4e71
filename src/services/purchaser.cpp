/*
 * Takes a shop purchase from the player's request to the credited goods, driven by callbacks from
 * the store. Initialisation must succeed before a purchase can start; the started product and shop
 * name are then held until the store reports delivery or failure. A delivery is first checked
 * against the keys of purchases already credited, then matched to the held product or to the
 * product list. Two answers come out of it: the status tells the shop how the purchase went, while
 * the returned result tells the store whether it may forget the purchase.
 */
#include "services/purchaser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/log.h"
#include "services/analytics.h"
#include "services/shop_crediting.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"

namespace ambrel {
namespace {
constexpr const char* kRestoredShop = "restored";
}  // namespace

Purchaser::Purchaser(Store& store, std::vector<ShopProduct> products) : store(store), products(std::move(products)) {}

void Purchaser::InitSetup() {
  if (!initialized) InitializePurchasing();
}

void Purchaser::InitializePurchasing() {
  // The initializing flag blocks a second request while the store has not answered; a failure
  // clears it, so the next InitSetup tries again.
  if (initialized || initializing) return;
  Log::Info("Purchaser: start");
  Log::Info("Purchaser: setup builder");
  std::vector<std::string> ids;
  for (const ShopProduct& product : products) {
    if (!product.PaidWithRealCurrency()) continue;
    ids.push_back(product.iapStoreId);
    Log::Info("Purchaser: added product{}", product.iapStoreId);
  }
  Log::Info("Purchaser: initialize");
  initializing = true;
  store.Initialize(std::move(ids), *this);
}

void Purchaser::OnInitialized() {
  initializing = false;
  initialized = true;
  Log::Info("Purchaser: Purchaser OnInitialized: SUCCESS");
  initialisationSuccess.Raise();
}

void Purchaser::OnInitializeFailed(EInitializationFailureReason reason, const std::string& message) {
  initializing = false;
  if (message.empty())
    Log::Info("Purchaser: Purchaser OnInitializeFailed InitializationFailureReason:{}", NameOf(reason));
  else
    Log::Info("Purchaser: Purchaser OnInitializeFailed InitializationFailureReason:{} | MSG: {}", NameOf(reason),
              message);
}

bool Purchaser::BuyProductID(const ShopProduct& product, const std::string& name) {
  if (!initialized) {
    Log::Info("Purchaser: BuyProductID FAIL. Not initialized yet.");
    return false;
  }
  if (productInProgress || !shopName.empty()) {
    Log::Info("Purchaser: FAIL, previous purchase action did not finish properly...");
    purchaseStatus = EPurchaseStatus::Failed;
    return false;
  }
  purchaseStatus = EPurchaseStatus::None;
  shopName = name;
  productInProgress = product;
  const StoreProduct* offered = store.Product(product.iapStoreId);
  if (offered && offered->availableToPurchase) {
    Log::Info("Purchaser: Purchasing product asychronously: '{}'", offered->storeId);
    // Set before the store is called, so that an outcome reported from inside the call is not
    // overwritten.
    purchaseStatus = EPurchaseStatus::InProgress;
    store.InitiatePurchase(offered->storeId);
    return true;
  }
  Log::Info(
      "Purchaser: BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
  purchaseStatus = EPurchaseStatus::Failed;
  productInProgress.reset();
  shopName.clear();
  return false;
}

// Empty until the store is initialised and for an id it does not know, so a caller needs something
// to show without a price.
std::optional<std::string> Purchaser::GetProductPrice(const std::string& storeId) const {
  if (!initialized) return std::nullopt;
  const StoreProduct* product = store.Product(storeId);
  if (!product) return std::nullopt;
  return product->priceText;
}

EProcessingResult Purchaser::ProcessPurchase(const StorePurchase& purchase) {
  bool inProgress = productInProgress && productInProgress->iapStoreId == purchase.storeId;
  // Checked before anything is credited. The note counts as soon as it is in the profile in
  // memory, so a purchase left pending by a failed save comes back to a new save attempt and not
  // to a second credit.
  if (Player::State().IsPurchaseCredited(PurchaseKey(purchase))) {
    Log::Info("Purchaser: '{}' was credited before; completed without crediting it again", purchase.storeId);
    if (inProgress) {
      purchaseStatus = EPurchaseStatus::Succeeded;
      productInProgress.reset();
      shopName.clear();
    }
    return CompleteIfSaved();
  }
  if (inProgress) {
    Log::Info("Purchaser: successfully purchased '{}'", purchase.storeId);
    ShopProduct product = *productInProgress;
    bool saved = Credit(product, shopName.empty() ? kRestoredShop : shopName, purchase);
    // With no opener waiting, the coins are released here. The flag covers one delivery and is
    // cleared after it.
    if (!awaitingPresentation) ShopCrediting::ReleasePendingCoins(product);
    awaitingPresentation = false;
    purchaseStatus = EPurchaseStatus::Succeeded;
    productInProgress.reset();
    shopName.clear();
    return saved ? EProcessingResult::Complete : EProcessingResult::Pending;
  }
  // Paid for while no purchase of it was held, as when the game closed during the payment: the goods
  // are credited all the same, and the purchase in progress, if any, goes on untouched.
  auto it = std::find_if(products.begin(), products.end(), [&](const ShopProduct& p) {
    return p.PaidWithRealCurrency() && p.iapStoreId == purchase.storeId;
  });
  if (it == products.end()) {
    Log::Warning("Purchaser: a purchase of the unknown product '{}' is left with the store", purchase.storeId);
    return EProcessingResult::Pending;
  }
  Log::Info("Purchaser: successfully purchased '{}'", purchase.storeId);
  bool saved = Credit(*it, kRestoredShop, purchase);
  ShopCrediting::ReleasePendingCoins(*it);
  return saved ? EProcessingResult::Complete : EProcessingResult::Pending;
}

// A purchase left pending comes again from the store, and is then completed once its credit has landed.
EProcessingResult Purchaser::CompleteIfSaved() const {
  Player::Instance().SaveNow();
  if (Player::Instance().Saved()) return EProcessingResult::Complete;
  Log::Warning("Purchaser: the profile is not saved; the purchase stays with the store");
  return EProcessingResult::Pending;
}

// Keys are kept in the profile, so a change to the hash, the order of the fields or the format
// would make purchases credited earlier look new.
std::string Purchaser::PurchaseKey(const StorePurchase& purchase) {
  // 64-bit FNV-1a: the same on every device and build.
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&](std::string_view text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  };
  mix(purchase.storeId);
  // The separator keeps the two fields apart: without it, id "ab" with receipt "c" would give the
  // same key as id "a" with receipt "bc".
  mix("\n");
  mix(purchase.receipt);
  return fmt::format("{:016x}", hash);
}

bool Purchaser::Credit(const ShopProduct& product, const std::string& place, const StorePurchase& purchase) {
  ShopCrediting::AcquirePurchasedResources(product, place);
  // Noted before the save below, so that the note reaches the disk with the goods: saved goods
  // without it would be credited again at the next delivery.
  Player::State().NoteCreditedPurchase(PurchaseKey(purchase));
  // The share left after the store's cut, for the report only: a price of 10 gives 7.
  float revenue = product.price * DeveloperRevenueShareFromStore;
  Analytics::IapPurchase("shop", product.ProductId(), 1, "unity", product.iapStoreId, purchase.receipt, product.price,
                         revenue);
  PlayerState& profile = Player::State();
  auto packs = GameData::StarterPackOfferNames();
  if (std::find(packs.begin(), packs.end(), product.ProductId()) != packs.end())
    profile.EnableFeature("starter_pack_completed");
  GlobalState& global = profile.Global();
  global.FinishOffer(product.ProductId());
  if (product.IsCoinJar()) {
    global.SetCoinJarType(1);
    // The offer is stamped with the count of hourly coins taken, not with a clock time: after 12
    // collections it holds 12.
    global.SetCoinJarOfferedAt(global.HourlyCoinsTakenCount());
    LocalState::Instance().HasPlayerJustBoughtCoinJar = true;
  }
  // The store forgets a purchase once it is told that the purchase is complete: the goods are on the
  // disk before that, so that no kill in between loses them.
  Player::Instance().SaveNow();
  if (Player::Instance().Saved()) return true;
  Log::Warning("Purchaser: the goods of '{}' are not saved yet; the purchase stays with the store", purchase.storeId);
  return false;
}

void Purchaser::OnPurchaseFailed(const StoreProduct& product, EPurchaseFailureReason reason) {
  // A failure that arrives after success is ignored. The next purchase that BuyProductID starts
  // resets the status, so its own failure counts.
  if (purchaseStatus == EPurchaseStatus::Succeeded) return;
  productInProgress.reset();
  shopName.clear();
  Log::Info("Purchaser: purchase FAILED. Product: '{}', PurchaseFailureReason: {}", product.storeId, NameOf(reason));
  purchaseStatus = EPurchaseStatus::Failed;
}

}  // namespace ambrel
