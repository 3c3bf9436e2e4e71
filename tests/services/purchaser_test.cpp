#include "services/purchaser.h"

#include <nlohmann/json.hpp>

#include "engine/fake_http.h"
#include "engine/files.h"
#include "platform/stand_in/store.h"
#include "services/analytics.h"
#include "services/shop_crediting.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

// Three products, as the shop holds them: coins, a starter pack and the coin jar.
class PurchaserTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    WriteContent(
        "shop_products/coins/coins_1.json",
        R"({"category":"coins","price":1.99,"iapStoreId":"ambrel.coins1","resources":[{"type":1,"quantity":1200}]})");
    WriteContent("shop_products/special_offers/starter_pack_2.json",
                 R"({"category":"special_offer","subcategory":"starter_pack","price":4.99,"iapStoreId":"ambrel.sp2",)"
                 R"("resources":[{"type":1,"quantity":3000},{"type":7,"quantity":2}]})");
    WriteContent(
        "shop_products/special_offers/coin_jar.json",
        R"({"category":"special_offer","subcategory":"coin_jar","price":2.99,"iapStoreId":"ambrel.jar","resources":[]})");
    WriteContent("shop_products/coins/free_coins.json", R"({"category":"coins","price":0,"resources":[]})");
    // The services report into the sink of the analytics object, so it is created before them and
    // destroyed after them in TearDown. The product files have to be written before MakeStore,
    // which loads them.
    analytics = std::make_unique<Analytics>(http, data(), "https://game.test", clock);
    services = std::make_unique<StateServices>(Options(&analytics->Sink()));
    MakeStore();
  }
  void TearDown() override {
    purchaser.reset();
    store.reset();
    services.reset();
    analytics.reset();
    StateTest::TearDown();
  }
  // A new run of the store and the purchaser, as after a restart of the game.
  void MakeStore() {
    // The old purchaser refers to the old store and has to go before the store is replaced.
    purchaser.reset();
    store = std::make_unique<StandInStore>(data());
    store->prices = {{"ambrel.coins1", "$1.99"}, {"ambrel.sp2", "$4.99"}, {"ambrel.jar", "$2.99"}};
    store->showSheet = [this](const std::string&, std::function<void(StandInStore::EOutcome)> choose) {
      // The sheet answers at once with whatever outcome holds at that moment, so a test sets
      // outcome before it buys.
      choose(outcome);
    };
    purchaser = std::make_unique<Purchaser>(*store, ShopProducts::LoadAllProducts());
  }
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) store->Poll();
  }
  void Open() {
    purchaser->InitSetup();
    Frames();
  }
  const ShopProduct& Product(const std::string& id) {
    static std::vector<ShopProduct> all;
    // The list is loaded anew on each call, so a returned reference is good only until the next
    // call of Product. Keep a copy if the product is needed for longer.
    all = ShopProducts::LoadAllProducts();
    for (auto& p : all)
      if (p.ProductId() == id) return p;
    throw std::runtime_error("no product " + id);
  }
  std::vector<std::string> Purchases() const {
    std::vector<std::string> out;
    // The queue holds other events too, and a line starts with its event's name and a tilde.
    for (auto& line : analytics->Queue())
      if (line.rfind("iap_purchase~", 0) == 0) out.push_back(line);
    return out;
  }

  FakeHttp http;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<StandInStore> store;
  std::unique_ptr<Purchaser> purchaser;
  StandInStore::EOutcome outcome = StandInStore::EOutcome::Deliver;
};

TEST_F(PurchaserTest, AStarterPackIsCreditedReportedAndEndsItsOffer) {
  EXPECT_FALSE(purchaser->BuyProductID(Product("starter_pack_2"), "main_shop")) << "not initialised yet";
  Open();
  EXPECT_EQ(purchaser->GetProductPrice("ambrel.sp2"), "$4.99");
  EXPECT_EQ(purchaser->GetProductPrice("free"), std::nullopt);
  // The offer has to be running first, or its end after the purchase would prove nothing.
  Global().ActivateMainOffer("starter_pack_2", 3600);
  int coins = Global().Coins();
  HandOver::Instance().pendingCoins = 0;

  ASSERT_TRUE(purchaser->BuyProductID(Product("starter_pack_2"), "main_shop"));
  // With this set, the credited coins also count as pending, so the balance rises by 3000 at once
  // while 3000 are noted as not yet shown.
  purchaser->awaitingPresentation = true;  // a shop waits, and its opener will show the goods
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::InProgress);
  Frames();
  EXPECT_TRUE(purchaser->PurchaseSucceeded());
  EXPECT_EQ(Global().Coins(), coins + 3000);
  EXPECT_EQ(HandOver::Instance().pendingCoins, 3000);
  EXPECT_TRUE(Profile().IsFeatureEnabled("starter_pack_completed"));
  EXPECT_FALSE(Global().HasActiveMainOffer());
  EXPECT_TRUE(store->Unfinished().empty()) << "answered as complete";
  auto saved = Files::ReadText(Player::Instance().ProfileFilePath);
  ASSERT_TRUE(saved.ok());
  // Complete tells the store to forget the purchase, so the goods must be in the file by then.
  EXPECT_EQ(nlohmann::json::parse(*saved.value)["global"]["coins"], coins + 3000) << "on the disk before the answer";
  auto reports = Purchases();
  ASSERT_EQ(reports.size(), 1u);
  // Worked out in float like the expected text, because a double would print other digits.
  float price = 4.99f, revenue = price * 0.7f;
  EXPECT_NE(reports[0].find("\"shop_name\":\"shop\",\"product_name\":\"starter_pack_2\",\"product_amount\":1,"
                            "\"store_type\":\"unity\",\"store_product_id\":\"ambrel.sp2\""),
            std::string::npos)
      << reports[0];
  EXPECT_NE(reports[0].find("\"price\":4.99,\"revenue\":" + fmt::format("{}", revenue)), std::string::npos)
      << reports[0];

  // Shown nowhere (bought from the pause menu): the coins leave the pending amount, and the counters hear
  // the balance again.
  int heard = 0;
  auto subscription = Global().OnCoinsChange().Subscribe([&] { ++heard; });
  // Only the pending amount falls, from 3000 to 0. The balance is the same before and after, and
  // its listeners are told once.
  ShopCrediting::ReleasePendingCoins(Product("starter_pack_2"));
  EXPECT_EQ(HandOver::Instance().pendingCoins, 0);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Global().Coins(), coins + 3000);

  // A failure that follows the success changes nothing.
  purchaser->OnPurchaseFailed({"ambrel.sp2", "$4.99", true}, EPurchaseFailureReason::Unknown);
  EXPECT_TRUE(purchaser->PurchaseSucceeded());
}

// The game is killed after the goods and the note of their crediting landed, before the store heard that
// the purchase is complete: the store delivers it again at the next start, and it is completed without a
// second credit or report.
TEST_F(PurchaserTest, APurchaseDeliveredAgainAfterItsCreditLandedIsNotCreditedTwice) {
  Open();
  int coins = Global().Coins();
  std::map<std::string, std::string> atTheKill;
  // The hook runs after the purchaser has answered but before the store has written the
  // completion, so the two files copied here are what a kill at that moment leaves behind.
  store->afterAnswer = [&](const StorePurchase&) {
    for (const char* name : {"player_v1.json", "stand_in_store.json"}) atTheKill[name] = ReadData(name);
  };
  ASSERT_TRUE(purchaser->BuyProductID(Product("coins_1"), "main_shop"));
  Frames();
  ASSERT_TRUE(purchaser->PurchaseSucceeded());
  ASSERT_NE(atTheKill["stand_in_store.json"].find("ambrel.coins1"), std::string::npos) << "not completed yet";

  purchaser.reset();
  store.reset();
  // Everything written after the copy is undone before Restart reads the files, so the new run
  // sees the goods credited and the purchase still open.
  for (auto& [name, text] : atTheKill) WriteData(name, text);
  Restart();
  MakeStore();
  EXPECT_EQ(Global().Coins(), coins + 1200);
  EXPECT_EQ(store->Unfinished().size(), 1u);
  Open();
  Frames();
  EXPECT_EQ(Global().Coins(), coins + 1200);
  EXPECT_TRUE(store->Unfinished().empty()) << "completed";
  // The analytics object is the same in both runs, so a second report would make this two.
  EXPECT_EQ(Purchases().size(), 1u) << "reported once, in the first run";
}

// Goods that could not be saved are not completed with the store: it delivers the purchase again, and it
// is completed, without a second credit, once the profile is on the disk.
TEST_F(PurchaserTest, APurchaseStaysWithTheStoreUntilItsGoodsAreSaved) {
  Open();
  int coins = Global().Coins();
  const std::string path = Player::Instance().ProfileFilePath;
  // The folder doesn't exist, so saving fails while the goods are still credited in memory.
  Player::Instance().ProfileFilePath = data() + "/not_yet/player_v1.json";
  ASSERT_TRUE(purchaser->BuyProductID(Product("coins_1"), "main_shop"));
  Frames();
  EXPECT_TRUE(purchaser->PurchaseSucceeded());
  EXPECT_EQ(Global().Coins(), coins + 1200);
  EXPECT_EQ(store->Unfinished().size(), 1u) << "left with the store";

  Player::Instance().ProfileFilePath = path;
  // The profile in memory already holds the 1200 coins, so the new delivery has only the saving
  // and the completion left to do.
  MakeStore();
  Open();
  Frames();
  EXPECT_TRUE(store->Unfinished().empty());
  EXPECT_EQ(Global().Coins(), coins + 1200);
  // The balance is read from the disk this time, which shows that the goods were really saved.
  Restart();
  EXPECT_EQ(Global().Coins(), coins + 1200);
  Log::Clear();
}

TEST_F(PurchaserTest, RefusalsAndFailures) {
  Open();
  ShopProduct unknown = Product("coins_1");
  // The product is a copy, so the changed store id stays out of the list. No store product has
  // this id, and the call is refused at once with no sheet and no frames.
  unknown.iapStoreId = "ambrel.nowhere";
  EXPECT_FALSE(purchaser->BuyProductID(unknown, "main_shop"));
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::Failed);

  outcome = StandInStore::EOutcome::Cancel;
  int coins = Global().Coins();
  ASSERT_TRUE(purchaser->BuyProductID(Product("coins_1"), "main_shop")) << "an earlier refusal holds nothing";
  Frames();
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::Failed);
  EXPECT_EQ(Global().Coins(), coins);

  outcome = StandInStore::EOutcome::Hold;
  ASSERT_TRUE(purchaser->BuyProductID(Product("coins_1"), "main_shop"));
  Frames();
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::InProgress);
  // The held purchase is still open, so another is refused even for a different product. The
  // refusal also sets the status that both share to Failed.
  EXPECT_FALSE(purchaser->BuyProductID(Product("coin_jar"), "main_shop")) << "one purchase at a time";
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::Failed);
  EXPECT_TRUE(Purchases().empty());
}

TEST_F(PurchaserTest, ThePurchaseOfAClosedGameIsCreditedAtTheNextOpening) {
  Open();
  outcome = StandInStore::EOutcome::Hold;
  ASSERT_TRUE(purchaser->BuyProductID(Product("coin_jar"), "main_shop"));
  Frames();
  ASSERT_EQ(store->Unfinished().size(), 1u);

  // The game closes while the store still holds the jar; the next run has no purchase of it in progress.
  MakeStore();
  Global().ActivateMainOffer("coin_jar", 3600);
  // Six is set before the delivery so that the offer mark can be recognised below. The jar has no
  // resources, and buying it sets its type and this mark instead.
  Global().SetHourlyCoinsTakenCount(6);
  Open();
  EXPECT_EQ(Global().CoinJarType(), 1);
  EXPECT_EQ(Global().CoinJarOfferedAt(), 6);
  EXPECT_TRUE(LocalState::Instance().HasPlayerJustBoughtCoinJar);
  EXPECT_FALSE(Global().HasActiveMainOffer());
  EXPECT_TRUE(store->Unfinished().empty());
  ASSERT_EQ(Purchases().size(), 1u);
  // The delivery was not started by this purchaser, so it is credited and reported without moving
  // the status.
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::None) << "no purchase of this run was touched";

  // A second opening delivers nothing again.
  MakeStore();
  Open();
  EXPECT_EQ(Purchases().size(), 1u);
}

TEST_F(PurchaserTest, ARestoredPurchaseLeavesTheOneInProgress) {
  Open();
  outcome = StandInStore::EOutcome::Hold;
  ASSERT_TRUE(purchaser->BuyProductID(Product("coins_1"), "main_shop"));
  Frames();
  int coins = Global().Coins();
  // Called directly, as the store would for an old purchase. It is matched by store id, and as
  // ambrel.sp2 isn't the one being bought, it is credited as restored.
  EXPECT_EQ(purchaser->ProcessPurchase({"ambrel.sp2", "r-1"}), EProcessingResult::Complete);
  EXPECT_EQ(Global().Coins(), coins + 3000);
  EXPECT_EQ(purchaser->Status(), Purchaser::EPurchaseStatus::InProgress);
  auto lines = analytics->Queue();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("\"place\":\"restored\",\"extra_tag\":\"starter_pack_2\"") != std::string::npos;
  }));

  // An unknown product can't be credited, so it is left with the store and not completed.
  EXPECT_EQ(purchaser->ProcessPurchase({"ambrel.unknown", "r-2"}), EProcessingResult::Pending);
  EXPECT_EQ(purchaser->ProcessPurchase({"ambrel.coins1", "r-3"}), EProcessingResult::Complete);
  EXPECT_TRUE(purchaser->PurchaseSucceeded());
  // 3000 from the restored pack and 1200 from the awaited coins.
  EXPECT_EQ(Global().Coins(), coins + 4200);
}

TEST_F(PurchaserTest, AFailedInitialisationIsTriedAgainAtTheNextOpening) {
  store->initializeFails = true;
  Open();
  EXPECT_FALSE(purchaser->IsInitialized());
  store->initializeFails = false;
  int heard = 0;
  auto subscription = purchaser->OnInitizationSuccess().Subscribe([&] { ++heard; });
  // The same purchaser is opened again, so a failed attempt must not count as done or block the
  // next. The subscription came after the failure and hears the success once.
  Open();
  EXPECT_TRUE(purchaser->IsInitialized());
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace ambrel::test
