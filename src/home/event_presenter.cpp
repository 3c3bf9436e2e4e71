/*
 * Dresses the dashboard's event buttons and windows with the running event's art and texts, and
 * plays the long scenes around them: the small event's window, the collection event's final reward
 * and the expiry of a trophy. The scenes are routines timed by the constants below, with tweens
 * running beside their waits. The reward and expiry scenes share the congratulations window, so
 * each resets it before showing it. Objects used after a wait are held as references and tested
 * again, because the scene may have changed meanwhile.
 */
#include "home/event_presenter.h"

#include <utility>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/ui_sound.h"
#include "app/window_base_old.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "home/dashboard.h"
#include "home/event_button_sorter.h"
#include "home/home_lock.h"
#include "home/trophy_slot.h"
#include "rewards/coin_counter.h"
#include "rewards/inventory_view.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

constexpr glm::vec3 kCoinsWithTrophy{-2, 0, 0};
constexpr glm::vec3 kTrophyAt{2, 0, 0};
constexpr glm::vec3 kEventBoxAt{0, 1, 0};
constexpr float kEventBoxScale = 1.25f;
constexpr float kEventBoxGrow = 0.5f;
constexpr float kEventBoxShrink = 0.25f;
constexpr float kBannerShown = 2;
constexpr float kCoinsShown = 2;
constexpr float kCoinSpread = 1.5f;
constexpr float kCoinInterval = 0.02f;
constexpr float kButtonPop = 0.3f;
constexpr float kAfterClose = 0.5f;
constexpr float kAfterFlights = 1.3f;
constexpr float kGlowScale = 3;
constexpr float kGlowGrow = 0.75f;
constexpr float kGlowFadeTo = 0.7f;
constexpr float kGlowFade = 1;
constexpr float kGlowTurn = 100;
constexpr float kGlowTurnTime = 4;
// Equal to `kBannerShown`, so the glow and the banner begin to shrink together; both take 0.25 s.
constexpr float kGlowShrinkAt = 2;
constexpr float kGlowShrink = 0.25f;
constexpr float kExpiredPause = 1;
constexpr float kExpiredGrow = 1.25f;
constexpr float kExpiredMove = 1;
// Counted from the start of the slot's flight: it lands at 1 s, shrinks from 1.25 to 1.9 s, and
// the puff appears at 1.8 s, just before the slot is gone. The window starts to close at 1.75 s
// and the slot is deactivated at 2 s, so shortening the last waits would cut the shrinking off.
constexpr float kExpiredBeforeShrink = 0.25f;
constexpr float kExpiredShrink = 0.65f;
constexpr float kExpiredPuffAfterShrink = 0.55f;
constexpr float kExpiredShown = 1.75f;
constexpr float kExpiredAfterClose = 0.25f;
constexpr float kPuffTilt = -90;

Tweens& Tw() { return Engine::Current().tweens(); }

void SetKey(Object& o, const std::string& key) { o.Need<LocalizedLabel>().SetKey(key); }

}  // namespace

void EventPresenter::SetupCollectionEventStuffIfNeeded() {
  if (!Game::IsEventActive() || !dashboard.eventButton) return;
  const CollectionEventState& event = *Player::State().CollectionEvent();
  collectionEventAtlasAssetName = "event_" + event.EventId() + "_gfx_common";
  if (Object* icon = dashboard.eventButton->Find("icon"))
    icon->Need<ABSpriteReference>().Set(collectionEventAtlasAssetName, "icon_dashboard");
  // The button disappears once the event's end has been announced, even though the event still
  // counts as active.
  dashboard.eventButton->SetActive(!Game::EventEndInfoShown());
}

void EventPresenter::SetupAndShowSmallEventSceneObjects() {
  const SmallEventState* small = Player::State().SmallEvent();
  if (!small || !dashboard.smallEventButton) return;
  const std::string& id = small->Id();
  smallEventAtlasAssetName = "small_event_" + id;
  dashboard.smallEventButton->SetActive(true);
  if (Object* icon = dashboard.smallEventButton->Find("icon"))
    icon->Need<ABSpriteReference>().Set(smallEventAtlasAssetName, "icon_dashboard");
  // The button is dressed without a window too; only the window's own art, texts and countdown are
  // skipped.
  if (!dashboard.smallEventWindow) return;
  Object& root = dashboard.smallEventWindow->Root();
  root.At("icon_big").Need<ABSpriteReference>().Set(smallEventAtlasAssetName, "icon_big");
  root.At("bar/token").Need<ABSpriteReference>().Set(smallEventAtlasAssetName, "token");
  SetKey(root.At("title"), id + "_title");
  SetKey(root.At("event_desc"), id + "_desc");
  SetKey(root.At("more_info"), id + "_token");
  if (auto* countdown = root.GetInChildren<TimeCounter>(true)) countdown->StartCountdown(small->Deadline());
}

// A press while anything else holds the home lock is dropped, not queued.
void EventPresenter::OpenSmallEventWindowButton() {
  if (HomeLock::IsReady()) dashboard.StartRoutine(SmallEventWindowFlow());
}

Routine EventPresenter::SmallEventWindowFlow() {
  const SmallEventState* small = Player::State().SmallEvent();
  Ref<WindowBaseOld> window = dashboard.smallEventWindow;
  if (!HomeLock::IsReady() || !small || !window) co_return;
  // Taken before the window opens and given back only when the window's object is inactive or
  // gone, so other flows that ask for a ready lock stay out in between.
  HomeLock::SetState(EState::SmallEventWindow);
  window->ShowWindow();
  Object& root = window->Root();
  root.At("more_info").SetActive(false);
  auto& bar = root.At("bar").Need<ProgressBar>();
  bar.SetMinMaxValues(0, kSmallEventBarRange);
  // The bar shows progress towards the next reward only. With a range of 10, 23 tokens and 2
  // rewards collected give 23 - 20 = 3.
  bar.UpdateBar(static_cast<float>(small->Tokens() - small->CollectedRewards() * kSmallEventBarRange));
  dashboard.HideAllDashboardUIComponents();
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  HomeLock::Ready();
}

void EventPresenter::ToggleSmallEventMoreInfo() {
  WindowBaseOld* window = dashboard.smallEventWindow.Get();
  // Presses during the closing, or with no window, leave the hint as it is.
  if (!window || !window->IsWindowOpen()) return;
  Object& more = window->Root().At("more_info");
  more.SetActive(!more.ActiveSelf());
}

// Returns the shared window to its plain form: the congratulation text, dark circle and tap hint
// on, the special parts off. Callers make their own changes after this, since it would undo them.
void EventPresenter::ResetCongratulationsWindow() {
  if (!dashboard.congratulationsWindow) return;
  WindowBaseOld& window = *dashboard.congratulationsWindow;
  Object& text = window.Root().At("text");
  text.SetActive(true);
  SetKey(text, "gui_label_congratulations");
  window.Root().At("back_dark_circle").SetActive(true);
  window.Shade().At("tap_to_continue").SetActive(true);
  for (const char* part : {"daily_reward", "event_effect", "particles_puff"}) window.Root().At(part).SetActive(false);
}

// The glow behind the banner flares, turns and goes out while the banner is shown.
void EventPresenter::GlowEffect(Object& window) {
  // The path starts at the window's object and not at its root, which is why the caller passes the
  // object.
  Object& glow = window.At("root/event_effect/glow");
  // Scale and angle start from zero each time, because an earlier showing leaves the glow turned.
  glow.transform().SetLocalScale(glm::vec3(0));
  glow.transform().SetLocalEulerAngles(glm::vec3(0));
  Tw().Scale(glow, glm::vec3(kGlowScale), kGlowGrow);
  if (auto* sprite = glow.Get<SpriteRenderer>()) {
    sprite->SetAlpha(1);
    Tw().Alpha(glow, kGlowFadeTo, kGlowFade);
  }
  Tw().TurnBy(glow, {0, 0, kGlowTurn}, kGlowTurnTime);
  // The growth ends at 0.75 s, well before this delayed shrink starts at 2 s, so the two scale
  // tweens don't overlap. The turn lasts 4 s and runs on after the glow has shrunk away.
  Tw().Scale(glow, glm::vec3(0), kGlowShrink).Delay(kGlowShrinkAt);
}

// Shows the banner, then the coins and trophy, then a collect button, and waits for the press. The
// stored event is finished by that press, not by the showing.
Routine EventPresenter::ShowEventMainReward() {
  CollectionEventState* stored = Player::State().CollectionEvent();
  if (!stored) co_return;
  // Copied, since the banner's art and text need it further down.
  const std::string eventId = stored->EventId();
  const CollectionEventData* data = GameData::GetCollectionEventById(eventId);
  bool main = stored->IsMainRewardCollected();
  // Pieces turn into coins whether or not the main reward was won; that reward adds its own coins.
  // Pieces worth 40 and a main reward of 100 give 140.
  int coins = GameData::ConvertEventCollectionPiecesToCoins(stored->CountAllPieces());
  if (main && data) coins += data->RewardCoins;
  // With both prizes the coins stand 2 to the left and the trophy 2 to the right; a single prize
  // takes the middle.
  glm::vec3 coinsAt = main && coins > 0 ? kCoinsWithTrophy : glm::vec3(0);
  glm::vec3 trophyAt = main && coins > 0 ? kTrophyAt : glm::vec3(0);

  // Nothing to show: the event is finished at once, without a window or a press, and the home
  // screen is released.
  if (!main && coins == 0) {
    stored->FinishEvent();
    EventButtonSorter::SortAll();
    HomeLock::state = EState::Ready;
    co_return;
  }
  Ref<WindowBaseOld> window = dashboard.congratulationsWindow;
  if (!window) co_return;
  dashboard.HideAllDashboardUIComponents();
  ResetCongratulationsWindow();
  window->ShowWindow();
  Object& root = window->Root();
  // The reset has just turned these parts on; this scene shows the banner and the glow in their
  // place and ends by its own button, not by a tap.
  root.At("text").SetActive(false);
  root.At("back_dark_circle").SetActive(false);
  window->Shade().At("tap_to_continue").SetActive(false);
  root.At("event_effect").SetActive(true);
  GlowEffect(window->object());
  UiSound::Play(dashboard.sfxReward);
  Ref<Object> banner;
  if (dashboard.eventBoxTemplate) {
    // Placed in the window's own space: the window is still scaling in.
    Object& box = Instantiate(*dashboard.eventBoxTemplate, &root);
    box.transform().SetLocalPosition(kEventBoxAt);
    box.transform().SetLocalScale(glm::vec3(0));
    box.SetActive(true);
    box.Need<ABSpriteReference>().Set("event_" + eventId + "_gfx_window", "banner");
    SetKey(box.At("text"), "banner_event_" + eventId);
    Tw().Scale(box, glm::vec3(kEventBoxScale), kEventBoxGrow);
    banner = box;
  }
  co_await Seconds(kBannerShown);

  if (Object* box = banner.Get()) {
    Tw().Scale(*box, glm::vec3(0), kEventBoxShrink);
    // The delay equals the shrinking time, so the box is removed as it reaches zero size.
    Destroy(*box, kEventBoxShrink);
  }
  Ref<CoinCounter> counter = dashboard.coinCounter;
  if (coins > 0 && counter) counter->GenerateCoins(coins, coinsAt, kCoinSpread, kCoinSpread, kCoinInterval, true);
  Ref<TrophySlot> slot = dashboard.trophySlot;
  if (main && slot) {
    slot->object().SetActive(true);
    slot->ShowTrophy(trophyAt);
  }
  co_await Seconds(kCoinsShown);

  // Looked up only now, and through the reference, because the window may have gone during the
  // waits. Without the button nothing can be pressed, so the scene stops here.
  Object* collect = window ? window->Root().Find("collect_button") : nullptr;
  if (!collect) co_return;
  Ref<Object> button = *collect;
  collect->SetActive(true);
  collect->transform().SetLocalScale(glm::vec3(0));
  Tw().Scale(*collect, glm::vec3(1), kButtonPop);
  // Shared between the button's handler and the waiting routine, so it lives as long as either of
  // them.
  auto pressed = std::make_shared<bool>(false);
  std::string sfx = dashboard.sfxReward;
  // One press finishes the event; its handlers go with it, so a second press does nothing.
  ButtonStandard::Rebind(collect, dashboard, [pressed, button, counter, sfx] {
    if (*pressed) return;
    *pressed = true;
    // The state is fetched again, as the player may press long after the scene read it.
    if (CollectionEventState* event = Player::State().CollectionEvent()) event->FinishEvent();
    // Follows the finishing, because the sorter reads whether the events are active.
    EventButtonSorter::SortAll();
    if (counter) counter->HideCoinValue();
    if (Object* b = button.Get()) {
      Tw().Scale(*b, glm::vec3(0), kButtonPop).OnComplete([button] {
        if (Object* b = button.Get()) b->SetActive(false);
      });
      if (auto* press = b->Get<ButtonStandard>()) press->onClick.ClearRuntime();
    }
    UiSound::Play(sfx);
  });
  co_await Until([pressed] { return *pressed; });

  if (window) window->CloseWindow();
  dashboard.ShowAllDashboardUIComponents();
  co_await Seconds(kAfterClose);
  if (coins > 0 && counter) {
    // The pending amount is handed over before the flight to the counter starts.
    counter->UpdatePendingCoinsFromEventIfNeeded(coins);
    counter->FlyToCounter();
  }
  if (main && slot) slot->StartRoutine(slot->FlyToSlot());
  co_await Seconds(kAfterFlights);
}

// Makes one box for each tier reached but not yet collected. At tier 3 with 1 collected, two are
// due, for stages 1 and 2; with none due the loop doesn't run and the list is empty.
std::vector<Ref<RewardContainer>> EventPresenter::CreateRewardContainers(const CollectionEventData& event,
                                                                         const CollectionEventState& state) {
  std::vector<Ref<RewardContainer>> boxes;
  Object* shelf = dashboard.eventButton ? dashboard.eventButton->Find("rewards_root") : nullptr;
  int due = GameData::EventCountCurrentRewardTier(event, state.Tokens()) - state.CollectedTierReward();
  for (int i = 0; i < due; ++i) {
    auto type = GameData::EventRewardTypeOnStage(event, state.CollectedTierReward() + i);
    RewardContainer* box =
        InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, GameData::EventRewardBoxVersion(type));
    // A box that couldn't be made is left out of the list, but its place on the shelf stays empty,
    // since positions follow `i`.
    if (!box) continue;
    Object& o = box->object();
    if (shelf) o.SetParent(shelf, false);
    o.transform().SetLocalPosition({kBoxSpacing * static_cast<float>(i), 0, 0});
    // Each box lies wholly behind the one before it: the first uses the base order and one below,
    // the second 3 and 4 below. The lid is always just over its own bottom.
    if (auto* top = o.At("top").Get<SpriteRenderer>()) top->order = kBoxTopOrder - 3 * i;
    if (auto* bottom = o.At("bottom").Get<SpriteRenderer>()) bottom->order = kBoxTopOrder - 1 - 3 * i;
    o.transform().SetLocalScale(glm::vec3(0));
    o.SetActive(true);
    // The delay grows with `i`, so the boxes pop up one after another.
    Tw().Scale(o, glm::vec3(kBoxScale), kBoxPop).Delay(kBoxPopDelay * static_cast<float>(i));
    boxes.emplace_back(*box);
  }
  return boxes;
}

// The house has marked the trophy expired and ended its effects already; this only shows it go.
Routine EventPresenter::ShowAwardExpiredAnimation() {
  Ref<WindowBaseOld> window = dashboard.congratulationsWindow;
  Ref<TrophySlot> slot = dashboard.trophySlot;
  // Everything but the trophy's group is hidden for the scene; the last line brings the dashboard
  // back.
  dashboard.ShowOnly({TrophySlot::kGroup});
  // The slot leaves over the window's shade.
  Ref<SortingGroup> panel;
  Layer panelLayer = Layer::UI;
  if (slot && slot->object().Parent())
    if (auto* group = slot->object().Parent()->Get<SortingGroup>()) {
      panel = *group;
      // The old layer is kept as the new one is set, and is put back at the end. Otherwise the
      // panel would stay above every window's shade.
      panelLayer = std::exchange(group->layer, Layer::Top);
    }
  if (window) {
    ResetCongratulationsWindow();
    window->ShowWindow();
    SetKey(window->Root().At("text"), "award_expired");
    window->Shade().At("tap_to_continue").SetActive(false);
  }
  co_await Seconds(kExpiredPause);

  if (slot) {
    Object& o = slot->object();
    glm::vec3 from = o.transform().WorldPosition();
    Tw().Scale(o, glm::vec3(kExpiredGrow), kExpiredMove).Ease(Ease::InOutQuad);
    Ref<Object> puff;
    if (window) {
      // A copy is used because the window closes at 1.75 s, before the puff at 1.8 s has played.
      Object& copy = Instantiate(window->Root().At("particles_puff"));
      copy.transform().SetWorldPosition(window->object().transform().WorldPosition());
      copy.transform().SetLocalEulerAngles({kPuffTilt, 0, 0});
      copy.SetActive(false);
      puff = copy;
      // The sum is 5.25 s, 2 s more than the waits it names, so the particles have time to finish.
      // It also removes the copy if the slot goes away and the puff is never shown.
      Destroy(copy, kExpiredMove + kExpiredBeforeShrink + kExpiredShown + kExpiredAfterClose + 2);
    }
    Ref<Object> slotObject = o;
    Tw().Bezier(o, from + glm::vec3(1, 0, 0), glm::vec3(0), glm::vec3(0), kExpiredMove)
        .Ease(Ease::InOutQuad)
        .OnComplete([slotObject, puff] {
          // The slot may be destroyed in flight; then neither the shrinking nor the puff is
          // started.
          Object* s = slotObject.Get();
          if (!s) return;
          Tw().Scale(*s, glm::vec3(0), kExpiredShrink).Ease(Ease::InBack).Delay(kExpiredBeforeShrink);
          Tw().Call(*s, kExpiredBeforeShrink + kExpiredPuffAfterShrink, [puff] {
            if (Object* p = puff.Get()) p->SetActive(true);
          });
        });
  }
  co_await Seconds(kExpiredShown);
  if (window) window->CloseWindow();
  co_await Seconds(kExpiredAfterClose);
  if (slot) slot->object().SetActive(false);
  // The panel is reached through its reference, so one destroyed during the scene is passed over.
  if (SortingGroup* group = panel.Get()) group->layer = panelLayer;
  dashboard.ShowAllDashboardUIComponents();
}

}  // namespace ambrel
