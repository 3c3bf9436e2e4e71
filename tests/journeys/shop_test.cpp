/*
 * Plays the shop through the running game: the tests tap, drag and press keys by object path, let
 * game time pass, then read the screen, the player's profile, the store and the server behind
 * them. OpenShop leads from the start-up screen to a settled shop, and most tests begin there; the
 * ones over the house or a level load the scene from where they stand. Quit and Launch restart the
 * game to change the screen's width or to cut a purchase short. Purchases are judged by the coins
 * in the profile, read before the tap and again after delivery.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/counters.h"
#include "app/ui_font.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/scroll_view.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "game/application.h"
#include "journey.h"
#include "platform/stand_in/game_server.h"
#include "platform/stand_in/store.h"
#include "rewards/coin_counter.h"
#include "services/purchaser.h"
#include "state/game.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

class ShopJourney : public Journey {
 protected:
  // Returns void because the ASSERT macros need it. The scene is loaded directly, not through a
  // button, so that a test can pass its own options.
  void OpenShop(ShopInitOptions options = {}) {
    // The start-up screen comes in two forms: one asks for consent first, the other shows the play
    // button at once, as after a relaunch. Waiting for either lets one helper serve both.
    ASSERT_TRUE(game->WaitFor([&] { return Shows("button_agree_and_play") || Shows("connect_group/play_btn"); }, 5));
    if (Shows("button_agree_and_play")) Tap("button_agree_and_play");
    ASSERT_TRUE(game->Until("connect_group/play_btn", 5));
    Game::LoadShopScene(std::move(options));
    ASSERT_TRUE(game->Until("shop/root/exit", 5));
    // The exit button is found as soon as the scene is up; the half second lets the shop settle
    // before positions are read or cards tapped.
    game->Wait(0.5);
  }
  // Asks the list of loaded scenes, not the screen, so it stays true until the scene has really
  // gone. That is why the tests let time pass between the closing key and this check.
  bool ShopOpen() const {
    auto scenes = game->Scenes();
    return std::find(scenes.begin(), scenes.end(), "shop") != scenes.end();
  }
  // Takes the expected amount from the product table, so a changed pack size needs no change here.
  // Both lists must have an entry, since front() on an empty one is undefined.
  int CoinsOfFirstCoinPack() const {
    return ShopProducts::LoadProducts("coins").front().Resources().front().Quantity();
  }
  // Without a table there is no probe, so the null check comes first and the answer is simply
  // false.
  bool TableReady() const { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }
  // Compares whole texts: "$2.99" does not match a label that has anything more in it.
  bool ShowsText(const std::string& text) const {
    for (auto& t : game->Texts())
      if (t.text == text) return true;
    return false;
  }
};

TEST_F(ShopJourney, ShowsPricesScrollsByCategoryAndClosesWithTheBackKey) {
  OpenShop();
  EXPECT_TRUE(ShowsText("$2.99")) << "the store's price of the first bundle";
  EXPECT_TRUE(Shows("header_buttons/bundles_selected"));
  EXPECT_FALSE(Shows("header_buttons/special_offers_btn")) << "no offer is active";

  Object* firstCoins = game->FindActive("coins/card_coins(Clone)");
  ASSERT_NE(firstCoins, nullptr);
  // The row moves left to bring a later category into view, so the same card must end up at a
  // smaller x, here by more than 5 units.
  float before = Harness::CentreOf(*firstCoins).x;
  Tap("header_buttons/coins_btn");
  game->Wait(0.5);
  EXPECT_TRUE(Shows("header_buttons/coins_selected"));
  EXPECT_LT(Harness::CentreOf(*firstCoins).x, before - 5) << "the coins page came into view";

  game->Key("back");
  game->Wait(1);
  EXPECT_FALSE(ShopOpen());
}

// The last category, however short, comes to the front under its button: its cards together in the
// middle of the view, and no card of the page before it left in view.
TEST_F(ShopJourney, ThePetFoodTabBringsItsOwnCardsToTheFront) {
  ASSERT_TRUE(game->WaitFor([&] { return Shows("button_agree_and_play") || Shows("connect_group/play_btn"); }, 5));
  // The dog goes into the profile before the shop loads. OpenShop waits for the start-up screen
  // again, which passes at once because nothing has been tapped yet.
  Player::State().Pets().AddPet(EPet::Dog);
  Player::State().Pets().SelectPet(Pet::ToName(EPet::Dog));
  OpenShop();
  Tap("header_buttons/food_btn");
  game->Wait(1);
  EXPECT_TRUE(Shows("header_buttons/food_selected"));
  Object* viewObject = game->FindActive("shop/root/scroll_view");
  ASSERT_NE(viewObject, nullptr);
  float middle = viewObject->transform().WorldPosition().x;
  // The view's size is in its own units; the world scale turns it into the units of WorldPosition,
  // and half of it leads from the middle to the left edge.
  float left = middle - viewObject->Get<ScrollView>()->size.x * viewObject->transform().LossyScale().x / 2;
  Object* food = game->FindActive("scroll_view/content/premium_food");
  ASSERT_NE(food, nullptr);
  ASSERT_EQ(food->ChildCount(), 3);
  float first = Harness::CentreOf(food->Child(0)).x, last = Harness::CentreOf(food->Child(2)).x;
  // With three cards, the mean of the first and the last centre is the middle of the group. The
  // equal pitch checked next then puts the second card there too.
  EXPECT_NEAR((first + last) / 2, middle, 0.05f) << "the pet-food cards stand in the middle of the view";
  float pitch = Harness::CentreOf(food->Child(1)).x - first;
  EXPECT_NEAR(last - Harness::CentreOf(food->Child(1)).x, pitch, 0.01f) << "evenly spaced";
  EXPECT_LT(pitch, 4.5f) << "with no hole between them";
  Object* coins = game->FindActive("scroll_view/content/coins");
  ASSERT_NE(coins, nullptr);
  for (int i = 0; i < coins->ChildCount(); ++i)
    EXPECT_LT(Harness::CentreOf(coins->Child(i)).x, left) << "a coin pack is still in view";
}

// At every shape a category's button brings whole cards into view, the next one starting where the view
// ends, and the row's ends stay clean; a row stopped by hand mid-card fades where the card runs on.
TEST_F(ShopJourney, EachCategoryShowsWholeCardsAndTheRowFadesOnlyWhereACardRunsOn) {
  // The wide-screen test below calls 2160 an aspect of 2, which makes the height 1080, so these
  // widths are aspects of 4:3, 16:9 and 7:3.
  for (int width : {1440, 1920, 2520}) {
    // The width is read at launch, so the running game has to end before the new value can count.
    Quit();
    launch.width = width;
    Launch();
    ASSERT_TRUE(game->WaitFor([&] { return Shows("button_agree_and_play") || Shows("connect_group/play_btn"); }, 5));
    Player::State().Pets().AddPet(EPet::Dog);
    Player::State().Pets().SelectPet(Pet::ToName(EPet::Dog));
    OpenShop();
    Object* viewObject = game->FindActive("shop/root/scroll_view");
    ASSERT_NE(viewObject, nullptr);
    const Transform& at = viewObject->transform();
    float half = viewObject->Get<ScrollView>()->size.x * at.LossyScale().x / 2;
    float left = at.WorldPosition().x - half, right = at.WorldPosition().x + half;
    // How many cards run past an edge of the view.
    auto cut = [&] {
      int count = 0;
      for (const char* name : {"special_offers", "bundles", "coins", "premium_food"}) {
        Object* page = game->FindActive(std::string("scroll_view/content/") + name);
        // A category that is not on offer has no active page, such as the special offers while
        // none is running.
        if (!page) continue;
        float cardHalf = page->Get<Layout>()->cellSize.x * page->transform().LossyScale().x / 2;
        for (int i = 0; i < page->ChildCount(); ++i) {
          float x = page->Child(i).transform().WorldPosition().x;
          // Each comparison adds 0 or 1. A card counts when it reaches more than 0.02 past both
          // sides of an edge: with the edge at 5 and a half width of 1, a card at 4 ends on the
          // edge and adds 0, while one at 4.5 spans 3.5 to 5.5 and adds 1.
          for (float edge : {left, right}) count += x - cardHalf < edge - 0.02f && x + cardHalf > edge + 0.02f;
        }
      }
      return count;
    };
    // The bundles come last because the shop opens on them: tapped first, their button would move
    // nothing. It also leaves the row at the bundles for the drag that follows.
    for (const char* tab : {"coins_btn", "food_btn", "bundles_btn"}) {
      Tap(std::string("header_buttons/") + tab);
      game->Wait(1);
      EXPECT_EQ(cut(), 0) << width << " " << tab;
      EXPECT_FALSE(Shows("root/fade_left")) << width << " " << tab;
      EXPECT_FALSE(Shows("root/fade_right")) << width << " " << tab;
    }
    // A slow pull of 1.5 units in 0.6 seconds, or 2.5 units a second, to stop the row inside a
    // card. The flick in the glide test covers 5 units in 0.05 seconds, 100 a second.
    game->Drag({4, -1}, {2.5f, -1}, 0.6);
    game->Wait(0.05);
    EXPECT_GT(cut(), 0) << width;
    EXPECT_TRUE(Shows("root/fade_left") || Shows("root/fade_right")) << width;
  }
}

// A short flick hands the pages on to their glide; where the glide stops decides the category.
TEST_F(ShopJourney, TheGlideAfterAFlickSelectsTheCategoryItStopsAt) {
  OpenShop();
  Object* content = game->FindActive("shop/root/scroll_view/content");
  ASSERT_NE(content, nullptr);
  game->Drag({6, -1}, {1, -1}, 0.05);
  game->Wait(0.1);
  // Read after the finger has lifted, so the 10 units asked for below are the glide's alone and do
  // not include the 5 of the drag.
  float released = content->transform().WorldPosition().x;
  EXPECT_TRUE(Shows("header_buttons/bundles_selected")) << "the flick itself stays on the bundles";
  game->Wait(3);
  EXPECT_LT(content->transform().WorldPosition().x, released - 10) << "the pages glided on";
  EXPECT_TRUE(Shows("header_buttons/coins_selected"));
}

// Each bundle's goods stand inside its card and none over another, on a line of their own or two to
// a line, and even the largest amount of coins is written at full size.
TEST_F(ShopJourney, EveryBundlesGoodsStandApartInsideItsCard) {
  OpenShop();
  Object* page = game->FindActive("scroll_view/content/bundles");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->ChildCount(), 6);
  // The world extent of one row of goods, from the left side of its icon to the right side of the
  // pill with the amount; y tells which line it stands on.
  struct Span {
    float left, right, y;
  };
  // A mirrored sprite has a negative scale; without the absolute value its half width would be
  // negative and its sides would change places. A width of 2 at scale -0.5 gives 0.5.
  auto halfWidth = [](const Object& o, float width) { return width * std::abs(o.transform().LossyScale().x) / 2; };
  for (int c = 0; c < page->ChildCount(); ++c) {
    Object& card = page->Child(c);
    Object* frame = card.Find("frame");
    float frameX = frame->transform().WorldPosition().x;
    float frameHalf = halfWidth(*frame, frame->Get<SlicedSprite>()->size.x);
    std::vector<Span> goods;
    Object* content = card.Find("content");
    for (int i = 0; i < content->ChildCount(); ++i) {
      Object& row = content->Child(i);
      // A hidden row is not drawn, so its position must not count as an overlap.
      if (!row.ActiveSelf()) continue;
      Object* icon = row.Find("icon");
      Object* pill = row.Find("bkg");
      goods.push_back({icon->transform().WorldPosition().x - halfWidth(*icon, icon->Get<SpriteRenderer>()->size.x),
                       pill->transform().WorldPosition().x + halfWidth(*pill, pill->Get<SlicedSprite>()->size.x),
                       row.transform().WorldPosition().y});
      auto* amount = row.Find("bkg/quantity")->Get<TextRenderer>();
      // The laid-out size equals the text's own size only when the text was not shrunk to fit its
      // pill.
      EXPECT_FLOAT_EQ(amount->Layout(*UiFont::Get()).size, amount->size) << card.Name() << " " << row.Name();
    }
    // Also keeps the loops below from passing on an empty list.
    ASSERT_GE(goods.size(), 3u);
    for (std::size_t i = 0; i < goods.size(); ++i) {
      EXPECT_GE(goods[i].left, frameX - frameHalf) << "bundle " << c + 1 << ", goods " << i;
      EXPECT_LE(goods[i].right, frameX + frameHalf) << "bundle " << c + 1 << ", goods " << i;
      // Starting at i + 1 compares each pair once. Rows 0.3 or more apart in height are on
      // different lines and may share the same x. On one line, touching is allowed: 1 to 3 beside
      // 3 to 5 passes, 1 to 3.1 beside 3 to 5 fails.
      for (std::size_t j = i + 1; j < goods.size(); ++j)
        if (std::abs(goods[i].y - goods[j].y) < 0.3f)
          EXPECT_TRUE(goods[i].right <= goods[j].left || goods[j].right <= goods[i].left)
              << "bundle " << c + 1 << ": goods " << i << " and " << j << " overlap";
    }
  }
}

TEST_F(ShopJourney, ACancelledPaymentClosesTheShopAndCreditsNothing) {
  OpenShop();
  int coins = Player::State().Global().Coins();
  Tap("coins/card_coins(Clone)/button");
  ASSERT_TRUE(game->Until("test_purchase_sheet(Clone)/root/cancel", 2));
  // Pictures are saved only when this variable is set; its value is the folder they go to. The
  // checks do not depend on it.
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/svc_sheet.png");
  // A single back key is enough: it cancels the sheet, and the shop then closes without another.
  game->Key("back");
  game->Wait(2);
  EXPECT_FALSE(ShopOpen());
  EXPECT_EQ(Player::State().Global().Coins(), coins);
}

TEST_F(ShopJourney, APurchaseIsCreditedOnceReportedAndSynced) {
  OpenShop();
  int coins = Player::State().Global().Coins();
  Tap("bundles/card_bundle(Clone)/button");
  ASSERT_TRUE(game->Until("test_purchase_sheet(Clone)/root/deliver", 2)) << "our store says it is a test";
  EXPECT_TRUE(ShowsText("Test purchase: no money is taken."));
  EXPECT_EQ(TextAt("test_purchase_sheet(Clone)/root/title/label"), "Little helper") << "named as the shop names it";
  EXPECT_EQ(TextAt("test_purchase_sheet(Clone)/root/price"), "$2.99");
  Object* pictures = game->FindActive("test_purchase_sheet(Clone)/root/picture");
  ASSERT_NE(pictures, nullptr);
  // Active and named standard_bundle_1 must agree for every child, so both a missing picture and
  // an extra one fail.
  for (int i = 0; i < pictures->ChildCount(); ++i)
    EXPECT_EQ(pictures->Child(i).ActiveSelf(), pictures->Child(i).Name() == "standard_bundle_1")
        << pictures->Child(i).Name() << ": the sheet shows the bundle's own picture, and no other";
  EXPECT_TRUE(Shows("wait_dialog(Clone)/root/button_cancel"));
  Tap("test_purchase_sheet(Clone)/root/deliver");
  game->Wait(2);
  EXPECT_FALSE(ShopOpen()) << "the shop closes after the purchase";
  // The first bundle holds 10000 coins.
  EXPECT_EQ(Player::State().Global().Coins(), coins + 10000);
  EXPECT_EQ(HandOver::Instance().pendingCoins, 0) << "no opener shows it, so nothing waits to fly";
  // Gives the report and the profile's sync time to reach the server before its records are read.
  game->Wait(1);
  GameServer& server = game->app().StandInServer()->Server();
  const auto& received = server.Received();
  EXPECT_EQ(std::count(received.begin(), received.end(), "iap_purchase"), 1) << "reported once";
  EXPECT_EQ(server.SnapshotOf(Player::State().Guid()), Player::State().SyncSnapshotId());
  // Looks for the amount in the server's profile text, written without a space after the colon:
  // from 500 coins the text sought is "coins":10500.
  EXPECT_NE(server.ProfileOf(Player::State().Guid()).find("\"coins\":" + std::to_string(coins + 10000)),
            std::string::npos);
}

TEST_F(ShopJourney, WithTheStoreDownTheCardsSpinAndTheWaitIsExplained) {
  // Set before the shop opens, so that the shop meets the failing store from its first moment.
  game->app().store().initializeFails = true;
  OpenShop();
  EXPECT_TRUE(Shows("bundles/card_bundle(Clone)/button/spinner"));
  // The dialog must not come up at once, only after the shop has waited for a while; the spinners
  // cover the time before.
  EXPECT_FALSE(Shows("wait_dialog(Clone)"));
  game->Wait(3);
  ASSERT_TRUE(Shows("wait_dialog(Clone)/root/button_cancel"));
  EXPECT_TRUE(ShowsText("Waiting for the app store. Please check that you are logged in."));
  game->Key("back");
  game->Wait(1);
  EXPECT_FALSE(ShopOpen());
  EXPECT_TRUE(game->Until("connect_group/play_btn", 1)) << "the screen beneath still works";
}

TEST_F(ShopJourney, TheActiveOfferLeadsTheShopAndCanStandAlone) {
  // The offer has to be active before the shop loads, since the shop then opens on it and not on
  // the bundles.
  Player::State().Global().ActivateMainOffer("starter_pack_1", 86400);
  OpenShop();
  EXPECT_TRUE(Shows("header_buttons/special_offers_selected"));
  EXPECT_TRUE(Shows("special_offers/card_starter_offer(Clone)/discount/label"));
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/svc_offer.png");
  game->Key("back");
  game->Wait(1);

  ShopInitOptions alone;
  alone.showOnlySpecialOffer = true;
  // OpenShop cannot be used here: it waits for shop/root/exit, and with this option shop/root is
  // not shown. The card brings its own exit button.
  Game::LoadShopScene(alone);
  ASSERT_TRUE(game->Until("card_starter_offer(Clone)/exit_button", 3));
  game->Wait(0.5);
  EXPECT_FALSE(Shows("shop/root"));
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/svc_offer_alone.png");
  Tap("card_starter_offer(Clone)/exit_button");
  game->Wait(1);
  EXPECT_FALSE(ShopOpen());
}

TEST_F(ShopJourney, APurchaseInterruptedByQuittingIsCreditedAtTheNextShopOpening) {
  OpenShop();
  int coins = Player::State().Global().Coins();
  Tap("coins/card_coins(Clone)/button");
  // Holding leaves the purchase open in the store, neither delivered nor cancelled, which is the
  // state that quitting must not lose.
  Tap("test_purchase_sheet(Clone)/root/hold");
  game->Wait(1);
  EXPECT_TRUE(Shows("wait_dialog(Clone)/root/button_cancel")) << "the store has not delivered yet";
  Quit();

  Launch();
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  EXPECT_EQ(Player::State().Global().Coins(), coins) << "the store is first asked when the shop opens";
  OpenShop();
  EXPECT_EQ(Player::State().Global().Coins(), coins + CoinsOfFirstCoinPack());
  EXPECT_EQ(HandOver::Instance().pendingCoins, 0);
  // Once answered, the purchase is no longer unfinished, so the second opening below has nothing
  // left to credit.
  EXPECT_TRUE(game->app().store().Unfinished().empty()) << "answered as complete";
  game->Key("back");
  game->Wait(1);
  OpenShop();
  EXPECT_EQ(Player::State().Global().Coins(), coins + CoinsOfFirstCoinPack()) << "credited once";
}

// The house, the level's pause menu and its coin counter open the shop; it scrolls under a finger and
// selects the category in view, and its back key leaves the menu beneath it open. Only the level's own
// opener reveals a purchase.
TEST_F(ShopJourney, OverTheHouseTheLevelAndItsPauseMenu) {
  ArriveAtHouse({{"levelsCompleted", 3}});
  // No lesson holds the level's buttons.
  for (int t = 1; t <= static_cast<int>(ETutorial::Pet_2); ++t)
    Player::State().CompleteTutorial(static_cast<ETutorial>(t));
  // OpenShop starts from the start-up screen, which is already behind us here, so the scene is
  // loaded straight over the house.
  Game::LoadShopScene({});
  ASSERT_TRUE(game->Until("shop/root/exit", 5));
  game->Wait(0.5);
  Object* content = game->FindActive("shop/root/scroll_view/content");
  ASSERT_NE(content, nullptr);
  float before = content->transform().WorldPosition().x;
  // Two drags of 14 units pull the row up to 28 units, enough to pass the 20 required below.
  for (int drags = 0; drags < 2; ++drags) {
    game->Drag({7, -1}, {-7, -1}, 0.3);
    game->Wait(0.3);
  }
  EXPECT_LT(content->transform().WorldPosition().x, before - 20);
  EXPECT_TRUE(Shows("header_buttons/coins_selected")) << "the coins page came into view";
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_over_house.png");
  Tap("shop/root/exit");
  game->Wait(1);
  EXPECT_FALSE(ShopOpen());

  Tap("rooms/play_btn");
  game->Wait(1);
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor([&] { return TableReady(); }, 10));
  game->Wait(2);  // the deal settles
  Tap("pause_button");
  Tap("pause_menu/root/shop");
  ASSERT_TRUE(game->Until("shop/root/exit", 5));
  game->Wait(0.5);
  EXPECT_TRUE(ShowsText("$2.99"));
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_over_pause.png");
  game->Key("back");
  game->Wait(1);
  EXPECT_FALSE(ShopOpen());
  // One back key closes one layer: the shop goes, while the pause menu still waits for its own
  // button.
  EXPECT_TRUE(Shows("pause_menu/root/resume"));
  Tap("pause_menu/root/resume");
  game->Wait(1);
  EXPECT_TRUE(TableReady());

  // Bought from the level's coin counter, the coins are revealed over the table and flown home.
  int coins = Player::State().Global().Coins();
  Tap("coins_counter/plus_btn");
  ASSERT_TRUE(game->Until("shop/root/exit", 5));
  game->Wait(0.5);
  Tap("coins/card_coins(Clone)/button");
  Tap("test_purchase_sheet(Clone)/root/deliver");
  ASSERT_TRUE(game->Until("inventory/window_base/root/collect_button", 10)) << "the purchase is revealed";
  EXPECT_FALSE(ShopOpen());
  // The coins are in the profile before the collect button is tapped; collecting only shows them.
  EXPECT_EQ(Player::State().Global().Coins(), coins + CoinsOfFirstCoinPack());
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_level_reveal.png");
  Tap("inventory/window_base/root/collect_button");
  ASSERT_TRUE(game->WaitFor([&] { return TableReady(); }, 10));
  game->Wait(2);
  auto* counter = game->FindActive("$top_coins_panel/coins_counter")->Get<CoinCounter>();
  // Compares the number on the counter, not just the profile, after the wait has let the flown
  // coins arrive.
  EXPECT_EQ(static_cast<int>(counter->Number().DisplayedValue()), Player::State().Global().Coins());
}

// While our store's sheet is up, every tap goes to the sheet: no card of the shop's row, on the screen or
// scrolled beyond its edge, is within reach, and a tap on one changes nothing; the coins counted are those
// of the one purchase.
TEST_F(ShopJourney, ThePurchaseSheetTakesEveryTap) {
  launch.seed = 3;
  Launch();
  ArriveAtHouse({{"levelsCompleted", 3}});
  int coins = Player::State().Global().Coins();
  ASSERT_TRUE(game->Until("$top_coins_panel/counter_root/plus_btn", 15));
  Tap("$top_coins_panel/counter_root/plus_btn");
  ASSERT_TRUE(game->Until("shop/root/exit", 5));
  game->Wait(0.5);
  Tap("coins/card_coins(Clone)/button");
  ASSERT_TRUE(game->Until("test_purchase_sheet(Clone)/root/deliver", 2));
  game->Wait(0.5);
  for (const ScreenButton& b : game->Buttons())
    EXPECT_NE(b.path.find("test_purchase_sheet(Clone)"), std::string::npos)
        << b.path << " is reachable under the sheet";
  for (const char* card : {"coins/card_coins(Clone)/button", "bundles/card_bundle(Clone)/button"}) {
    game->Tap(card);
    game->Wait(0.3);
    ASSERT_TRUE(Shows("test_purchase_sheet(Clone)/root/deliver")) << "a tap on " << card << " closed the sheet";
  }
  // The taps on the cards have neither ended the purchase nor replaced it.
  EXPECT_EQ(Purchaser::Find()->Status(), Purchaser::EPurchaseStatus::InProgress);
  Tap("test_purchase_sheet(Clone)/root/deliver");
  ASSERT_TRUE(game->WaitFor([&] { return !ShopOpen(); }, 10));
  game->Wait(3);
  // A second purchase started by the taps would show here as more than one pack.
  EXPECT_EQ(Player::State().Global().Coins(), coins + CoinsOfFirstCoinPack());
}

// On a screen of aspect 2 the view reaches 120 canvas units further out on each side and the row
// starts 50 in; the frame and its close button move out with it, and the wide view still scrolls its
// whole row.
TEST_F(ShopJourney, OnAWideScreenTheViewReachesFurtherOut) {
  OpenShop();
  auto* view = game->FindActive("shop/root/scroll_view")->Get<ScrollView>();
  // These values are copied at the default width because the objects they come from end with Quit;
  // after the relaunch each object is looked up again.
  float authored = view->size.x;
  float authoredX = view->object().transform().LocalPosition().x;
  float frame = game->FindActive("shop/root/bkg")->Get<SlicedSprite>()->size.x;
  float exit = game->FindActive("shop/root/exit")->transform().LocalPosition().x;
  Quit();
  launch.width = 2160;
  Launch();
  OpenShop();
  view = game->FindActive("shop/root/scroll_view")->Get<ScrollView>();
  // The strip before the row's start is left out of the view, so that no card of the page before shows there.
  EXPECT_NEAR(view->size.x, authored + 2.4f - 0.5f, 1e-4f);
  // In world units the 120 are 1.2 and the 50 are 0.5. The right side moves out by 1.2, the left
  // by 1.2 - 0.5 = 0.7, so the width grows by 1.9 and the centre moves right by (1.2 - 0.7) / 2 =
  // 0.25.
  EXPECT_NEAR(view->object().transform().LocalPosition().x, authoredX + 0.25f, 1e-4f);
  // The frame loses no strip at the row's start, so it grows by the full 1.2 on both sides.
  EXPECT_NEAR(game->FindActive("shop/root/bkg")->Get<SlicedSprite>()->size.x, frame + 2.4f, 1e-4f);
  EXPECT_NEAR(game->FindActive("shop/root/exit")->transform().LocalPosition().x, exit + 1.2f, 1e-4f);
  Tap("header_buttons/coins_btn");
  game->Wait(0.5);
  EXPECT_TRUE(Shows("header_buttons/coins_selected"));
}

}  // namespace
}  // namespace ambrel
