// How a bought product's goods reach the player: each resource is credited as a purchase at once, and its
// coins wait in the pending amount until the purchase's presentation flies them to the counter.
#pragma once

#include <string>

namespace ambrel {

class ShopProduct;

struct ShopCrediting {
  static void AcquirePurchasedResources(const ShopProduct& product, const std::string& shopName);
  // No presentation will fly this product's coins: they leave the pending amount again, so that the
  // counters show the whole balance.
  static void ReleasePendingCoins(const ShopProduct& product);
};

}  // namespace ambrel
