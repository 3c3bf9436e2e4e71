/*
 * Drives the coin shop of a running level through hooks that stand in for the scene loader. The
 * test presses the button while a card moves, then over a settled table, adds coins while the
 * level is in the Shop state, and at last clears shopLoaded so that the level returns to Ready.
 */
#include "level_end/level_shop.h"

#include "level_end/level_fixture.h"
#include "state/game.h"

namespace ambrel::test {
namespace {

// The shop over a level, with a scene switcher that records what it was asked to load.
class LevelShopTest : public LevelScreenTest {
 protected:
  void SetUp() override {
    LevelScreenTest::SetUp();
    auto& hooks = HandOver::Instance().hooks;
    hooks.isSceneLoaded = [this](const std::string& scene) { return scene == "shop" && shopLoaded; };
    hooks.loadAdditiveScene = [this](const std::string& scene) { loads += scene == "shop"; };
    shop = &level->object().Add<LevelShop>();
    shop->level = level;
  }

  LevelShop* shop = nullptr;
  bool shopLoaded = false;
  int loads = 0;
};

TEST_F(LevelShopTest, TheShopOpensOnlyOverASettledTableAndPurchasedCoinsCountForTheLevel) {
  OneMatchFromAWin();
  level->base.tableCards.Cards().front()->Shake(false);
  shop->CoinsShopButton();  // a card still moves
  EXPECT_EQ(level->State(), ELevelState::Ready);
  EXPECT_EQ(loads, 0);

  game.Wait(1.5f);
  shop->CoinsShopButton();
  // A second request right after the first must not load the scene again, so loads stays at 1.
  shop->ShowCoinsShop();
  EXPECT_EQ(level->State(), ELevelState::Shop);
  EXPECT_EQ(loads, 1);
  ASSERT_TRUE(HandOver::Instance().shop.has_value());
  EXPECT_TRUE(HandOver::Instance().shop->OnPurchaseCompleted);
  shopLoaded = true;
  game.Wait(1);

  Game::AddResourceToPlayerState(Resource(EResource::Coins, 3000), "shop", "", true);
  Game::AddResourceToPlayerState(Resource(EResource::Coins, 500), "shop", "", true);
  Game::AddResourceToPlayerState(Resource(EResource::Coins, 70), "daily", "", false);
  // The two shop additions passed with true count, 3000 + 500 = 3500; the 70 passed with false
  // stays out.
  EXPECT_EQ(level->summary.coinsPurchased, 3500);

  shopLoaded = false;  // closed without a purchase to show
  game.Wait(0.5f);
  EXPECT_EQ(level->State(), ELevelState::Ready);
}

}  // namespace
}  // namespace ambrel::test
