// The shop: loaded over the current screen, it shows the products on four pages that scroll sideways
// (special offers, bundles, coins, pet food), or only the active offer's card. A tap on a product starts
// a store purchase, a wait dialog stays until it ends, and the shop closes; after a success the opener
// hears of the bought product. Every card shows the store's price once the store knows it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/field_visitor.h"
#include "engine/ref.h"
#include "state/authored_records.h"
#include "state/init_options.h"

namespace ambrel {

class Purchaser;
class ScrollView;
class Shop;
class SlicedSprite;
class TextRenderer;

// One product's card.
class ShopProductPanel : public Component {
 public:
  static constexpr float kSpinnerSpeed = -180;  // degrees a second

  void SetProduct(const ShopProduct& product);
  void SetPriceIAP(const std::string& localizedPrice);
  const ShopProduct& Product() const { return product; }
  void BuyButton();

 protected:
  void Update(float dt) override;

 private:
  ShopProduct product;
  Object* spinner = nullptr;
  float rotation = 0;
};

// A buy button that holds a product of its own; nothing of the game hands it one yet.
class ShopBuyIapButton : public Component {
 public:
  void SetProduct(const ShopProduct& product);
  // A product bought with money waits for the store's price: no label, a spinner.
  void RefreshPrice();
  const ShopProduct& Product() const { return product; }

 private:
  ShopProduct product;
};

class Shop : public Component {
 public:
  static constexpr float kCardFade = 0.25f;
  // An offer shown alone stands larger than in the shop's row, so that its goods and type read at a glance.
  static constexpr float kLoneOfferScale = 1.3f;
  static constexpr float kLoneOfferTallScale = 1.3f;
  static constexpr float kLoneOfferLift = 0.5f;
  static constexpr float kTallScale = 1.2f;
  static constexpr float kOpening = 0.3f;
  static constexpr float kPageMove = 0.25f;
  static constexpr float kMarkerMove = 0.1f;
  static constexpr float kStoreWaitAfter = 3;
  static constexpr float kMoreShownBefore = 0.99f;  // of the row's scroll, beyond which its end is in view
  // World units: half a category button's room, so the row stays centred.
  static constexpr float kHeaderRowShift = 1.9f;
  static constexpr float kNoPetMarkerShift = 0.02f;
  static constexpr float kLiftOnOpen = 8;
  // Canvas units to a world unit.
  static constexpr float kCanvasUnit = 0.01f;
  // On screens wider than the scene the view reaches this far past each side, in canvas units, and
  // the pages start this far in.
  static constexpr float kWideSideOffset = 240;
  static constexpr float kWideLeftPadding = 100;
  // World units: the least room between two cards of the row.
  static constexpr float kMinCardGap = 0.2f;

  // How far a screen of that real scene width goes towards the widest fitting: 0 up to 16:9, 1 from
  // about 2.22 on.
  static float WideScreenFactor(float realSceneWidth);

  // The card templates, by the product they show.
  std::string coinsCard, bundleCard, specialOfferCard, starterOfferCard, coinJarOfferCard, foodCard;
  std::string dialogTemplate;
  Ref<Object> pagerRoot;
  Ref<ScrollView> scrollView;
  // Each category's plain button and its selected look.
  Ref<Object> specialOffersButton, specialOffersButtonSelected, bundlesButton, bundlesButtonSelected, coinsButton,
      coinsButtonSelected, foodButton, foodButtonSelected;
  Ref<Object> header;  // the selection marker

  void Fields(FieldVisitor& f) override;

  // The hand-over record for the next shop that opens; the openers go through the game's loading of
  // the shop, which stores it itself.
  static void InitWith(ShopInitOptions options);

  void SpecialOffersButton();
  void BundlesButton();
  void CoinsButton();
  void FoodButton();
  void ExitButton();
  void BuyButton(const ShopProduct& product);
  // Grants a product without a store purchase; nothing of the game binds it.
  void BuyPack(const std::string& packId);

  bool IsClosing() const { return isClosing; }
  const std::vector<Ref<ShopProductPanel>>& Panels() const { return productPanels; }

 protected:
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  enum class ECategory { SpecialOffers = 0, Bundles, Coins, Food };
  struct Category;

  Routine Open();
  Routine PurchaseWait(ShopProduct product);
  Routine StoreWait();
  Routine Close(std::optional<ShopProduct> bought);
  ShopProductPanel* CreateCard(const ShopProduct& product, Object& parent);
  void RefreshPrices();
  void Select(ECategory category);
  void ShowPage(ECategory category);
  void MoveMarkerUnder(ECategory category, float seconds);
  Object* Pair(ECategory category, int index) const;
  void ComputePages();
  float SlotWidth() const;
  float FullRowCellWidth() const;
  void ShowFades();
  void FitScreenWidth(float realSceneWidth);
  SlicedSprite* Frame() const;
  Object& WaitDialog(const std::string& textKey, std::shared_ptr<bool> cancelled);

  ShopInitOptions initOptions;
  Purchaser* purchaser = nullptr;
  std::vector<Ref<ShopProductPanel>> productPanels;
  std::vector<float> pages, pagesPercentage;
  bool specialOffersAvailable = false;
  bool premiumFoodAvailable = false;
  bool profileSyncNeeded = false;
  bool isClosing = false;
  bool pageMoving = false;
  float shownPosition = 0;  // the view's scroll position when last looked at
  int leftMargin = 0;       // canvas units before the first page
  float fittedWidth = 0;
  float fittedHeight = 0;
  float viewWidth = 0;           // the view's width in the scene, before any fitting
  float viewX = 0;               // and where it stands
  float frameWidth = 0;          // the frame's, and its close button's place, likewise
  std::array<float, 5> sideX{};  // where the objects that keep to the frame's sides stand, likewise
  ECategory selected = ECategory::Bundles;
  Subscription priceRefresh;
};

}  // namespace ambrel
