/*
 * Credits a bought product resource by resource, and can later take its coins back out of the
 * shared pending amount. Both steps walk the same resource list, so the release subtracts the
 * quantities that the product itself carries.
 */
#include "services/shop_crediting.h"

#include <algorithm>

#include "engine/log.h"
#include "state/authored_records.h"
#include "state/game.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/resource.h"

namespace ambrel {

void ShopCrediting::AcquirePurchasedResources(const ShopProduct& product, const std::string& shopName) {
  for (const Resource& item : product.Resources()) {
    Log::Info("Shop add item: {}, quantity: {}", item.Name(), item.Quantity());
    Game::AddPendingResource(item);
    Game::AddResourceToPlayerState(item, shopName, product.ProductId(), true);
  }
}

void ShopCrediting::ReleasePendingCoins(const ShopProduct& product) {
  int& pending = HandOver::Instance().pendingCoins;
  // The amount stops at zero: with 50 pending and a product of 80 coins it ends at 0, not -30.
  for (const Resource& item : product.Resources())
    if (item.Type() == EResource::Coins) pending = std::max(0, pending - item.Quantity());
  // The counters follow the coins' change event; raising it again brings them to the balance.
  GlobalState& global = Player::State().Global();
  global.SetCoins(global.Coins());
}

}  // namespace ambrel
