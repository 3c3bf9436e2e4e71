/*
 * Sells a location's next set for stars and plays the unlocking that follows. A tap on an unlock
 * button starts one of the window flows, which puts its own state in the home lock, hides the
 * dashboard, shows its window and waits for it to go. The buy button pays and starts the animation
 * before it closes the window, so the lock passes straight from the window's state to the
 * animation's. SetReadyIf at the end of each routine names the state that routine set, so a flow
 * whose lock was taken over does not free it under the animation.
 */
#include "features/challenge_unlocks.h"

#include <fmt/format.h>

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/pagers.h"
#include "app/tween_ex.h"
#include "app/window_base_old.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "engine/transform.h"
#include "features/challenge_view.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "state/analytics_sink.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/resource.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

constexpr int kPrice = GameData::ChallengeSetPrice;
constexpr float kPlayFadeIn = 0.15f;
// Counted from the purchase: the dashboard returns at 2 s, just before the locked pyramid starts
// to fade at 2.1 s.
constexpr float kGroupsBackAfter = 2;
// The lock swings before it flies off.
constexpr float kSwingDelay = 0.25f;
constexpr float kSwingFrom = -15, kSwingTo = 30, kSwingStep = 0.15f;
constexpr int kSwingLoops = 2;
constexpr float kLockGrowth = 5, kLockLeaveAngle = 15, kLockLeaveTime = 1;
constexpr float kUnlockedAt = 1.25f, kUnlockedGrowTime = 1;
constexpr float kLockedFadeAt = 2.1f, kLockedFadeTime = 0.3f, kLockedGrowth = 1.5f;
constexpr float kThumbnailDoneAt = 1.75f;

GlobalState& Global() { return Player::State().Global(); }

// Sets count from 1: two completed sets give 3, and a location without a record gives 1.
int SetUnderWay(const std::string& location) {
  const ChallengesSetState* record = Player::State().Challenges().GetChallengesSetState(location);
  return record ? record->CompletedSets() + 1 : 1;
}

// A set already bought is not sold again: its board page may still show its button while the board
// slides to another page.
bool OnSale(const std::string& location) {
  const ChallengesSetState* record = Player::State().Challenges().GetChallengesSetState(location);
  return !record || !record->isSetUnlocked;
}

void SetText(Object& o, const std::string& text) {
  if (auto* renderer = o.GetInChildren<TextRenderer>(true)) renderer->SetText(text);
}

void SetKey(Object& o, const std::string& key) {
  if (auto* label = o.GetInChildren<LocalizedLabel>(true)) label->SetKey(key);
}

// Goes by the window's object being active, not by the window's own open flag. A destroyed window
// counts as closed, which lets a flow waiting on it finish.
bool Open(const Ref<WindowBaseOld>& window) { return window && window->object().ActiveSelf(); }

}  // namespace

void ChallengeUnlocks::UnlockChallengeSetInPyramidBoard(const std::string& location) {
  if (!OnSale(location)) return;
  if (Global().TotalStars() < kPrice) {
    // The empty name tells the flow that there is no thumbnail button to hide and bring back.
    view.StartRoutine(NotEnoughStarsFlow(""));
    return;
  }
  if (HomeLock::IsReady()) view.StartRoutine(SetWindowFlow(location, SetUnderWay(location)));
}

void ChallengeUnlocks::UnlockChallengeSetInSelector(const std::string& location, bool tutorial) {
  if (Global().TotalStars() < kPrice) {
    view.StartRoutine(NotEnoughStarsFlow(location));
    return;
  }
  // LocationWindowFlow takes the lock without looking at its state, so this is the only readiness
  // check on that path.
  if (tutorial || HomeLock::IsReady()) view.StartRoutine(LocationWindowFlow(location, SetUnderWay(location)));
}

// One purchase an opening, and none before the window stands open: a tap during its opening would be
// lost with the close it asks for, and a double tap would buy twice.
void ChallengeUnlocks::BindBuyButton(WindowBaseOld& window, int held, const std::string& location,
                                     std::function<void()> purchase) {
  // Each binding takes a new number and the tap compares its own copy with the counter. The first
  // opening holds 1; its purchase raises the counter to 2, so a second tap finds 1 against 2 and
  // does nothing.
  int opening = ++openings;
  Ref<WindowBaseOld> shown(window);
  ButtonStandard::Rebind(&window.Root().At("button_stars"), view, [this, shown, held, location, opening, purchase] {
    if (!shown || !shown->IsWindowOpen() || !shown->IsWindowReady() || opening != openings) return;
    // Lock, stars and sale are looked at again on the tap, since they may have changed while the
    // window stood open. A balance equal to the price is enough and leaves zero.
    if (!HomeLock::IsState(static_cast<EState>(held)) || Global().TotalStars() < kPrice || !OnSale(location)) return;
    ++openings;
    // The purchase comes before the close: the animation it starts asserts that the lock still
    // holds this window's state.
    purchase();
    shown->CloseWindow();
  });
  SetText(window.Root().At("button_stars"), fmt::format("<sprite name=star>{}", kPrice));
}

Routine ChallengeUnlocks::SetWindowFlow(std::string location, int set) {
  Ref<WindowBaseOld> window = view.unlockChallengesSetWindow;
  if (!window || !HomeLock::IsReady()) co_return;
  HomeLock::SetState(EState::UnlockChallengeWindow);
  BindBuyButton(*window, static_cast<int>(EState::UnlockChallengeWindow), location, [this, location, set] {
    BuySet(location, set);
    view.StartRoutine(UnlockPyramidAnim(set));
    if (Object* play = view.playButton.Get()) {
      view.FadeIn(*play, kPlayFadeIn);
    }
    // The call runs long after the tap, so it holds the screen by reference and does nothing once
    // the screen is gone.
    Ref<ChallengeView> screen(view);
    Engine::Current().tweens().Call(view.object(), kGroupsBackAfter, [screen] {
      if (!screen) return;
      if (Dashboard* overlay = screen->Overlay()) overlay->ShowAllDashboardUIComponents();
      if (DashboardController* groups = screen->Groups()) groups->ShowUIComponents({ChallengeView::kPlayGroup});
    });
  });
  if (Dashboard* overlay = view.Overlay()) overlay->HideAllDashboardUIComponents();
  window->ShowWindow();
  co_await Until([window] { return !Open(window); });
  // After a purchase the state is already UnlockPyramidAnim and this leaves it alone; it frees the
  // lock when the window was closed without buying.
  HomeLock::SetReadyIf(EState::UnlockChallengeWindow);
}

Routine ChallengeUnlocks::LocationWindowFlow(std::string location, int set) {
  Ref<WindowBaseOld> window = view.unlockLocationWindow;
  if (!window) co_return;
  HomeLock::SetState(EState::UnlockLocationWindow);
  // The pet's name makes both the sprite name and the text keys: a pet called "x" needs
  // "pet_x_unlock_location_window" and the same key ending in "_desc".
  std::string pet = GameData::GetChallengeMainRewardName(Location::FromName(location));
  Object& root = window->Root();
  if (SpriteRenderer* picture = root.At("pet").Get<SpriteRenderer>())
    picture->SetSprite(ChallengeView::kRewardsAtlas, pet);
  SetKey(root.At("desc_pet"), "pet_" + pet + "_unlock_location_window");
  SetKey(root.At("desc_big"), "pet_" + pet + "_unlock_location_window_desc");
  BindBuyButton(*window, static_cast<int>(EState::UnlockLocationWindow), location, [this, location, set] {
    BuySet(location, set);
    view.StartRoutine(UnlockLocationAnim(location));
  });
  if (Dashboard* overlay = view.Overlay()) overlay->HideAllDashboardUIComponents();
  window->ShowWindow();
  co_await Until([window] { return !Open(window); });
  HomeLock::SetReadyIf(EState::UnlockLocationWindow);
}

// Checks nothing itself: the caller must have made sure of the price and the sale. The set number
// goes only into the analytics text, as in "new_york_set_1"; the profile unlocks by location.
void ChallengeUnlocks::BuySet(const std::string& location, int set) {
  GlobalState& global = Global();
  global.SetTotalStars(global.TotalStars() - kPrice);
  StateAnalytics::ResourceEvent(Resource::ToName(EResource::LevelStar), -kPrice, "unlock_challenge_set",
                                fmt::format("{}_set_{}", location, set));
  Player::State().Challenges().UnlockNewSet(location);
  if (Dashboard* overlay = view.Overlay()) overlay->RefreshStarsCounter();
}

Routine ChallengeUnlocks::NotEnoughStarsFlow(std::string locationOfUnlockButton) {
  Ref<WindowBaseOld> window = view.notEnoughStarsWindow;
  if (!window || !HomeLock::IsReady()) co_return;
  HomeLock::SetState(EState::NotEnoughStarsWindow);
  bool thumbnail = !locationOfUnlockButton.empty();
  if (thumbnail) HideChallengesUnlockButtonInSelector(locationOfUnlockButton);
  if (Dashboard* overlay = view.Overlay()) overlay->HideAllDashboardUIComponents();
  // Shared by the button's callback and this flow. It swallows a second tap and tells the flow
  // that the player is leaving for the rooms, so the thumbnail's button is not faded back in.
  auto switching = std::make_shared<bool>(false);
  ButtonStandard::Rebind(&window->Root().At("button_go"), view, [this, window, switching] {
    if (!Open(window) || *switching) return;
    *switching = true;
    window->CloseWindow();
    if (Dashboard* overlay = view.Overlay()) overlay->ShowAllDashboardUIComponents();
    if (HouseController* house = view.House()) house->MoveToRoomsScene(ChallengeView::kSceneName);
  });
  window->ShowWindow();
  co_await Until([window] { return !Open(window); });
  if (thumbnail && !*switching) ShowChallengesUnlockButtonInSelector(locationOfUnlockButton);
  HomeLock::SetReadyIf(EState::NotEnoughStarsWindow);
}

void ChallengeUnlocks::ShowChallengesUnlockButtonInSelector(const std::string& location) {
  Object* thumbnail = view.FindChallengesSetLocationGO(location);
  if (!thumbnail) return;
  Object& button = thumbnail->At("content/available/locked/button");
  // FadeIn drops a hide still waiting on the button, so this may follow the hiding at any moment.
  view.FadeIn(button, kButtonFadeIn);
}

void ChallengeUnlocks::HideChallengesUnlockButtonInSelector(const std::string& location) {
  Object* thumbnail = view.FindChallengesSetLocationGO(location);
  if (!thumbnail) return;
  Object& button = thumbnail->At("content/available/locked/button");
  view.FadeOutAndHide(button, kButtonFadeOut);
}

// A swing there and back, then it grows, tilts and fades as it flies off.
void ChallengeUnlocks::SwingLockAway(Object& lock) {
  // With the 0.25 s delay, two swings of 0.15 s and 1 s of flight, the lock is gone after about
  // 1.55 s. Callers do not wait for it; they time their own steps against these numbers.
  Tweens& tweens = Engine::Current().tweens();
  Ref<Object> held(lock);
  tweens.Call(lock, kSwingDelay, [held] {
    if (!held) return;
    Object& o = *held;
    // Read before the flight and put back once the lock is hidden, so the fivefold growth does not
    // stay on the object and the jump back is not seen.
    glm::vec3 scale = o.transform().LocalScale();
    TweenEx::Angle(o, kSwingFrom, kSwingTo, kSwingStep).Loops(kSwingLoops, LoopType::Yoyo).OnComplete([held, scale] {
      if (!held) return;
      Tweens& t = Engine::Current().tweens();
      t.Scale(*held, scale * kLockGrowth, kLockLeaveTime);
      t.Rotate(*held, {0, 0, kLockLeaveAngle}, kLockLeaveTime);
      TweenEx::AlphaTree(*held, 1, 0, kLockLeaveTime);
      t.Call(*held, kLockLeaveTime, [held, scale] {
        if (!held) return;
        held->SetActive(false);
        held->transform().SetLocalScale(scale);
      });
    });
  });
}

Routine ChallengeUnlocks::UnlockPyramidAnim(int set) {
  HomeLock::Assert({EState::UnlockChallengeWindow});
  HomeLock::SetState(EState::UnlockPyramidAnim);
  UiPager* pager = view.pyramidBoardPager.Get();
  if (pager) pager->DisableInput();
  // The pager may show another page than the bought one, so the page is asked for by set number;
  // the page on show serves only when that gives nothing.
  Object* bought = pager ? pager->GetPageObject(set) : nullptr;
  Ref<Object> page(bought ? bought : view.CurrentPyramid());
  if (page) {
    Object& root = page->At("root");
    root.At("locked/button").SetActive(false);
    SwingLockAway(root.At("locked/lock"));
    Object& unlocked = root.At("unlocked");
    Ref<Object> held(unlocked);
    // Starts at 1.25 s, while the lock is still flying off, so the open pyramid grows in behind
    // it.
    Engine::Current().tweens().Call(root, kUnlockedAt, [held] {
      if (!held) return;
      held->SetActive(true);
      TweenEx::Scale(*held, glm::vec3(0), glm::vec3(1), kUnlockedGrowTime).Ease(Ease::OutBack);
    });
    Object& locked = root.At("locked/pyramid");
    Ref<Object> fading(locked);
    Ref<ChallengeView> screen(view);
    Engine::Current().tweens().Call(root, kLockedFadeAt, [fading, screen] {
      if (!fading || !screen) return;
      screen->FadeOut(*fading, kLockedFadeTime);
      Engine::Current().tweens().Scale(*fading, fading->transform().LocalScale() * kLockedGrowth, kLockedFadeTime);
    });
  }
  // Waits 2.4 s in all, the end of the locked pyramid's fade. Only then may the whole locked part
  // be turned off, or the fade would be cut short.
  co_await Seconds(kLockedFadeAt + kLockedFadeTime);
  if (page) page->At("root/locked").SetActive(false);
  // Fetched anew, because the pager may have gone during the wait.
  if (UiPager* still = view.pyramidBoardPager.Get()) still->EnableInput();
  // The purchase faded the play button in whichever page was shown; this decides again from the
  // current page.
  view.HandlePlayButtonActivation();
  HomeLock::SetReadyIf(EState::UnlockPyramidAnim);
}

Routine ChallengeUnlocks::UnlockLocationAnim(std::string location) {
  HomeLock::Assert({EState::UnlockLocationWindow});
  HomeLock::SetState(EState::UnlockLocationAnim);
  if (UiSlidePager* pager = view.selectorPager.Get()) pager->DisableInput();
  if (Object* thumbnail = view.FindChallengesSetLocationGO(location)) {
    Object& available = thumbnail->At("content/available");
    available.At("locked/button").SetActive(false);
    SwingLockAway(available.At("locked/lock"));
    Object& unlocked = available.At("unlocked");
    Ref<Object> held(unlocked);
    Ref<ChallengeView> screen(view);
    Engine::Current().tweens().Call(available, kUnlockedAt, [held, screen] {
      if (!held || !screen) return;
      held->SetActive(true);
      Object& button = held->At("button");
      // FadeIn makes the button active and visible but does not make it take presses, so that is
      // switched on separately.
      if (ButtonStandard* press = button.Get<ButtonStandard>()) press->SetEnabled(true);
      screen->FadeIn(button, kUnlockedGrowTime);
    });
  }
  // The lock has left by about 1.55 s, so input returns at 1.75 s, although the button's
  // one-second fade, begun at 1.25 s, runs on to 2.25 s.
  co_await Seconds(kThumbnailDoneAt);
  if (UiSlidePager* pager = view.selectorPager.Get()) pager->EnableInput();
  HomeLock::SetReadyIf(EState::UnlockLocationAnim);
}

}  // namespace ambrel
