// The coin shop over a running level: opened by a quick buy short of coins, the coins button and the
// coin counter's plus button. The table waits in Shop while it is open, and in Purchase while a bought
// product is revealed in its bag or jar; then play resumes. Coins bought meanwhile count for the level.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class CoinCounter;
class QuickBuys;
class ShopProduct;
class SolitaireController;

class LevelShop : public Component {
 public:
  Ref<SolitaireController> level;
  Ref<QuickBuys> quickBuys;
  Ref<CoinCounter> coinCounter;

  void Fields(FieldVisitor& f) override;

  // Only on a Ready table with no card moving.
  void ShowCoinsShop();
  void CoinsShopButton();
  void OnPurchaseCompleted(const ShopProduct& product);
  void LogCoinsPurchase(int coinsPurchased);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine ShopRoutine();
  Routine PurchaseRoutine(ShopProduct product);
  bool hooked = false;
};

}  // namespace ambrel
