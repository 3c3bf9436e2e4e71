/*
 * Fills the trophy window, holds HomeLock while it is up and, for trophies with free entry, shows
 * one of three states: the period can start, it is running, or neither.
 * SetupTrophyInfoWindowForValentinesTrophy works out the state from the stored time of last use.
 * It runs at opening, after StartFreeEntry and when the period's countdown ends, and resets the
 * parts each time so that the states do not mix.
 */
#include "home/trophy_info_window.h"

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/counters.h"
#include "app/localized_label.h"
#include "app/window_base_old.h"
#include "engine/object.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/trophy_slot.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

// The children of "active_trophy_related" that are switched off before a state is shown. A part
// added for one state must be listed here too, or it would stay on in the next.
constexpr const char* kFreeEntryParts[] = {"active_trophy_text", "inactive_trophy_text", "start_trophy_text",
                                           "active_trophy_timer"};

EventTrophyState* Trophy() { return Game::IsTrophyActive() ? Player::State().EventTrophy() : nullptr; }

}  // namespace

Routine TrophyInfoWindow::OpenTrophyInfoWindow() {
  Ref<WindowBaseOld> window = dashboard.trophyInfoWindow;
  const EventTrophyState* trophy = Trophy();
  if (!HomeLock::IsReady() || !window || !trophy) co_return;
  HomeLock::SetState(EState::OpenAwardInfoWindow);
  dashboard.HideAllDashboardUIComponents();
  window->ShowWindow();
  Object& root = window->Root();
  root.At("title").Need<LocalizedLabel>().SetKey("trophy_name_event_" + trophy->Id());
  root.At("desc").Need<LocalizedLabel>().SetKey("trophy_desc_event_" + trophy->Id());
  if (dashboard.trophySlot)
    if (ABSpriteReference* icon = dashboard.trophySlot->GetTrophyIconRef())
      root.At("icon").Need<ABSpriteReference>().Set(*icon);
  root.At("icon/counter/text")
      .Need<TimeCounter>()
      .StartCountdown(DateTime::FromUnixSeconds(trophy->DeadlineTimestamp()));
  if (GrantsFreeEntry(trophy->Id()))
    SetupTrophyInfoWindowForValentinesTrophy();
  else
    HideValentinesTrophyObjectsInTrophyInfoWindow();
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  // Dropped once the window has gone, so that a countdown ending later does not set it up again.
  periodEnd.Reset();
  HomeLock::Ready();
}

void TrophyInfoWindow::HideValentinesTrophyObjectsInTrophyInfoWindow() {
  if (!dashboard.trophyInfoWindow) return;
  Object& root = dashboard.trophyInfoWindow->Root();
  Object& part = root.At("active_trophy_related");
  part.SetActive(false);
  for (const char* child : kFreeEntryParts) part.At(child).SetActive(false);
  root.At("button_close").SetActive(true);
}

void TrophyInfoWindow::SetupTrophyInfoWindowForValentinesTrophy() {
  const EventTrophyState* trophy = Trophy();
  if (!dashboard.trophyInfoWindow || !trophy) return;
  HideValentinesTrophyObjectsInTrophyInfoWindow();
  Object& root = dashboard.trophyInfoWindow->Root();
  Object& part = root.At("active_trophy_related");
  part.SetActive(true);
  // Counted in seconds: a last use at 1000 with a bonus of 3600 ends at 4600. At 4599 the period
  // still runs; at 4600 it does not.
  int end = trophy->LastUseTimestamp() + GameData::GetTrophyBonusValue(trophy->Id(), 0);
  bool running = end > Helpers::Now();
  bool canStart = trophy->IsTimeForBonus();
  if (trophy->DeadlineTimestamp() < end && dashboard.trophySlot) dashboard.trophySlot->OverrideDeadlineOnTimer(end);
  // A period can outlast the trophy itself: with a deadline of 4000 and an end of 4600, the main
  // counter runs to 4600.
  if (running && end > trophy->DeadlineTimestamp())
    root.At("icon/counter/text").Need<TimeCounter>().StartCountdown(DateTime::FromUnixSeconds(end));
  if (!running && canStart) {
    // Without the close button and the shade, the player is led to OK. StartFreeEntry enables the
    // shade again, and the reset in the setup it calls brings back the close button.
    root.At("button_close").SetActive(false);
    dashboard.trophyInfoWindow->Shade().Need<ButtonStandard>().SetEnabled(false);
    part.At("start_trophy_text").SetActive(true);
    auto& ok = root.At("button_ok").Need<ButtonStandard>();
    // The button's own handlers are set aside, so that this press starts the period without doing
    // their work as well; StartFreeEntry puts them back.
    savedOkHandlers = std::exchange(ok.onClick.BoundHandlers(), {});
    ok.onClick.ClearRuntime();
    ok.onClick.Add(dashboard, [this] { StartFreeEntry(); });
    return;
  }
  if (running) {
    part.At("active_trophy_text").SetActive(true);
    Object& timer = part.At("active_trophy_timer");
    timer.SetActive(true);
    auto& countdown = timer.Need<TimeCounter>();
    countdown.StartCountdown(DateTime::FromUnixSeconds(end));
    // At the end of the period the same setup runs again, finds it no longer running, and shows
    // the inactive text or offers a new start.
    periodEnd = countdown.OnTimerFinished.Subscribe([this] { SetupTrophyInfoWindowForValentinesTrophy(); });
  } else {
    part.At("inactive_trophy_text").SetActive(true);
  }
}

// The day's period starts now; the window stays open and shows it running.
void TrophyInfoWindow::StartFreeEntry() {
  EventTrophyState* trophy = Trophy();
  if (!trophy || !dashboard.trophyInfoWindow) return;
  // Stored before the setup below, which derives the period's end from it and so finds the period
  // running.
  trophy->SetLastUseTimestamp(Helpers::Now());
  WindowBaseOld& window = *dashboard.trophyInfoWindow;
  window.Shade().Need<ButtonStandard>().SetEnabled(true);
  auto& ok = window.Root().At("button_ok").Need<ButtonStandard>();
  ok.onClick.ClearRuntime();
  ok.onClick.BoundHandlers() = std::move(savedOkHandlers);
  // A vector that has been moved from has no guaranteed content, so it is emptied explicitly.
  savedOkHandlers.clear();
  SetupTrophyInfoWindowForValentinesTrophy();
}

}  // namespace ambrel
