#include "services/shop.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "app/button_standard.h"
#include "app/camera_aspect.h"
#include "app/small_visuals.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "services/player_sync.h"
#include "services/purchaser.h"
#include "services/shop_crediting.h"
#include "services/shop_labels.h"
#include "state/feature_states.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/strings.h"

namespace ambrel {
namespace {

constexpr const char* kShopName = "main_shop";
constexpr const char* kPageNames[] = {"special_offers", "bundles", "coins", "premium_food"};
// What keeps to a side of the frame as it widens or narrows (1 the right, -1 the left): the close button
// and the chevron that says the row goes on.
constexpr std::pair<const char*, float> kFrameSides[] = {{"root/exit", 1}, {"root/more", 1}};
// The row's fading ends, each at its edge of the view, and shown only while a card runs past that edge.
constexpr const char* kFadeLeft = "root/fade_left";
constexpr const char* kFadeRight = "root/fade_right";

Tweens& TweenPool() { return Engine::Current().tweens(); }

void SetShown(Object* object, bool on) {
  if (object) object->SetActive(on);
}

void ShowResourceRows(Object& card, const ShopProduct& product) {
  for (const Resource& item : product.Resources()) {
    Object* row = card.Find("content/" + item.Name());
    if (!row) {
      Log::Warning("Shop: card of {} has no row for {}", product.ProductId(), item.Name());
      continue;
    }
    row->SetActive(true);
    SetLabelText(row->Find("bkg/quantity"), std::to_string(item.Quantity()));
  }
}

// A bundle card's goods, and the starter pack's: the coins alone and centred on the first line, with room for a
// long amount, and the rest two to a line below it, centred too, so that none reaches the card's frame.
void LayOutBundleGoods(Object& card) {
  constexpr float kCoinsX = -0.27f, kGoodsY = -0.72f, kLineHeight = 0.58f, kGoodsSpacing = 1.44f;
  Object* content = card.Find("content");
  if (!content) return;
  Object* coins = content->Find("coins");
  auto place = [](Object& o, float x, std::optional<float> y = std::nullopt) {
    glm::vec3 p = o.transform().LocalPosition();
    o.transform().SetLocalPosition({x, y.value_or(p.y), p.z});
  };
  if (coins) place(*coins, kCoinsX);
  std::vector<Object*> goods;
  for (int i = 0; i < content->ChildCount(); ++i) {
    Object& row = content->Child(i);
    if (row.ActiveSelf() && &row != coins) goods.push_back(&row);
  }
  for (std::size_t i = 0; i < goods.size(); ++i) {
    std::size_t line = i / 2, onLine = std::min<std::size_t>(2, goods.size() - line * 2);
    float x = onLine == 1 ? 0 : (i % 2 == 0 ? -kGoodsSpacing / 2 : kGoodsSpacing / 2);
    place(*goods[i], x, kGoodsY - static_cast<float>(line) * kLineHeight);
  }
}

bool PetSelected() { return !Player::State().Pets().SelectedPetId().empty(); }

}  // namespace

void ShopProductPanel::SetProduct(const ShopProduct& p) {
  product = p;
  spinner = object().Find("button/spinner");
  SetLabelText(object().Find("button/price"), "");
  SetShown(spinner, true);
}

void ShopProductPanel::SetPriceIAP(const std::string& localizedPrice) {
  SetLabelText(object().Find("button/price"), localizedPrice);
  SetShown(spinner, false);
}

void ShopProductPanel::BuyButton() {
  for (Object* o = &object(); o; o = o->Parent())
    if (auto* shop = o->Get<Shop>()) return shop->BuyButton(product);
  if (Scene* scene = Engine::Current().scenes().Find(SceneName::Shop))
    if (auto* shop = scene->FindComponent<Shop>()) shop->BuyButton(product);
}

void ShopProductPanel::Update(float dt) {
  if (spinner && spinner->ActiveSelf()) {
    rotation += kSpinnerSpeed * dt;
    spinner->transform().SetLocalEulerAngles({0, 0, rotation});
  }
  // The offer cards count down to their offer's deadline.
  if (Object* countdown = object().Find("countdown/label")) {
    const GlobalState& global = Player::State().Global();
    DateTime deadline =
        product.subcategory == "event" ? global.ActiveEventOfferDeadline() : global.ActiveMainOfferDeadline();
    int left = std::max(0, Helpers::UnixTimeStampFromDate(deadline) - Helpers::Now());
    SetLabelText(countdown, Helpers::TimeSpanToString(left));
  }
}

void ShopBuyIapButton::SetProduct(const ShopProduct& p) {
  product = p;
  RefreshPrice();
}

void ShopBuyIapButton::RefreshPrice() {
  if (!product.PaidWithRealCurrency()) return;
  SetLabelText(object().Find("label"), "");
  SetShown(object().Find("spinner"), true);
}

float Shop::WideScreenFactor(float realSceneWidth) {
  return std::clamp((realSceneWidth / CameraAspect::SceneWidth - 1) * 4, 0.0f, 1.0f);
}

void Shop::Fields(FieldVisitor& f) {
  f("coinsCard", coinsCard);
  f("bundleCard", bundleCard);
  f("specialOfferCard", specialOfferCard);
  f("starterOfferCard", starterOfferCard);
  f("coinJarOfferCard", coinJarOfferCard);
  f("foodCard", foodCard);
  f("dialogTemplate", dialogTemplate);
  f("pagerRoot", pagerRoot);
  f("scrollView", scrollView);
  f("specialOffersButton", specialOffersButton);
  f("specialOffersButtonSelected", specialOffersButtonSelected);
  f("bundlesButton", bundlesButton);
  f("bundlesButtonSelected", bundlesButtonSelected);
  f("coinsButton", coinsButton);
  f("coinsButtonSelected", coinsButtonSelected);
  f("foodButton", foodButton);
  f("foodButtonSelected", foodButtonSelected);
  f("header", header);
}

void Shop::InitWith(ShopInitOptions options) { HandOver::Instance().shop = std::move(options); }

void Shop::Start() {
  if (scrollView) {
    viewWidth = scrollView.Get()->size.x;
    viewX = scrollView.Get()->object().transform().LocalPosition().x;
  }
  if (auto* frame = Frame()) frameWidth = frame->size.x;
  for (std::size_t i = 0; i < std::size(kFrameSides); ++i)
    if (Object* o = object().Find(kFrameSides[i].first)) sideX[i] = o->transform().LocalPosition().x;
  FitScreenWidth(CameraAspect::RealSceneWidthNow());
  StartRoutine(Open());
}

SlicedSprite* Shop::Frame() const {
  Object* frame = object().Find("root/bkg");
  return frame ? frame->Get<SlicedSprite>() : nullptr;
}

// The view widens to the screen's edges, and the pages keep clear of a rounded corner: the row starts
// `leftMargin` in, and the strip before it shows nothing of the page before. The frame and its close
// button widen with it, so that no card runs past the frame. On a screen as tall as 4:3 the shop is
// drawn bigger, and narrows by as much to keep within the screen's width.
void Shop::FitScreenWidth(float realSceneWidth) {
  fittedWidth = realSceneWidth;
  fittedHeight = CameraAspect::VisibleSceneHeightNow();
  float f = WideScreenFactor(realSceneWidth);
  float tall = TallLayout::ScaleNow(kTallScale);
  if (Object* root = object().Find("root")) root->transform().SetLocalScale({tall, tall, 1});
  float grow = 2 * kWideSideOffset * f * kCanvasUnit - CameraAspect::SceneWidth * (1 - 1 / tall);
  leftMargin = static_cast<int>(kWideLeftPadding * f);
  float margin = static_cast<float>(leftMargin) * kCanvasUnit;
  if (ScrollView* view = scrollView.Get()) {
    view->size.x = viewWidth + grow - margin;
    Transform& at = view->object().transform();
    glm::vec3 p = at.LocalPosition();
    at.SetLocalPosition({viewX + margin / 2, p.y, p.z});
    if (auto* mask = view->object().Get<Mask>()) mask->size = view->size;
    for (auto [path, side] : {std::pair{kFadeLeft, -1.0f}, std::pair{kFadeRight, 1.0f}})
      if (Object* fade = object().Find(path)) {
        glm::vec3 q = fade->transform().LocalPosition();
        float half = fade->Get<SpriteRenderer>() ? fade->Get<SpriteRenderer>()->size.x / 2 : 0;
        fade->transform().SetLocalPosition({viewX + margin / 2 + side * (view->size.x / 2 - half), q.y, q.z});
      }
  }
  if (auto* frame = Frame(); frame && frameWidth > 0) frame->size.x = frameWidth + grow;
  for (std::size_t i = 0; i < std::size(kFrameSides); ++i)
    if (Object* o = object().Find(kFrameSides[i].first)) {
      glm::vec3 at = o->transform().LocalPosition();
      o->transform().SetLocalPosition({sideX[i] + kFrameSides[i].second * grow / 2, at.y, at.z});
    }
  if (!pages.empty()) ComputePages();
}

void Shop::OnDestroy() { priceRefresh.Reset(); }

Routine Shop::Open() {
  HandOver& handOver = HandOver::Instance();
  initOptions = handOver.shop.value_or(ShopInitOptions{});
  handOver.shop.reset();
  purchaser = Purchaser::Find();
  if (purchaser) purchaser->InitSetup();
  auto offers = ShopProducts::LoadProducts("special_offers");
  auto bundles = ShopProducts::LoadProducts("standard_bundles");
  auto coins = ShopProducts::LoadProducts("coins");
  auto food = ShopProducts::LoadProducts("premium_food");
  const GlobalState& global = Player::State().Global();
  auto isActiveOffer = [&](const ShopProduct& p) {
    return (global.HasActiveMainOffer() && p.ProductId() == global.ActiveMainOfferName()) ||
           (global.HasActiveEventOffer() && p.ProductId() == global.ActiveEventOfferName());
  };
  Object* root = object().Find("root");

  if (initOptions.showOnlySpecialOffer) {
    SetShown(root, false);
    for (const ShopProduct& offer : offers) {
      if (!isActiveOffer(offer)) continue;
      ShopProductPanel* card = CreateCard(offer, object());
      if (!card) continue;
      Object& cardObject = card->object();
      // A little above the middle, so that its price stands clear of the play button beneath.
      cardObject.transform().SetLocalPosition({0, kLoneOfferLift, 0});
      cardObject.transform().SetLocalScale({0, 0, 0});
      // A quarter bigger again on a 4:3 screen, which shows more of the scene in the same pixels.
      float scale = kLoneOfferScale * TallLayout::ScaleNow(kLoneOfferTallScale);
      TweenPool().Scale(cardObject, {scale, scale, 1}, kCardFade);
      Object* exit = cardObject.Find("exit_button");
      SetShown(exit, true);
      Ref<Object> cardRef(cardObject);
      ButtonStandard::Rebind(exit, *this, [this, cardRef] {
        if (isClosing || !cardRef) return;
        isClosing = true;
        TweenPool().Scale(*cardRef.Get(), {0, 0, 0}, kCardFade).OnComplete([this] {
          if (profileSyncNeeded)
            if (auto* sync = PlayerSync::Find()) sync->SyncNow();
          Engine::Current().scenes().Unload(SceneName::Shop);
        });
      });
    }
  } else {
    Object* page = pagerRoot ? pagerRoot.Get()->Find(kPageNames[0]) : nullptr;
    if (!offers.empty() && global.HasAnyActiveOffer() && page) {
      for (const ShopProduct& offer : offers)
        if (isActiveOffer(offer)) CreateCard(offer, *page);
      specialOffersAvailable = true;
      selected = ECategory::SpecialOffers;
    } else {
      Log::Info("No special offers activated");
      SetShown(Pair(ECategory::SpecialOffers, 0), false);
      SetShown(Pair(ECategory::SpecialOffers, 1), false);
      SetShown(page, false);
      if (Object* row = object().Find("root/header_buttons")) {
        glm::vec3 p = row->transform().LocalPosition();
        row->transform().SetLocalPosition({p.x - kHeaderRowShift, p.y, p.z});
      }
      selected = ECategory::Bundles;
    }

    if (Object* bundlePage = pagerRoot ? pagerRoot.Get()->Find(kPageNames[1]) : nullptr)
      for (const ShopProduct& bundle : bundles) {
        ShopProductPanel* card = CreateCard(bundle, *bundlePage);
        if (!card) continue;
        Object& c = card->object();
        LayOutBundleGoods(c);
        SetShown(c.Find("most_popular"), bundle.ProductId() == "standard_bundle_3");
        SetShown(c.Find("best_value"), bundle.ProductId() == "standard_bundle_6");
      }
    if (Object* coinPage = pagerRoot ? pagerRoot.Get()->Find(kPageNames[2]) : nullptr)
      for (const ShopProduct& pack : coins) CreateCard(pack, *coinPage);

    Object* foodPage = pagerRoot ? pagerRoot.Get()->Find(kPageNames[3]) : nullptr;
    if (!food.empty() && PetSelected() && foodPage) {
      premiumFoodAvailable = true;
      for (const ShopProduct& pack : food) CreateCard(pack, *foodPage);
    } else {
      SetShown(Pair(ECategory::Food, 0), false);
      SetShown(Pair(ECategory::Food, 1), false);
      SetShown(foodPage, false);
      if (Object* row = object().Find("root/header_buttons")) {
        glm::vec3 p = row->transform().LocalPosition();
        row->transform().SetLocalPosition({p.x + kHeaderRowShift, p.y, p.z});
      }
    }
    Select(selected);
    MoveMarkerUnder(selected, 0);

    if (Object* bkg = object().Find("root/bkg")) {
      TweenPool().Alpha(*bkg, 0, 0);
      TweenPool().Alpha(*bkg, 1, kOpening);
    }
    for (const char* path : {"root/header", "root/header_buttons", "root/exit"})
      if (Object* o = object().Find(path)) {
        glm::vec3 p = o->transform().LocalPosition();
        o->transform().SetLocalPosition({p.x, p.y + kLiftOnOpen, p.z});
        TweenPool().MoveLocal(*o, p, kOpening).Ease(Ease::InSine);
      }
    for (auto& panel : productPanels)
      if (panel) {
        panel.Get()->object().transform().SetLocalScale({0, 0, 0});
        TweenPool().Scale(panel.Get()->object(), {1, 1, 1}, kOpening).Ease(Ease::InSine);
      }
    co_await NextFrame();
    ComputePages();
    // The marker rests under the selected button, wherever the row came to stand.
    MoveMarkerUnder(selected, 0);
    if (initOptions.setPageOnFood && !pages.empty()) {
      co_await Seconds(kPageMove);
      ShowPage(ECategory::Food);
    }
  }

  if (purchaser) priceRefresh = purchaser->OnInitizationSuccess().Subscribe([this] { RefreshPrices(); });
  RefreshPrices();
  co_await Seconds(kStoreWaitAfter);
  if (purchaser && !purchaser->IsInitialized() && !isClosing) co_await StoreWait();
}

ShopProductPanel* Shop::CreateCard(const ShopProduct& product, Object& parent) {
  const std::string* name = nullptr;
  if (product.category == "coins")
    name = &coinsCard;
  else if (product.category == "standard_bundle")
    name = &bundleCard;
  else if (product.category == "premium_food")
    name = &foodCard;
  else if (product.category == "special_offer")
    name = product.subcategory == "starter_pack" ? &starterOfferCard
           : product.subcategory == "coin_jar"   ? &coinJarOfferCard
                                                 : &specialOfferCard;
  if (!name || name->empty()) return nullptr;
  Object& card = Instantiate(*name, &parent);
  card.transform().SetLocalPosition({0, 0, 0});
  const std::string& id = product.ProductId();
  if (product.category == "special_offer") {
    bool jar = product.subcategory == "coin_jar";
    SetLabelKey(card.Find("title"), product.subcategory == "starter_pack" ? "shop_product_title_special_starter_pack"
                                    : jar                                 ? "shop_header_coin_jar"
                                                                          : "shop_product_title_special_bundle");
    if (jar) SetLabelKey(card.Find("content/desc"), "shop_desc_coin_jar");
    bool discount = !product.discountBadge.empty();
    SetShown(card.Find("discount"), discount);
    if (discount) SetLabelText(card.Find("discount/label"), product.discountBadge);
    SetLabelKey(card.Find("subtitle"), jar        ? "shop_product_subtitle_coin_jar"
                                       : discount ? "shop_product_subtitle_special_offer"
                                                  : "shop_product_subtitle_special_offer_no_discount");
    if (!jar) ShowResourceRows(card, product);
    if (product.subcategory == "starter_pack") LayOutBundleGoods(card);
  } else {
    SetShown(card.Find("body/img/" + id), true);
    if (product.category == "standard_bundle") SetLabelKey(card.Find("body/title"), "shop_product_title_" + id);
    ShowResourceRows(card, product);
  }
  auto* panel = card.Get<ShopProductPanel>();
  if (!panel) panel = &card.Add<ShopProductPanel>();
  panel->SetProduct(product);
  ButtonStandard::Rebind(card.Find("button"), *panel, [panel] { panel->BuyButton(); });
  productPanels.emplace_back(*panel);
  card.SetActive(true);
  return panel;
}

void Shop::RefreshPrices() {
  if (!purchaser) return;
  for (auto& ref : productPanels)
    if (ShopProductPanel* panel = ref.Get(); panel && panel->Product().PaidWithRealCurrency())
      if (auto price = purchaser->GetProductPrice(panel->Product().iapStoreId)) panel->SetPriceIAP(*price);
}

Object* Shop::Pair(ECategory category, int index) const {
  const Ref<Object>* pairs[4][2] = {{&specialOffersButton, &specialOffersButtonSelected},
                                    {&bundlesButton, &bundlesButtonSelected},
                                    {&coinsButton, &coinsButtonSelected},
                                    {&foodButton, &foodButtonSelected}};
  return pairs[static_cast<int>(category)][index]->Get();
}

void Shop::Select(ECategory category) {
  if (category == ECategory::SpecialOffers && !specialOffersAvailable) return;
  if (category == ECategory::Food && !premiumFoodAvailable) return;
  selected = category;
  for (int c = 0; c < 4; ++c) {
    auto each = static_cast<ECategory>(c);
    if (each == ECategory::SpecialOffers && !specialOffersAvailable) continue;
    if (each == ECategory::Food && !premiumFoodAvailable) continue;
    SetShown(Pair(each, 0), each != category);
    SetShown(Pair(each, 1), each == category);
  }
  MoveMarkerUnder(category, kMarkerMove);
}

void Shop::MoveMarkerUnder(ECategory category, float seconds) {
  Object* marker = header.Get();
  Object* button = Pair(category, 1);
  if (!marker || !button) return;
  float x = button->transform().WorldPosition().x;
  if (!PetSelected()) x += kNoPetMarkerShift;
  TweenPool().MoveAxis(*marker, Axis::X, x, seconds);
}

// The width of a card that takes one slot, whose gap in a full row the shorter pages keep.
float Shop::FullRowCellWidth() const {
  Object* page = pagerRoot ? pagerRoot.Get()->Find("bundles") : nullptr;
  const Layout* layout = page ? page->Get<Layout>() : nullptr;
  return layout ? layout->cellSize.x : 0;
}

// The view holds a whole number of slots, as many as fit cards with at least `kMinCardGap` between them,
// and every card takes a whole number of slots (a wider offer two), in the middle of them. So a page brought
// to the view's left edge shows whole cards only, and the next card begins where the view ends.
float Shop::SlotWidth() const {
  const ScrollView* view = scrollView.Get();
  float cell = FullRowCellWidth();
  if (!view || cell <= 0) return 0;
  float slots = std::max(1.0f, std::floor(view->size.x / (cell + kMinCardGap) + 1e-4f));
  return view->size.x / slots;
}

// The pages stand side by side, each as wide as its slots or, when shorter, the view; a page's offset is
// where the row must move to show it at the view's left edge.
void Shop::ComputePages() {
  pages.clear();
  pagesPercentage.clear();
  if (!pagerRoot) return;
  float offset = 0, height = 0, lastShown = 0;
  float slot = SlotWidth();
  for (const char* name : kPageNames) {
    pages.push_back(offset);
    Object* page = pagerRoot.Get()->Find(name);
    auto* layout = page ? page->Get<Layout>() : nullptr;
    if (!layout || !page->ActiveSelf()) continue;
    lastShown = offset;
    int cards = 0;
    for (int i = 0; i < page->ChildCount(); ++i) cards += page->Child(i).ActiveSelf();
    float width = 0;
    if (cards > 0 && slot > 0) {
      float slotsACard = std::ceil((layout->cellSize.x + kMinCardGap) / slot - 1e-4f);
      float count = static_cast<float>(cards);
      width = count * slotsACard * slot;
      layout->spacing.x = width / count - layout->cellSize.x;
      layout->padding.x = layout->spacing.x / 2;
      // A page with fewer cards than the view holds fills the view on its own, its cards together in
      // the middle of it with the gap of a full row between them, so that no hole opens between them
      // and no card of the next page shows beside them.
      if (const ScrollView* view = scrollView.Get(); width < view->size.x - 1e-3f) {
        layout->spacing.x = std::max(kMinCardGap, slot - FullRowCellWidth());
        width = view->size.x;
        layout->padding.x = (width - count * layout->cellSize.x - (count - 1) * layout->spacing.x) / 2;
      }
    }
    layout->Apply();
    page->transform().SetLocalPosition({-offset, 0, 0});
    offset -= std::nearbyint(width * 100) / 100;
    height = std::max(height, layout->ContentSize().y);
  }
  float last = pages.back();
  for (float p : pages) pagesPercentage.push_back(last == 0 ? 0 : p / last);
  // The row runs on past its end far enough that the last page, however short, can come to the view's
  // left edge under its button, rather than stop with the page before it still in view.
  if (ScrollView* view = scrollView.Get()) view->contentSize = {std::max(-offset, -lastShown + view->size.x), height};
}

// A card that runs past an edge of the view melts into the paper there; with none, the edge is clean.
void Shop::ShowFades() {
  const ScrollView* view = scrollView.Get();
  if (!view) return;
  const Transform& at = view->object().transform();
  float scale = std::abs(at.LossyScale().x);
  float left = at.WorldPosition().x - view->size.x * scale / 2, right = left + view->size.x * scale;
  constexpr float kSlack = 0.02f;
  bool cutLeft = false, cutRight = false;
  for (const auto& ref : productPanels) {
    const ShopProductPanel* panel = ref.Get();
    if (!panel || !panel->object().ActiveInHierarchy()) continue;
    const Object* page = panel->object().Parent();
    const Layout* layout = page ? page->Get<Layout>() : nullptr;
    if (!layout) continue;
    const Transform& card = panel->object().transform();
    float x = card.WorldPosition().x, half = layout->cellSize.x * std::abs(card.LossyScale().x) / 2;
    cutLeft |= x - half < left - kSlack && x + half > left + kSlack;
    cutRight |= x - half < right - kSlack && x + half > right + kSlack;
  }
  SetShown(object().Find(kFadeLeft), cutLeft);
  SetShown(object().Find(kFadeRight), cutRight);
}

void Shop::ShowPage(ECategory category) {
  if (pages.empty() || !scrollView) return;
  ScrollView* view = scrollView.Get();
  float range = view->Range().x;
  float target = range > 0 ? std::clamp(-pages[static_cast<int>(category)] / range, 0.0f, 1.0f) : 0;
  float from = view->Normalized().x;
  pageMoving = true;
  TweenPool().Value(object(), from, target, kPageMove, [view](float x) { view->ScrollTo({x, 0}); }).OnComplete([this] {
    pageMoving = false;
  });
}

void Shop::SpecialOffersButton() {
  if (!specialOffersAvailable) return;
  Select(ECategory::SpecialOffers);
  ShowPage(ECategory::SpecialOffers);
}
void Shop::BundlesButton() {
  Select(ECategory::Bundles);
  ShowPage(ECategory::Bundles);
}
void Shop::CoinsButton() {
  Select(ECategory::Coins);
  ShowPage(ECategory::Coins);
}
void Shop::FoodButton() {
  if (!premiumFoodAvailable) return;
  Select(ECategory::Food);
  ShowPage(ECategory::Food);
}

void Shop::Update(float) {
  if (Engine::Current().input().BackPressed()) ExitButton();
  // A screen of no height has no shape to fit.
  float width = CameraAspect::RealSceneWidthNow();
  float height = CameraAspect::VisibleSceneHeightNow();
  if ((width != fittedWidth || height != fittedHeight) && std::isfinite(height)) FitScreenWidth(width);
  // Moving the pages by hand, drag or glide, selects the category in view; a category button's own
  // move does not.
  if (!scrollView || pages.size() != 4 || isClosing) return;
  ShowFades();
  ScrollView* view = scrollView.Get();
  float position = view->Normalized().x;
  bool moved = position != shownPosition;
  shownPosition = position;
  // The chevron says that the row goes on; at the row's end it has nothing more to say.
  if (moved) SetShown(object().Find("root/more"), view->Range().x > 0 && position < kMoreShownBefore);
  if (pageMoving || !moved) return;
  float range = view->Range().x;
  if (range <= 0 || pages.back() == 0) return;
  float x = view->Normalized().x * range / -pages.back() + 7.15f / std::abs(pages.back());
  ECategory in = x > pagesPercentage[0] && x < pagesPercentage[1]   ? ECategory::SpecialOffers
                 : x > pagesPercentage[1] && x < pagesPercentage[2] ? ECategory::Bundles
                 : x > pagesPercentage[2] && x < pagesPercentage[3] ? ECategory::Coins
                                                                    : ECategory::Food;
  if (in != selected) Select(in);
}

void Shop::BuyButton(const ShopProduct& product) {
  if (isClosing || !purchaser || !product.PaidWithRealCurrency()) return;
  if (!purchaser->BuyProductID(product, kShopName)) return;
  profileSyncNeeded = true;
  StartRoutine(PurchaseWait(product));
}

Object& Shop::WaitDialog(const std::string& textKey, std::shared_ptr<bool> cancelled) {
  Object& dialog = Instantiate(dialogTemplate, &object());
  SetLabelKey(dialog.Find("root/message"), textKey);
  ButtonStandard::Rebind(dialog.Find("root/button_cancel"), *this, [cancelled, d = Ref<Object>(dialog)] {
    *cancelled = true;
    if (d) Destroy(*d.Get());
  });
  dialog.SetActive(true);
  return dialog;
}

Routine Shop::PurchaseWait(ShopProduct product) {
  auto cancelled = std::make_shared<bool>(false);
  Ref<Object> dialog(WaitDialog("iap_wait_for_appstore", cancelled));
  purchaser->awaitingPresentation = static_cast<bool>(initOptions.OnPurchaseCompleted);
  co_await Until([this, cancelled] { return purchaser->PurchaseEnded() || *cancelled || isClosing; });
  // A purchase that ends after the wait was given up is shown by nobody.
  if (*cancelled || isClosing) purchaser->awaitingPresentation = false;
  if (!*cancelled && dialog) Destroy(*dialog.Get());
  if (purchaser->PurchaseSucceeded() && !*cancelled) {
    co_await Close(product);
  } else {
    ExitButton();
  }
}

Routine Shop::StoreWait() {
  Strings::SubstitutePlatformVariant("iap_still_waiting_check_login", "$STORE_NAME", "iap_store_name");
  auto cancelled = std::make_shared<bool>(false);
  Ref<Object> dialog(WaitDialog("iap_still_waiting_check_login", cancelled));
  co_await Until([this, cancelled] { return purchaser->IsInitialized() || *cancelled || isClosing; });
  if (!*cancelled && !isClosing && dialog) Destroy(*dialog.Get());
}

void Shop::ExitButton() {
  if (isClosing) return;
  StartRoutine(Close(std::nullopt));
}

Routine Shop::Close(std::optional<ShopProduct> bought) {
  isClosing = true;
  if (profileSyncNeeded)
    if (auto* sync = PlayerSync::Find()) sync->SyncNow();
  Tweens& tweens = TweenPool();
  if (!bought)
    if (Object* shade = object().Find("shade")) tweens.Alpha(*shade, 0, kOpening);
  if (Object* bkg = object().Find("root/bkg")) {
    tweens.KillAll(*bkg, false);
    tweens.Alpha(*bkg, 0, kOpening);
  }
  for (const char* path : {"root/header", "root/header_buttons", "root/exit"})
    if (Object* o = object().Find(path)) tweens.MoveLocalAxis(*o, Axis::Y, kLiftOnOpen, kOpening).Ease(Ease::InSine);
  for (auto& panel : productPanels)
    if (panel) {
      tweens.KillAll(panel.Get()->object(), false);
      tweens.Scale(panel.Get()->object(), {0, 0, 0}, kOpening).Ease(Ease::InSine);
    }
  co_await Seconds(kOpening);
  Engine::Current().scenes().Unload(SceneName::Shop);
  if (bought && initOptions.OnPurchaseCompleted) initOptions.OnPurchaseCompleted(*bought);
}

void Shop::BuyPack(const std::string& packId) {
  Log::Info("packId - {}", packId);
  for (const ShopProduct& product : ShopProducts::LoadAllProducts())
    if (product.ProductId() == packId) ShopCrediting::AcquirePurchasedResources(product, kShopName);
  ExitButton();
}

AMBREL_COMPONENT(Shop);
AMBREL_COMPONENT(ShopProductPanel);
AMBREL_COMPONENT(ShopBuyIapButton);
AMBREL_HANDLER(Shop, SpecialOffersButton);
AMBREL_HANDLER(Shop, BundlesButton);
AMBREL_HANDLER(Shop, CoinsButton);
AMBREL_HANDLER(Shop, FoodButton);
AMBREL_HANDLER(Shop, ExitButton);

}  // namespace ambrel
