/*
 * Plays the reward overlay from start to end: a container appears, opens, throws out its items and
 * coins, and on a button press they fly off to the dashboard. Present builds the container,
 * AddRewardsToInventory loads the overlay scene around it, and ShowRewards runs there as one long
 * coroutine that awaits each stage in turn. The stages share itemsToCollect, filled while items
 * are shown and emptied of use by CollectItems, and the flags that tell of the press and of an
 * early close. Coins take another road: they are staged in coinCounter and sent off by it. The
 * coin jar skips the hiding stage and has its own way of being collected.
 */
#include "rewards/inventory_view.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/small_visuals.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/error.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "rewards/coin_counter.h"
#include "rewards/reward_random.h"
#include "state/authored_records.h"
#include "state/game.h"
#include "state/names.h"
#include "state/saturating.h"

namespace ambrel {

AMBREL_COMPONENT(InventoryView);

namespace {

// The one registered view, null while no overlay is alive. Awake sets it and OnDestroy clears it,
// so test it before use.
InventoryView* instance = nullptr;

Tweens& Tw() { return Engine::Current().tweens(); }
Scenes& AllScenes() { return Engine::Current().scenes(); }

constexpr const char* kTopCoins = "$top_coins_panel";
constexpr const char* kLeftHero = "$left_hero";
constexpr const char* kCollectingButton = "$top_collecting_button";
constexpr const char* kTitles = "window_base/unscaled_root/titles";
constexpr const char* kNormalLayouts = "window_base/root/items_positions/normal";
constexpr const char* kDoubleCoinLayouts = "window_base/root/items_positions/double_coins";
constexpr const char* kFlyingJarTag = "flying_coin_jar";
// An index into dashboardObjectsToControl, so the order of that authored list matters.
constexpr int kHourlyCoinsButton = 2;

// Dark enough that the screen beneath, its buttons too, reads as set aside while the rewards show.
constexpr float kShade = 0.75f, kShadeFade = 0.3f;
constexpr float kTitleFade = 0.5f;
// kZeroScale is compared with a squared length, so it stands for a scale vector shorter than
// 0.00001.
constexpr float kGrow = 1.0f, kJarScale = 1.75f, kZeroScale = 1e-10f;
constexpr float kLidRise = 8.5f, kLidSeconds = 0.5f;
constexpr float kItemScale = 0.5f, kSpecialGrowth = 1.25f, kItemGrowth = 0.75f, kNextItem = 0.15f;
constexpr float kPile = 1.5f, kUndoIcon = 1.2f;
constexpr float kHideSeconds = 0.5f;
constexpr float kButtonFade = 0.3f;
constexpr float kAfterPress = 0.5f, kGroupsSlide = 0.5f, kItemShrink = 1.0f, kItemToPoint = 0.75f;
constexpr float kEffectDelay = 0.25f, kBetweenItems = 0.1f, kRest = 2.0f, kClosing = 0.5f;
constexpr float kJarFly = 0.7f, kJarSettle = 0.1f;
constexpr int kJarOnTop = 1000;
constexpr float kKickFlight = 0.7f, kKickGravity = -55.0f;
constexpr float kMinBobCycle = 1.5f, kMaxBobCycle = 2.0f, kMinBob = 0.05f, kMaxBob = 0.1f;

// Only the Box_1 path has a placeholder, which CreateRewardContainer fills with the version. A
// type without a template gives null, and then nothing is presented.
const char* TemplateOf(ERewardContainerType type) {
  switch (type) {
    case ERewardContainerType::Bag: return "prefabs/reward_container/reward_bag_prefab";
    case ERewardContainerType::Box_1: return "prefabs/reward_container/reward_box_1_ver_{}_prefab";
    case ERewardContainerType::Box_2: return "prefabs/reward_container/reward_box_2_prefab";
    case ERewardContainerType::CoinJar: return "prefabs/reward_container/reward_coin_jar";
    default: return nullptr;
  }
}

// Any type not named here is taken to have a lid, and TakeTopFromContainer then looks for a child
// called "top". A new container without one has to be added to this test.
bool HasLid(ERewardContainerType type) {
  return type != ERewardContainerType::Bag && type != ERewardContainerType::CoinJar;
}

}  // namespace

std::span<const EnumName> EnumNames(EInventoryEvent) {
  static constexpr EnumName names[] = {
      {0, "None"}, {1, "Normal"}, {2, "DailyReward"}, {3, "ChallengesReward"}, {4, "CoinJar"}};
  return names;
}

// The result is the name of a child under the titles object, not text for the player. An empty
// name, as for None and ChallengesReward, means that no title is switched on.
std::string EInventoryTypeExtensions::ToName(EInventoryEvent event) {
  switch (event) {
    case EInventoryEvent::Normal: return "congratulations";
    case EInventoryEvent::DailyReward: return "daily_reward";
    case EInventoryEvent::CoinJar: return "coin_jar";
    default: return "";
  }
}

// Defaulted here, where DashboardController is a complete type, as deleting it through the
// unique_ptr requires.
InventoryView::InventoryView() = default;
InventoryView::~InventoryView() = default;

void InventoryView::Fields(FieldVisitor& f) {
  f("collectButton", collectButton);
  f("rewardsRoot", rewardsRoot);
  f("collectingPoint", collectingPoint);
  f("coinCounter", coinCounter);
  f("extraItemPrefab", extraItemPrefab);
  f("dashboardObjectsToControl", dashboardObjectsToControl);
  f("sfxReward", sfxReward);
  f("sfxPicnicTrigger", sfxPicnicTrigger);
  f("sfxPicnicReward", sfxPicnicReward);
  f("doubleRewardText", doubleRewardText);
}

InventoryView* InventoryView::Instance() { return instance; }

// The first view to wake wins and a later one removes itself. Only the winner sets registered, so
// the loser's OnDestroy cannot clear the winner's pointer.
void InventoryView::Awake() {
  if (instance) {
    Destroy(*this);
    return;
  }
  instance = this;
  registered = true;
}

void InventoryView::OnDestroy() {
  if (registered && instance == this) instance = nullptr;
}

// References that are empty are left out of the groups handed over, while the member list keeps
// them and so keeps its indices.
void InventoryView::Start() {
  std::vector<Object*> groups;
  for (auto& g : dashboardObjectsToControl)
    if (Object* o = g.Get()) groups.push_back(o);
  dashboardController =
      std::make_unique<DashboardController>(groups, std::vector<std::string>{kTopCoins, kLeftHero, kCollectingButton});
}

void InventoryView::Update(float dt) {
  if (dashboardController) dashboardController->Update(dt);
}

// The version is read for Box_1 alone. Passing no rewards differs from passing an empty list only
// in that Add is not called.
RewardContainer* InventoryView::CreateRewardContainer(ERewardContainerType type, int version,
                                                      std::optional<std::vector<Resource>> rewards) {
  const char* path = TemplateOf(type);
  if (!path) return nullptr;
  std::string name = type == ERewardContainerType::Box_1 ? fmt::format(fmt::runtime(path), version) : path;
  auto& container = Instantiate(name).Need<RewardContainer>();
  if (rewards) container.Add(std::move(*rewards));
  return &container;
}

// Returns once the presentation has ended, so a caller can await several of these in a row. The
// scene that was active is made active again before the overlay is unloaded, and the unloading
// itself is not awaited.
Routine InventoryView::AddRewardsToInventory(Ref<RewardContainer> container, EInventoryEvent event) {
  co_await AllScenes().Load(kScene, LoadMode::Additive);
  Scene* previous = AllScenes().Active();
  // Goes from the last scene down, passing over scenes with another name or already on their way
  // out. With no registered view there is nobody to play the rewards, and the overlay is simply
  // unloaded again.
  for (int i = AllScenes().Count() - 1; i >= 0; --i) {
    Scene& scene = AllScenes().At(i);
    if (scene.Name() != kScene || scene.Unloading() || !instance) continue;
    AllScenes().SetActive(scene);
    // The presentation belongs to the overlay, so that it ends with the overlay's scene.
    RoutineHandle shown = instance->StartRoutine(instance->ShowRewards(container, event));
    co_await Until([shown] { return !shown.Running(); });
  }
  if (previous && !previous->Unloading()) AllScenes().SetActive(*previous);
  (void)AllScenes().Unload(kScene);
}

// The rewards come by value because they must live in the coroutine's frame. Failure to build the
// container is logged and ends the routine before any scene is loaded.
Routine InventoryView::Present(ERewardContainerType type, int version, std::vector<Resource> rewards,
                               EInventoryEvent event) {
  RewardContainer* container = nullptr;
  try {
    container = CreateRewardContainer(type, version, std::move(rewards));
  } catch (const EngineError& e) {
    Log::Warning("The rewards cannot be shown: {}", e.what());
  }
  if (!container) co_return;
  // Scale zero is also a signal: ShowContainer sees it and grows the container in place, where one
  // that already has a size is moved to the middle.
  container->object().transform().SetLocalScale(glm::vec3(0));
  co_await AddRewardsToInventory(Ref<RewardContainer>(container), event);
}

// Not a coroutine itself: it reads the product during the call and hands on values, so the product
// need not outlive the presentation. A purchase other than a jar uses the event None and so shows
// no title.
Routine InventoryView::PresentPurchase(const ShopProduct& product, int version) {
  bool jar = product.IsCoinJar();
  return Present(jar ? ERewardContainerType::CoinJar : ERewardContainerType::Bag, version, product.Resources(),
                 jar ? EInventoryEvent::CoinJar : EInventoryEvent::None);
}

Object& InventoryView::Window() const { return object().At("window_base"); }

// The order matters: the trophy scene plays while the container is still closed, the items leave
// before the container is destroyed, and the button appears only when everything has been shown.
Routine InventoryView::ShowRewards(Ref<RewardContainer> container, EInventoryEvent event) {
  itemsToCollect.clear();
  // The flags are reset for each showing, or a press left over from the last one would let this
  // one run straight through.
  collected = pressed = closeSceneJustAfterCollectingItems = false;
  Window().Need<WindowBaseOld>().ShowWindow(WindowBaseOld::EOpenEffect::ScaleUp, kShade, kShadeFade);
  ShowTitle(event);
  co_await ShowContainer(container, event);
  if (event == EInventoryEvent::DailyReward) co_await HandlePicnicTrophyIfNeeded();
  co_await TakeTopFromContainer(container);
  co_await ShowItemsAndHideTitleIfNeeded(container, event);
  if (RewardContainer* c = container.Get())
    if (Object* mask = c->object().Find("mask")) mask->SetActive(false);
  co_await HideContainer(container, event);

  Object& button = collectButton->object();
  button.SetActive(true);
  TweenEx::AlphaTree(button, 0, 1, kButtonFade);
  // pressed turns away a second press, and collected is set last, so the coroutine goes on only
  // after OnCollectButtonClick has done its work.
  collectButton->onClick.Add(*this, [this] {
    if (pressed) return;
    pressed = true;
    OnCollectButtonClick();
    collected = true;
  });
  co_await Until([this] { return collected; });

  // Half a second outlasts the button's fade of 0.3 s, so the button is gone before anything
  // flies.
  co_await Seconds(kAfterPress);
  co_await CollectItems(container, event);
  // The jar has been handed to another scene and the window told to close already, so the closing
  // steps below must not run again.
  if (closeSceneJustAfterCollectingItems) co_return;

  co_await Seconds(kClosing);
  dashboardController->HideAllUIComponents();
  Window().Need<WindowBaseOld>().CloseWindow();
  co_await Seconds(kClosing);
  RefreshAllCounters();
}

// A counter ignores the profile's changes while coins are pending, so each one in the loaded
// scenes is asked to show the amount once more at the end.
void InventoryView::RefreshAllCounters() {
  for (CoinCounter* counter : AllScenes().FindAll<CoinCounter>()) counter->UpdateCounter();
}

// The fade covers the whole titles object, whether or not a title was found for the event.
void InventoryView::ShowTitle(EInventoryEvent event) {
  Object& titles = object().At(kTitles);
  std::string name = EInventoryTypeExtensions::ToName(event);
  if (!name.empty())
    if (Object* title = titles.Find(name)) title->SetActive(true);
  TweenEx::AlphaTree(titles, 0, 1, kTitleFade);
}

void InventoryView::HideTitle() { TweenEx::AlphaTree(object().At(kTitles), 1, 0, kTitleFade); }

// Borrows the trophy button from the house scene's bottom panel, lifts it over the overlay, plays
// the doubled reward and puts it back. Roughly: up by 0.5 s, caption until 1.83 s, burst until
// 2.83 s, home from 3.5 s to 4 s. If the trophy is not active, or any part of that path is
// missing, it returns at once and the presentation goes on without it.
Routine InventoryView::HandlePicnicTrophyIfNeeded() {
  constexpr float kRise = 5, kMove = 0.5f, kShakeAngle = 4, kShakeSwing = 0.12f, kCaptionIn = 0.3f;
  constexpr float kCaptionRise = 1.25f, kCaptionTime = 1.33f, kCaptionOut = 0.5f, kBurst = 1.0f;
  constexpr float kBurstPull = 2.5f, kBurstPush = 5, kCaptionGone = 1.0f, kBack = 3.5f;
  constexpr int kSwings = 2;
  if (!Game::IsThisTrophyActive("picnic")) co_return;
  Scene* house = AllScenes().Find(SceneName::House);
  Object* hud = nullptr;
  for (int i = 0; house && i < house->RootCount(); ++i)
    if (house->Root(i).Name() == "hud") hud = &house->Root(i);
  Object* panel = hud ? hud->Find("bottom_panel") : nullptr;
  Object* trophy = panel ? panel->Find("$down_trophy_btn") : nullptr;
  auto* group = panel ? panel->Get<SortingGroup>() : nullptr;
  if (!trophy || !group) co_return;
  // Kept so that the panel's group gets its own layer back when the trophy is home; until then the
  // whole group is drawn on Layer::Top.
  Layer layer = group->layer;
  glm::vec3 rest = trophy->transform().WorldPosition(), up = rest + glm::vec3(0, kRise, 0);
  group->layer = Layer::Top;
  // Shared with the callbacks, as they may run after this coroutine's frame is gone. For the same
  // reason they hold Refs and look each object up anew at every step.
  auto done = std::make_shared<bool>(false);
  Ref<Object> trophyRef = *trophy, panelRef = *panel, self = object();
  Ref<Object> caption = doubleRewardText;
  Ref<InventoryView> view = *this;
  // Rise, rocking and caption are chained by callbacks, while the way home further down is timed
  // from the start. The trophy therefore returns even if the caption or the view's effects are
  // missing.
  Tw().Move(*trophy, up, kMove).OnComplete([=] {
    Object* t = trophyRef.Get();
    if (!t) return;
    // Rocks between the two angles and settles upright.
    Tw().Rotate(*t, {0, 0, kShakeAngle}, kShakeSwing / 2).OnComplete([=] {
      if (Object* t = trophyRef.Get())
        Tw().Rotate(*t, {0, 0, -kShakeAngle}, kShakeSwing).Loops(2 * kSwings - 1, LoopType::Yoyo).OnComplete([=] {
          if (Object* t = trophyRef.Get()) Tw().Rotate(*t, glm::vec3(0), kShakeSwing / 2);
        });
    });
    // The caption starts together with the rocking. Without it the sequence ends here, burst and
    // sounds included.
    Object* c = caption.Get();
    InventoryView* v = view.Get();
    if (!c || !v) return;
    c->transform().SetWorldPosition(up);
    c->SetActive(true);
    TweenEx::Alpha(*c, 0, 1, kCaptionIn);
    UiSound::Play(v->sfxPicnicTrigger);
    Tw().Move(*c, up + glm::vec3(0, kCaptionRise, 0), kCaptionTime).OnComplete([=] {
      Object* c = caption.Get();
      InventoryView* v = view.Get();
      if (c) {
        TweenEx::AlphaTree(*c, 1, 0, kCaptionOut);
        // Destroyed one second on, after its fade of 0.5 s has finished.
        Destroy(*c, kCaptionGone);
      }
      if (!v) return;
      if (Object* burst = v->object().Find("window_base/root/picnic_effect")) {
        burst->transform().SetWorldPosition(up);
        burst->SetActive(true);
        Ref<InventoryView> again = view;
        Tw().Bezier(*burst, up + glm::vec3(0, kBurstPull, 0), up + glm::vec3(0, kBurstPush, 0), glm::vec3(0), kBurst)
            .OnComplete([again] {
              InventoryView* v = again.Get();
              if (!v) return;
              if (Object* stars = v->object().Find("window_base/root/picnic_effect_stars")) stars->SetActive(true);
              UiSound::Play(v->sfxPicnicReward);
            });
      }
    });
  });
  // The trophy sets off home 3.5 s after it rose, and is back in its place at 4 s.
  Tw().Call(object(), kBack, [=] {
    Object* t = trophyRef.Get();
    if (!t) {
      *done = true;
      return;
    }
    Tw().Move(*t, rest, kMove).OnComplete([=] {
      if (Object* p = panelRef.Get())
        if (auto* g = p->Get<SortingGroup>()) g->layer = layer;
      *done = true;
      if (InventoryView* v = view.Get())
        if (Object* burst = v->object().Find("window_base/root/picnic_effect")) burst->SetActive(false);
    });
  });
  // The callbacks hold their own reference to the caption, so the field can be emptied at once. A
  // later run in the same view finds no caption and only lifts and rocks the trophy.
  doubleRewardText = Ref<Object>();
  co_await Until([done] { return *done; });
}

// Waits for the fixed length of the tweens instead of a callback, so the wait ends whatever
// becomes of them.
Routine InventoryView::ShowContainer(Ref<RewardContainer> container, EInventoryEvent event) {
  Object& c = container->object();
  c.SetParent(rewardsRoot.Get(), true);
  c.SetActive(true);
  if (event == EInventoryEvent::CoinJar) {
    Tw().Scale(c, glm::vec3(kJarScale), kGrow).Ease(Ease::OutBack);
  } else if (glm::dot(c.transform().LocalScale(), c.transform().LocalScale()) < kZeroScale) {
    Tw().Scale(c, glm::vec3(1), kGrow).Ease(Ease::OutBack);
  } else {
    // A box that sat on a button of the screen below comes to the middle.
    Tw().Move(c, glm::vec3(0), kGrow).Ease(Ease::InOutBack);
    Tw().Scale(c, glm::vec3(1), kGrow).Ease(Ease::InQuad);
  }
  co_await Seconds(kGrow);
}

// Containers without a lid pass straight through.
Routine InventoryView::TakeTopFromContainer(Ref<RewardContainer> container) {
  if (!HasLid(container->ContainerType)) co_return;
  Object& top = container->object().At("top");
  auto off = std::make_shared<bool>(false);
  Ref<Object> lid = top;
  Tw().Move(top, glm::vec3(0, kLidRise, 0), kLidSeconds).Ease(Ease::InBack).OnComplete([lid, off] {
    if (Object* t = lid.Get()) t->SetActive(false);
    *off = true;
  });
  // The second condition ends the wait if the lid is destroyed in flight and its callback never
  // comes.
  co_await Until([off, lid] { return *off || !lid; });
}

// Gives each resource a slot and fills the slots in a fixed order: special items, coins, then the
// passes below. Special items draw on the same slots, so together they must not need more than
// there are resources, or slots.at throws. With no resources nothing is thrown out.
Routine InventoryView::ShowItemsAndHideTitleIfNeeded(Ref<RewardContainer> container, EInventoryEvent event) {
  if (event != EInventoryEvent::CoinJar) HideTitle();
  std::vector<Resource> resources = container->Rewards();
  if (resources.empty()) co_return;
  int coinsResources = 0;
  for (const Resource& r : resources) coinsResources += r.Type() == EResource::Coins;
  // Exactly two coin entries are shown as two piles, with layouts of their own. One entry, or
  // three and more, end up in a single pile.
  bool doubleCoins = coinsResources == 2;

  Object& layouts = object().At(doubleCoins ? kDoubleCoinLayouts : kNormalLayouts);
  // Layouts are stored by size: child 0 is for one resource and child 3 for four, each holding as
  // many places. A larger reward needs a layout added to the scene.
  Object& layout = layouts.Child(static_cast<int>(resources.size()) - 1);
  std::vector<glm::vec3> slots;
  for (std::size_t k = 0; k < resources.size(); ++k)
    slots.push_back(layout.Child(static_cast<int>(k)).transform().LocalPosition());
  std::size_t slot = 0;

  std::vector<Ref<Object>> specials = container->SpecialItems();
  for (Ref<Object>& special : specials) {
    Object* item = special.Get();
    if (!item) continue;
    itemsToCollect.emplace_back(*item);
    item->SetActive(true);
    // Under rewardsRoot the item is no longer tied to the container, which HideContainer destroys
    // later.
    item->SetParent(rewardsRoot.Get(), false);
    item->transform().SetLocalPosition(glm::vec3(0));
    // Growth is left out of the kick because special items grow to 1.25 on the next line, where
    // the others grow to 0.75.
    KickToPosition(*item, slots.at(slot), kItemScale, false);
    Tw().Scale(*item, glm::vec3(kSpecialGrowth), kickTotalTime * 0.5f).Ease(Ease::InSine);
    ActivateSoftFloatWithDelay(*item);
    ++slot;
    co_await Seconds(kNextItem);
  }

  struct Pile {
    int amount;
    glm::vec3 at;
  };
  std::vector<Pile> piles;
  // Every coin entry uses up a slot, even one merged into the first pile. Three entries of 100
  // make one pile of 300 at the first slot, and the next two slots stay empty.
  for (const Resource& r : resources) {
    if (r.Type() != EResource::Coins) continue;
    if (doubleCoins || piles.empty())
      piles.push_back({r.Quantity(), slots.at(slot)});
    else
      piles.front().amount = SaturatingAdd(piles.front().amount, r.Quantity());
    ++slot;
  }

  using Pass = bool (*)(const Resource&);
  // The order of the passes is the order of appearance. They must not overlap, or a resource would
  // be shown twice, and a resource that no pass accepts gets no item here.
  const Pass passes[] = {[](const Resource& r) { return r.Type() == EResource::LevelTicket; },
                         [](const Resource& r) { return r.IsBooster(); },
                         [](const Resource& r) { return r.IsPowerup(); },
                         [](const Resource& r) { return r.Type() == EResource::PremiumFood; }};
  for (Pass pass : passes)
    for (const Resource& r : resources) {
      if (!pass(r)) continue;
      Object& item = CreateExtraItem(r, glm::vec3(0));
      itemsToCollect.emplace_back(item);
      KickToPosition(item, slots.at(slot), kItemScale, true);
      ActivateSoftFloatWithDelay(item);
      ++slot;
      co_await Seconds(kNextItem);
    }

  // Coins come last and are not put in itemsToCollect: the counter keeps them on its stage until
  // CollectItems calls FlyToCounter.
  for (const Pile& p : piles) coinCounter->GenerateCoins(p.amount, p.at, kPile, kPile, 0, true);
}

// Shrinks, fades and destroys the emptied container. The jar is spared because CollectCoinJar
// still needs it, so only in the jar's case may later stages use the container.
Routine InventoryView::HideContainer(Ref<RewardContainer> container, EInventoryEvent event) {
  if (event == EInventoryEvent::CoinJar) co_return;
  Object& c = container->object();
  c.SetParent(rewardsRoot.Get(), true);
  c.SetActive(true);
  auto gone = std::make_shared<bool>(false);
  Ref<Object> ref = c;
  Tw().Scale(c, glm::vec3(0), kHideSeconds).Ease(Ease::InSine).OnComplete([ref, gone] {
    if (Object* o = ref.Get()) Destroy(*o);
    *gone = true;
  });
  for (Renderable* r : c.GetAllInChildren<Renderable>()) Tw().Alpha(*r, 0, kHideSeconds).Ease(Ease::OutQuad);
  // Also ends if the container disappears before the tween completes.
  co_await Until([gone, ref] { return *gone || !ref; });
}

// The button stays active while it fades and is switched off only after 0.3 s. Bound and runtime
// handlers are both removed, so presses in between do nothing, and ShowRewards adds a fresh
// handler at the next showing.
void InventoryView::OnCollectButtonClick() {
  coinCounter->HideCoinValue();
  Object& button = collectButton->object();
  TweenEx::AlphaTree(button, 1, 0, kButtonFade);
  Ref<Object> ref = button;
  Tw().Call(object(), kButtonFade, [ref] {
    if (Object* b = ref.Get()) b->SetActive(false);
  });
  UiSound::Play(sfxReward);
  collectButton->onClick.BoundHandlers().clear();
  collectButton->onClick.ClearRuntime();
}

// Brings in the dashboard groups, waits half a second for them, then sends the coins to the
// counter and the items to collectingPoint, 0.1 s apart. The final two seconds outlast the last
// item, whose effect comes one second after it sets off.
Routine InventoryView::CollectItems(Ref<RewardContainer> container, EInventoryEvent event) {
  if (event == EInventoryEvent::CoinJar) {
    co_await CollectCoinJar(container);
    co_return;
  }
  dashboardController->ShowUIComponents({kTopCoins, kLeftHero});
  co_await Seconds(kGroupsSlide);
  coinCounter->FlyToCounter();
  Object& point = *collectingPoint;
  glm::vec3 target = point.transform().WorldPosition();
  bool first = true;
  std::vector<Ref<Object>> items = itemsToCollect;
  for (Ref<Object>& ref : items) {
    Object* item = ref.Get();
    if (!item) continue;
    // Stops the bobbing first, so that it does not work against the flight that moves the same
    // item.
    DeactivateSoftFloat(*item);
    Tw().Scale(*item, glm::vec3(0), kItemShrink).Ease(Ease::InExpo);
    Tw().Move(*item, target, kItemToPoint).Ease(Ease::InSine);
    Ref<Object> pointRef = point;
    // The delay is 0.75 + 0.25 = 1 s, the time the item takes to shrink to nothing, so the effect
    // appears as the item vanishes. first is captured by value and stays true for the first living
    // item alone, which sets off both effects; the others get the glow.
    Tw().Call(*item, kItemToPoint + kEffectDelay, [pointRef, first] {
      Object* p = pointRef.Get();
      if (!p) return;
      auto burst = [p](const char* name) {
        Object& fx = Instantiate(p->At(name), p);
        fx.transform().SetWorldPosition(p->transform().WorldPosition());
        fx.SetActive(true);
      };
      if (first) burst("suits_particle_prefab");
      burst("glow_prefab");
    });
    first = false;
    co_await Seconds(kBetweenItems);
  }
  co_await Seconds(kRest);
}

// Two ways out. With the rooms scene loaded, a copy of the jar is left there under a tag and the
// overlay closes early. Otherwise the jar flies to its place on the dashboard button within this
// overlay.
Routine InventoryView::CollectCoinJar(Ref<RewardContainer> container) {
  Object& jar = container->object();
  if (Scene* rooms = AllScenes().Find(SceneName::Rooms); rooms && !rooms->Unloading() && rooms->RootCount() > 0) {
    HideTitle();
    // A copy under the other scene's root outlives the overlay, which is unloaded soon after. It
    // is made before the original is hidden, so that it is taken from a visible jar.
    Object& flying = Instantiate(jar, &rooms->Root(0));
    flying.SetTag(kFlyingJarTag);
    jar.SetActive(false);
    Window().Need<WindowBaseOld>().CloseWindow();
    closeSceneJustAfterCollectingItems = true;
    co_return;
  }
  HideTitle();
  dashboardController->ShowUIComponents({kTopCoins, kLeftHero, kCollectingButton});
  Object& target = dashboardObjectsToControl.at(kHourlyCoinsButton)->At("claim/jar");
  // Hidden at once, with no fade, so that the jar on the button is not seen beside the one flying
  // towards it.
  TweenEx::AlphaTree(target, 0, 0, 0);
  if (Object* bottom = jar.Find("bottom"))
    for (Renderable* r : bottom->GetAllInChildren<Renderable>()) r->order = kJarOnTop;
  co_await Seconds(kAfterPress);
  Ref<Object> jarRef = jar, targetRef = target;
  // The target's position is read here, after the wait, when the group called in above has had
  // half a second to arrive. Read earlier, it could be a place the button was only passing
  // through.
  Tw().Move(jar, target.transform().WorldPosition(), kJarFly);
  // Move and scale take the same 0.7 s, so this callback marks the arrival. The button's jar is
  // shown first and the flying one goes 0.1 s later, which leaves no gap between them.
  Tw().Scale(jar, target.transform().LocalScale(), kJarFly).OnComplete([jarRef, targetRef] {
    if (Object* t = targetRef.Get()) {
      TweenEx::AlphaTree(*t, 1, 1, 0);
      t->SetActive(true);
    }
    if (Object* j = jarRef.Get()) Destroy(*j, kJarSettle);
  });
  co_await Seconds(kRest);
}

// Comes out at scale zero, so it cannot be seen until KickToPosition gives it a starting size. The
// counter is switched on only for a quantity above one.
Object& InventoryView::CreateExtraItem(const Resource& resource, glm::vec3 point) {
  Object& item = Instantiate(*extraItemPrefab, rewardsRoot.Get());
  item.SetActive(true);
  item.transform().SetWorldPosition(point);
  Object& icon = item.At("bkg");
  icon.Need<ABSpriteReference>().Set(Resource::ToAtlasName(resource.Type()), Resource::ToName(resource.Type()));
  item.transform().SetLocalScale(glm::vec3(0));
  if (resource.Type() == EResource::Undo) icon.transform().SetLocalScale(glm::vec3(kUndoIcon));
  if (resource.Quantity() > 1) {
    Object& counter = item.At("counter");
    counter.SetActive(true);
    counter.Need<TextRenderer>().SetText(std::to_string(resource.Quantity()));
  }
  return item;
}

// Throws the item towards a slot, taking x and y from it. The size starts at startScale, and with
// scale set it grows to 0.75 in the first half of kickTotalTime; without it the caller runs a
// growth tween of its own.
void InventoryView::KickToPosition(Object& item, glm::vec3 destination, float startScale, bool scale) {
  item.transform().SetLocalScale(glm::vec3(startScale));
  // The item keeps its own depth.
  glm::vec3 landing{destination.x, destination.y, item.transform().WorldPosition().z};
  if (scale) Tw().Scale(item, glm::vec3(kItemGrowth), kickTotalTime * 0.5f).Ease(Ease::InSine);
  TweenEx::Throw(item, [landing] { return landing; }, kKickFlight, kKickGravity * kickTotalTime);
}

// Waits for kickTotalTime so that the bobbing does not disturb the throw. Cycle and range are
// drawn at random, 1.5 to 2 and 0.05 to 0.1, so neighbouring items do not move in step.
void InventoryView::ActivateSoftFloatWithDelay(Object& item) {
  Ref<Object> ref = item;
  Tw().Call(item, kickTotalTime, [ref] {
    if (Object* o = ref.Get()) {
      auto& bob = o->Add<SoftFloatVertical>();
      bob.cycleTime = RandomBetween(kMinBobCycle, kMaxBobCycle);
      bob.elevateRange = RandomBetween(kMinBob, kMaxBob);
    }
  });
}

// Does nothing for an item that has no bobbing component.
void InventoryView::DeactivateSoftFloat(Object& item) {
  if (auto* bob = item.Get<SoftFloatVertical>()) bob->SetEnabled(false);
}

}  // namespace ambrel
