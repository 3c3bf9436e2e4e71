/*
 * Opens the reward overlay from a routine, as a screen would, and follows it to its unloading. The
 * caller makes coins pending and credits them before opening; the overlay only shows them and lets
 * them fly to its counter. The tests wait for the collect button, press it, and then wait for the
 * opener's flag, which is set after the awaited overlay routine returns. Objects are looked up by
 * path in the overlay's scene, so those paths are part of what is checked.
 */
#include "rewards/inventory_view.h"

#include "engine/scene.h"
#include "rewards/coin_counter.h"
#include "rewards_fixture.h"

namespace ambrel::test {
namespace {

// The overlay opened from a screen's routine, over the game's own scene and templates.
class Opener : public Component {
 public:
  bool done = false;
  Routine Open(RewardContainer* container, EInventoryEvent event) {
    co_await InventoryView::AddRewardsToInventory(container, event);
    done = true;
  }
};

class InventoryViewTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    // Comes after the base set-up, which starts the game; from here the overlay's scene and
    // templates are read from the real content folder.
    game.engine().SetContentRoot(AMBREL_CONTENT_DIR);
    opener = &CreateObject("screen").Add<Opener>();
  }
  void Open(RewardContainer* container, EInventoryEvent event) {
    // A failed assertion here leaves only this helper, so no routine starts on a null container.
    ASSERT_NE(container, nullptr);
    opener->StartRoutine(opener->Open(container, event));
  }
  // Waits for the collect button to show, presses it twice, and lets the overlay finish.
  void CollectTwice() {
    // The instance is tested first because the overlay does not exist until its scene has loaded.
    ASSERT_TRUE(game.Until([] {
      return InventoryView::Instance() && InventoryView::Instance()->collectButton->object().ActiveInHierarchy();
    }));
    auto& button = *InventoryView::Instance()->collectButton;
    button.onClick.Invoke(button);
    button.onClick.Invoke(button);
  }
  // Gives null while the scene is not loaded or the path is missing, so it can serve as a
  // condition to wait on.
  Object* Overlay(std::string_view path) {
    Scene* s = game.engine().scenes().Find(InventoryView::kScene);
    return s ? s->Find(path) : nullptr;
  }
  Opener* opener = nullptr;
};

TEST_F(InventoryViewTest, ABagOfCoinsAndItemsIsShownCollectedAndUnloadedWithoutCreditingAnything) {
  Global().SetCoins(1000);
  std::vector<Resource> rewards{{EResource::Coins, 300}, {EResource::Undo, 3}, {EResource::BoosterFan, 1}};
  // The caller credits first.
  CoinCounter::AddPendingCoins(300);
  Global().SetCoins(1300);
  Open(InventoryView::CreateRewardContainer(ERewardContainerType::Bag, 1, rewards), EInventoryEvent::None);
  ASSERT_TRUE(game.Until([&] { return Overlay("inventory/$top_coins_panel/counter_root") != nullptr; }));
  auto& counter = Overlay("inventory/$top_coins_panel/counter_root")->Need<CoinCounter>();
  game.Step();
  // The profile already holds 1300, but 300 are pending, so the overlay's counter starts from
  // 1000.
  EXPECT_EQ(static_cast<int>(counter.Number().DisplayedValue()), 1000);

  CollectTwice();
  game.Wait(1.2f);                      // the groups slide in, then the coins fly
  EXPECT_EQ(counter.StagedCoins(), 0);  // one flight, by the first press
  EXPECT_EQ(CoinCounter::PendingCoins(), 0);
  ASSERT_TRUE(game.Until([&] { return opener->done; }, 15));
  // The total is still what the caller set; had the overlay credited the bag as well, it would be
  // 1600.
  EXPECT_EQ(Global().Coins(), 1300);
  EXPECT_EQ(CoinCounter::PendingCoins(), 0);
  EXPECT_EQ(CoinCounter::CoinsToDisplay(), 1300);
  // The routine ends before the scene is gone, so frames are stepped before the unloading is
  // checked.
  game.Step(2);
  EXPECT_EQ(game.engine().scenes().Find(InventoryView::kScene), nullptr);
  EXPECT_EQ(InventoryView::Instance(), nullptr);
}

TEST_F(InventoryViewTest, TwoCoinRewardsTakeTheDoubleLayoutAndAnUndoShowsItsCount) {
  std::vector<Resource> rewards{
      {EResource::Coins, 100}, {EResource::Undo, 3}, {EResource::Coins, 100}, {EResource::Joker, 1}};
  CoinCounter::AddPendingCoins(200);
  Global().SetCoins(Global().Coins() + 200);
  Open(InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, 2, rewards), EInventoryEvent::DailyReward);
  ASSERT_TRUE(game.Until(
      [&] { return Overlay("inventory/rewards_root") && Overlay("inventory/rewards_root")->ChildCount() >= 2; }, 5));
  // Gives the items time to appear and settle before their positions and scales are read.
  game.Wait(2.0f);
  Object& root = *Overlay("inventory/rewards_root");
  Object& layout = *Overlay("inventory/window_base/root/items_positions/double_coins/items_4");
  std::vector<Object*> items;
  // The root holds the coin rewards too, so the extra items are picked out by their clone name, in
  // child order.
  for (int i = 0; i < root.ChildCount(); ++i)
    if (root.Child(i).Name() == "extra_item(Clone)") items.push_back(&root.Child(i));
  ASSERT_EQ(items.size(), 2u);
  // Coins in slots 0 and 1; the undo, then the joker, after them.
  EXPECT_NEAR(items[0]->transform().WorldPosition().x, layout.Child(2).transform().LocalPosition().x, 1e-3);
  EXPECT_EQ(TextOf(items[0]->At("counter")), "3");
  EXPECT_FLOAT_EQ(items[0]->At("bkg").transform().LocalScale().x, 1.2f);
  // A single item hides its counter, while the undo's three are written out.
  EXPECT_FALSE(items[1]->At("counter").ActiveSelf());
  EXPECT_TRUE(Overlay("inventory/window_base/unscaled_root/titles/daily_reward")->ActiveSelf());
  CollectTwice();
  ASSERT_TRUE(game.Until([&] { return opener->done; }, 15));
}

TEST_F(InventoryViewTest, AnEmptyBoxStillOffersTheButtonThatCloses) {
  // With nothing to show, the button must still appear, since the opener's routine would otherwise
  // never finish.
  Open(InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, 5, std::vector<Resource>{}),
       EInventoryEvent::Normal);
  CollectTwice();
  ASSERT_TRUE(game.Until([&] { return opener->done; }, 15));
}

TEST_F(InventoryViewTest, ACoinJarBoughtAwayFromTheRoomsLandsInTheOverlaysOwnButton) {
  Open(InventoryView::CreateRewardContainer(ERewardContainerType::CoinJar, 1, std::vector<Resource>{}),
       EInventoryEvent::CoinJar);
  CollectTwice();
  // The jar is awaited before the end, because the overlay's objects can no longer be found once
  // its scene unloads.
  ASSERT_TRUE(game.Until(
      [&] {
        return Overlay("inventory/$top_collecting_button/claim/jar") &&
               Overlay("inventory/$top_collecting_button/claim/jar")->ActiveSelf();
      },
      5));
  ASSERT_TRUE(game.Until([&] { return opener->done; }, 15));
}

}  // namespace
}  // namespace ambrel::test
