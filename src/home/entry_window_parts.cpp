/*
 * Keeps an entry window's price row, ad offer and booster slots in step with the player's tickets,
 * discount and trophy. FillPrice and FillAds draw the state as they find it; afterwards two
 * countdowns and the ad's callbacks redraw the parts that change. Coins are the price only when no
 * ticket is held and no free entry runs, so later steps test the tickets before they touch the
 * coin price. Flows that take time run as routines on the host component.
 */
#include "home/entry_window_parts.h"

#include <fmt/format.h>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/counters.h"
#include "app/tween_ex.h"
#include "app/window_base_old.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "engine/tween.h"
#include "home/booster_button.h"
#include "home/dashboard.h"
#include "home/trophy_slot.h"
#include "services/ads_controller.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

constexpr const char* kSlots[] = {"1", "2", "3"};

// A missing controller counts as no ad ready.
bool AdReady() {
  AdsController* ads = AdsController::Instance();
  return ads && ads->IsAdReady();
}

GlobalState& Global() { return Player::State().Global(); }

void SetText(Object& o, const std::string& text) {
  if (auto* renderer = o.GetInChildren<TextRenderer>(true)) renderer->SetText(text);
}

// The badge and its timer come back whole: a disappearing animation leaves them shrunk and clear.
void ShowWhole(Object& part) {
  part.SetActive(true);
  part.transform().SetLocalScale(glm::vec3(1));
  // From 1 to 1 in zero time: the tween is used here to set the alpha of the whole tree, not to
  // fade it.
  TweenEx::AlphaTree(part, 1, 1, 0);
}

// The timer runs, or stands still with its paused face.
void ShowTimerRunning(Object& ads, bool running) {
  ads.At("timer/inactive_timer_sprite").SetActive(!running);
  if (auto* sprite = ads.At("timer").Get<SpriteRenderer>()) sprite->SetEnabled(running);
}

}  // namespace

// Free entry runs while a "valentines" or "easter" trophy is active and its period since the last use lasts.
bool EntryWindowParts::FreeEntryRuns() {
  const EventTrophyState* trophy = Player::State().EventTrophy();
  if (!trophy || !Game::IsTrophyActive()) return false;
  if (trophy->Id() != "valentines" && trophy->Id() != "easter") return false;
  // The end itself is outside the period: last used at 1000 with a bonus of 600, entry is free at
  // 1599 and no longer at 1600.
  return trophy->LastUseTimestamp() + GameData::GetTrophyBonusValue(trophy->Id(), 0) > Helpers::Now();
}

// The reference is tested first because the window may be gone; the other tests dereference it.
bool EntryWindowParts::IsOpenForPresses() const {
  return window && window->object().ActiveSelf() && window->IsWindowOpen() && window->IsWindowReady();
}

void EntryWindowParts::FillPrice() {
  Object& cost = window->Root().At("cost");
  cost.SetActive(true);
  int tickets = Global().LevelTickets();
  Object& ticketsValue = cost.At("tickets_value");
  Object& coinsValue = cost.At("coins_value");
  SetText(ticketsValue, fmt::format("<size=120%><sprite name=level_ticket></size> 1/{}", tickets));
  SetText(coinsValue, kCoinsPrefix + std::to_string(GameData::LevelEntryCost()));
  // The two tests are complementary, so exactly one price shows: one held ticket hides the coins,
  // none brings them back.
  ticketsValue.SetActive(tickets >= 1);
  coinsValue.SetActive(tickets < 1);
  // Comes after the choice between ticket and coins, because the free entry's row hides whichever
  // of them was just shown.
  if (FreeEntryRuns())
    HandleValentinesTrophy();
  else
    cost.At("trophy_value").SetActive(false);
  // HidePrice fades the row to clear before it deactivates it, so activating it alone would leave
  // it invisible.
  TweenEx::AlphaTree(cost, 1, 1, 0);
}

// The free period's row: the trophy and the time left, over the price.
void EntryWindowParts::HandleValentinesTrophy() {
  const EventTrophyState& trophy = *Player::State().EventTrophy();
  Object& cost = window->Root().At("cost");
  Object& row = cost.At("trophy_value");
  row.SetActive(true);
  cost.At("tickets_value").SetActive(false);
  cost.At("coins_value").SetActive(false);
  // The icon is borrowed from the dashboard's trophy slot. Without a dashboard, slot or icon
  // there, the row keeps the icon it has.
  if (Dashboard* overlay = Engine::Current().scenes().FindComponent<Dashboard>(); overlay && overlay->trophySlot)
    if (ABSpriteReference* icon = overlay->trophySlot->GetTrophyIconRef())
      row.At("trophy_icon").Need<ABSpriteReference>().Set(*icon);
  auto& countdown = row.At("timer/counter").Need<TimeCounter>();
  // The same sum that FreeEntryRuns compares with the clock, so the countdown and the price rule
  // end at the same moment.
  countdown.StartCountdown(
      DateTime::FromUnixSeconds(trophy.LastUseTimestamp() + GameData::GetTrophyBonusValue(trophy.Id(), 0)));
  // Held in a member, so a later fill replaces this subscription instead of keeping a second one
  // beside it.
  freeEntryEnd = countdown.OnTimerFinished.Subscribe([this] { OnFreeEntryEnded(); });
}

// The period ended with the window shown: the price comes back, and a discount it held runs again.
void EntryWindowParts::OnFreeEntryEnded() {
  GlobalState& global = Global();
  // Runs before the window test, since the discount belongs to the player's state and must resume
  // even when the window is closed. It also precedes SetupAdsButton, which makes no offer while a
  // discount is active.
  global.ReactivateEnterLevelDiscountIfNeeded();
  if (!window || !window->IsWindowOpen()) return;
  if (AdReady() && global.LevelTickets() == 0) SetupAdsButton();
  Object& cost = window->Root().At("cost");
  cost.At("trophy_value").SetActive(false);
  // A held ticket is now the price. It also goes on holding the discount, so neither the coin roll
  // nor the discount's countdown starts.
  if (global.LevelTickets() != 0) return cost.At("tickets_value").SetActive(true);
  cost.At("coins_value").SetActive(true);
  // The coin price was hidden during the free entry, so it counts up from 0 and not from a number
  // last seen earlier.
  RollPrice(true);
  if (!global.IsEnterLevelDiscountActive()) return;
  ShowTimerRunning(window->Root().At("ads"), true);
  StartDiscountCountdown();
}

void EntryWindowParts::ShowPrice(WindowBaseOld& window, bool instant) {
  Object& cost = window.Root().At("cost");
  cost.SetActive(true);
  TweenEx::AlphaTree(cost, 0, 1, instant ? 0 : kPriceFade);
}

void EntryWindowParts::HidePrice(WindowBaseOld& window, bool instant) {
  Object& cost = window.Root().At("cost");
  // Deactivated at once, with no fade and no delayed call left pending.
  if (instant) return cost.SetActive(false);
  TweenEx::AlphaTree(cost, 1, 0, kPriceFade);
  // The row may be destroyed during the half second of fading, so the delayed call holds a
  // reference it can test.
  Ref<Object> held(cost);
  Engine::Current().tweens().Call(cost, kPriceFade, [held] {
    if (held) held->SetActive(false);
  });
}

void EntryWindowParts::FillAds() {
  GlobalState& global = Global();
  bool free = FreeEntryRuns();
  Object& ads = window->Root().At("ads");
  // The ad is offered only when it would help: a running discount, a held ticket or a free entry
  // each already lowers the price.
  if (AdReady() && !global.IsEnterLevelDiscountActive() && global.LevelTickets() == 0 && !free)
    SetupAdsButton();
  else
    ads.SetActive(false);
  // An active discount failed the test above and left the row hidden; from here the same row is
  // shown again with the badge and timer in place of the offer.
  if (!global.IsEnterLevelDiscountActive()) return;
  ads.SetActive(true);
  ads.At("button").SetActive(false);
  ads.At("watch_ad_text").SetActive(false);
  ShowWhole(ads.At("discount"));
  ShowWhole(ads.At("timer"));
  // Held tickets or a free entry hold the discount: its remainder stands still.
  bool paused = free || global.LevelTickets() > 0;
  ShowTimerRunning(ads, !paused);
  if (!paused) return StartDiscountCountdown();
  // A stopped counter no longer follows the clock, so the remaining time is written once as plain
  // text.
  ads.At("timer/counter").Need<TimeCounter>().StopCountdown();
  SetText(ads.At("timer/counter"), Helpers::TimeSpanToString(global.EnterLevelDiscountTimeRemaining()));
}

void EntryWindowParts::SetupAdsButton() {
  // The offer and the discount's badge share one row. Leaving here while a discount is active
  // keeps the badge from being replaced by the offer.
  if (Global().IsEnterLevelDiscountActive() || !window) return;
  Object& ads = window->Root().At("ads");
  // The press only starts the routine; whether an ad may be shown at that moment is decided there.
  ButtonStandard::Rebind(ads.Find("button"), host, [this] { host.StartRoutine(AdRoutine()); });
  ads.SetActive(true);
  for (const char* part : {"button", "watch_ad_text"}) ShowWhole(ads.At(part));
  ads.At("discount").SetActive(false);
  ads.At("timer").SetActive(false);
}

// Only while the window is open and holds its own value: pressed while it closes, the ad's return would
// find no window to give the lock back to.
Routine EntryWindowParts::AdRoutine() {
  if (!HomeLock::IsState(openState) || BoosterButton::isAnyBoosterUnlocking || !IsOpenForPresses()) co_return;
  HomeLock::Assert({openState});
  // Replaces the window's own lock value while the ad plays. The last line of the routine restores
  // it, so nothing between the two may leave early.
  HomeLock::SetState(HomeLock::EState::PlayAd);
  Ref<ButtonStandard> shade(window->Shade().Get<ButtonStandard>());
  // With its button off, the shade takes no presses until the ad is over.
  if (shade) shade->SetEnabled(false);
  Ref<Component> owner(host);
  if (AdsController* ads = AdsController::Instance(); ads && ads->IsAdReady())
    ads->ShowAd(
        [this, owner] {
          StateAnalytics::GameEvent("watch_ad", kAdPlace);
          // The discount is granted whether or not the host still exists; only the window's update
          // depends on the owner.
          AdsActions::GivePlayerDiscount();
          if (owner) HandleEnterWindowAfterAd(true);
        },
        [this, owner] {
          if (owner) HandleEnterWindowAfterAd(false);
        });
  // One frame passes before the first poll, which gives the ad just requested time to count as
  // playing. If no ad was ready, the wait ends with that poll and the lock is given back.
  co_await NextFrame();
  // A controller that disappears also ends the wait, so the lock can't stay on PlayAd for want of
  // it.
  co_await Until([] { return !AdsController::Instance() || !AdsController::Instance()->IsPlaying(); });
  if (shade) shade->SetEnabled(true);
  HomeLock::SetToPreviousState();
}

void EntryWindowParts::HandleEnterWindowAfterAd(bool isSuccess) {
  GlobalState& global = Global();
  global.ReactivateEnterLevelDiscountIfNeeded();
  if (!window) return;
  Object& root = window->Root();
  Object& ads = root.At("ads");
  // After a failed ad the row stays only if another ad is ready, and its button can then be
  // pressed again.
  if (!isSuccess) return ads.SetActive(AdReady());
  ads.At("button").SetActive(false);
  ads.At("watch_ad_text").SetActive(false);
  ads.At("timer").SetActive(true);
  ads.At("discount").SetActive(true);
  ShowTimerRunning(ads, true);
  StartDiscountCountdown();
  host.StartRoutine(AnimateDiscountAppearing(kDiscountAnimation));
  // The new cost is rolled in only where the coin price is on view; with a ticket or the free
  // entry showing, there is no number to change.
  if (global.LevelTickets() == 0 && root.At("cost/coins_value").ActiveSelf() && global.IsEnterLevelDiscountActive())
    RollPrice(false);
}

void EntryWindowParts::StartDiscountCountdown() {
  auto& counter = window->Root().At("ads/timer/counter").Need<TimeCounter>();
  // The counter outlives one countdown, and each start subscribes anew. Without the clearing, two
  // starts would run OnDiscountEnded twice and begin two animations at the end.
  counter.OnTimerFinished.Clear();
  Ref<Component> owner(host);
  counter.OnTimerFinished.Subscribe(host, [this, owner] {
    if (owner) OnDiscountEnded();
  });
  counter.StartCountdown(Helpers::DateFromUnixTimeStamp(Global().EnterLevelDiscountTimestamp()));
}

// The discount ran out with the window open: the badge goes, the ad comes back, the price rolls up.
void EntryWindowParts::OnDiscountEnded() {
  // A closed window needs no animation: the next FillAds reads the ended discount from the
  // player's state.
  if (!window || !window->IsWindowOpen()) return;
  host.StartRoutine(AnimateDiscountDisappearing(kDiscountAnimation));
  Object& ads = window->Root().At("ads");
  ButtonStandard::Rebind(ads.Find("button"), host, [this] { host.StartRoutine(AdRoutine()); });
  // With tickets held the coin price is hidden, so there is nothing to roll.
  if (Global().LevelTickets() == 0) RollPrice(false);
}

// The counter rolls from the value it last rolled to, which is 0 before its first roll.
void EntryWindowParts::RollPrice(bool fromZero) {
  auto& counter = window->Root().At("cost/coins_value").Need<RollingCounter>();
  // After a roll to 900, a cost of 450 makes the number run from 900 down to 450; with `fromZero`
  // it runs from 0 up to 450.
  counter.SetStartingValue(fromZero ? 0 : counter.DisplayedValue(), 0, kCoinsPrefix);
  counter.StartRolling(GameData::LevelEntryCost(), kPriceRoll, 0, 0, kCoinsPrefix);
}

Routine EntryWindowParts::AnimateDiscountAppearing(float time) {
  Object& ads = window->Root().At("ads");
  Object& timer = ads.At("timer");
  Object& discount = ads.At("discount");
  timer.transform().SetLocalScale(glm::vec3(0));
  for (Object* part : {&timer, &discount}) {
    TweenEx::AlphaTree(*part, 0, 1, time);
    Engine::Current().tweens().Scale(*part, glm::vec3(1), time);
  }
  co_await Seconds(time);
}

Routine EntryWindowParts::AnimateDiscountDisappearing(float time) {
  // Held as a reference because the row is used again after the wait, when the window may have
  // been destroyed.
  Ref<Object> ads(window->Root().At("ads"));
  Object& timer = ads->At("timer");
  Object& discount = ads->At("discount");
  timer.transform().SetLocalScale(glm::vec3(0));
  TweenEx::AlphaTree(timer, 1, 0, time);
  TweenEx::AlphaTree(discount, 1, 0, time);
  Ref<Object> t(timer), d(discount);
  Engine::Current().tweens().Scale(discount, glm::vec3(0), time).OnComplete([t, d] {
    for (const Ref<Object>& part : {t, d})
      if (part) {
        part->SetActive(false);
        // Back to full size once hidden, so the next showing doesn't start from a badge of zero
        // size.
        part->transform().SetLocalScale(glm::vec3(1));
      }
  });
  co_await Seconds(time);
  if (!ads) co_return;
  // The offer enters after the badge has left: with 0.6 s for each half, the exchange takes 1.2 s.
  for (const char* name : {"button", "watch_ad_text"}) {
    Object& part = ads->At(name);
    part.SetActive(true);
    part.transform().SetLocalScale(glm::vec3(0));
    TweenEx::AlphaTree(part, 0, 1, time);
    Engine::Current().tweens().Scale(part, glm::vec3(1), time);
  }
}

// Built afresh on each call and in the order of the names. A missing window, row or slot gives a
// shorter list, not an error.
std::vector<BoosterButton*> EntryWindowParts::Slots() const {
  std::vector<BoosterButton*> slots;
  if (!window) return slots;
  Object* row = window->Root().Find("normal/boosters");
  for (const char* name : kSlots)
    if (Object* slot = row ? row->Find(name) : nullptr)
      if (auto* button = slot->Get<BoosterButton>()) slots.push_back(button);
  return slots;
}

void EntryWindowParts::SetupSlots(bool unlockAllowed, bool forceOff) {
  std::vector<BoosterButton*> slots = Slots();
  for (std::size_t i = 0; i < slots.size() && i < std::size(kSlotBoosters); ++i) {
    // Types go by position in the list: Fan, Magnet and Joker when all three slots exist. The
    // index is bounded by both lists.
    slots[i]->SetButtonType(kSlotBoosters[i], unlockAllowed);
    if (forceOff) slots[i]->ForceDisable();
  }
}

void EntryWindowParts::HideQuickShopsInstantly() {
  for (BoosterButton* slot : Slots()) slot->HideQuickShopInstantly();
}

// An empty list and no value mean different things: the first is an entry without boosters, the
// second tells the caller to wait.
std::optional<std::vector<EBooster>> EntryWindowParts::ChosenBoosters() {
  std::vector<EBooster> chosen;
  for (BoosterButton* slot : Slots()) {
    slot->HideUnlockInfo();
    if (slot->IsSelected()) chosen.push_back(slot->BoosterType());
    // Leaves at the first slot still unlocking, so the slots after it keep their bubbles.
    if (slot->IsUnlocking()) return std::nullopt;
  }
  return chosen;
}

}  // namespace ambrel
