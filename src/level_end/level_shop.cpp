/*
 * Opens the coin shop from a level and keeps the table's state in step: Shop while the scene is
 * loaded, Purchase while a bought product is presented, then Ready again. The counter's plus
 * button and the quick buys both lead to ShowCoinsShop, and a hook on the shared HandOver adds
 * bought coins to the level's summary.
 */
#include "level_end/level_shop.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "level_end/level_end.h"
#include "level_end/quick_buys.h"
#include "rewards/coin_counter.h"
#include "rewards/inventory_view.h"
#include "state/authored_records.h"
#include "state/game.h"
#include "state/init_options.h"
#include "state/names.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelShop);
AMBREL_HANDLER(LevelShop, CoinsShopButton);
AMBREL_HANDLER(LevelShop, ShowCoinsShop);

namespace {

constexpr int kContainerVersion = 1;

bool ShopLoaded() { return Engine::Current().scenes().Find(SceneName::Shop) != nullptr; }

}  // namespace

void LevelShop::Fields(FieldVisitor& f) {
  f("level", level);
  f("quickBuys", quickBuys);
  f("coinCounter", coinCounter);
}

void LevelShop::Awake() {
  if (QuickBuys* buys = quickBuys.Get()) buys->showCoinsShop = [this] { ShowCoinsShop(); };
  Ref<LevelShop> self = *this;
  // The hook is kept in a shared object, so it holds a reference that can turn empty. Its result
  // tells the caller whether the shop was still there.
  HandOver::Instance().hooks.logCoinsPurchaseInLevel = [self](int coins) {
    if (LevelShop* shop = self.Get()) shop->LogCoinsPurchase(coins);
    return self.Get() != nullptr;
  };
  hooked = true;
}

void LevelShop::Start() {
  if (CoinCounter* counter = coinCounter.Get()) counter->AddActionToPlusButton([this] { ShowCoinsShop(); });
}

void LevelShop::OnDestroy() {
  if (hooked) HandOver::Instance().hooks.logCoinsPurchaseInLevel = nullptr;
}

void LevelShop::ShowCoinsShop() {
  SolitaireController* table = level.Get();
  if (!table || table->State() != ELevelState::Ready) return;
  // One card still moving is enough to refuse the opening; the request is dropped and not kept for
  // later.
  for (Card* c : table->base.allCards)
    if (c && c->IsTweening()) return;
  StartRoutine(ShopRoutine());
}

void LevelShop::CoinsShopButton() {
  if (level && level->State() == ELevelState::Ready) ShowCoinsShop();
}

Routine LevelShop::ShopRoutine() {
  level->SetState(ELevelState::Shop);
  if (LevelEnd* end = object().Get<LevelEnd>()) end->HideAllGroups();
  ShopInitOptions options;
  Ref<LevelShop> self = *this;
  options.OnPurchaseCompleted = [self](const ShopProduct& product) {
    if (LevelShop* shop = self.Get()) shop->OnPurchaseCompleted(product);
  };
  Game::LoadShopScene(std::move(options));
  // The next wait ends as soon as the scene is not found, so a frame passes first for the load to
  // take effect.
  co_await NextFrame();
  co_await Until([] { return !ShopLoaded(); });
  // While a purchase is still being presented the state is left alone: PurchaseRoutine sets Ready
  // when it is done.
  if (level && level->State() != ELevelState::Purchase) level->SetState(ELevelState::Ready);
}

void LevelShop::OnPurchaseCompleted(const ShopProduct& product) { StartRoutine(PurchaseRoutine(product)); }

Routine LevelShop::PurchaseRoutine(ShopProduct product) {
  level->SetState(ELevelState::Purchase);
  co_await InventoryView::PresentPurchase(product, kContainerVersion);
  if (level) level->SetState(ELevelState::Ready);
}

void LevelShop::LogCoinsPurchase(int coinsPurchased) {
  if (!level) return;
  level->summary.coinsPurchased += coinsPurchased;
  Log::Info("SolitaireControlled: Logged coins purchase of " + std::to_string(coinsPurchased));
}

}  // namespace ambrel
