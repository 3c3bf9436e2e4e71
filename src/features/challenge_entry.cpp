/*
 * Drives a challenge's entry window from opening to the hand-over to the table. Opening fills the
 * window first and then starts a routine that shows it and holds the home lock until the window
 * goes inactive. The enter button, bound while filling, works only in that lock state: it moves
 * the lock on, stores the chosen boosters and location in HandOver, asks for the scene change and
 * takes payment only once that is accepted. The lock state is what keeps opening, closing and
 * paying from overlapping.
 */
#include "features/challenge_entry.h"

#include <fmt/format.h>

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/tutorial.h"
#include "app/window_base_old.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "engine/transform.h"
#include "features/challenge_view.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "rewards/coin_counter.h"
#include "state/analytics_sink.h"
#include "state/game_data.h"
#include "state/layout_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/resource.h"
#include "state/strings.h"
#include "table/challenge_sequencer.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

// Where the lesson finds the sequence, from the screen's root.
constexpr const char* kSequencePath = "UI/windows_root/enter_challenge_window/root/normal/challenge_sequencer";
// The text sits under the sequence and the arrow points up at it.
constexpr glm::vec3 kLessonText{0, -1.8f, 0};
constexpr glm::vec3 kLessonArrowLift{0, 1, 0};
constexpr float kLessonArrowAngle = 180;
constexpr float kLessonArrowDistance = 0.6f;

GlobalState& Global() { return Player::State().Global(); }

// The challenge under way at the location, counted over all its sets from 1.
int CurrentChallenge(const std::string& location) {
  // A location with no record counts as standing at challenge 1, so SetupWindow then reads layout
  // index 0.
  const ChallengesSetState* record = Player::State().Challenges().GetChallengesSetState(location);
  return record ? record->CurrentChallenge() : 1;
}

}  // namespace

// Inside the parentheses `view` is the parameter, which hides the member of the same name.
ChallengeEntry::ChallengeEntry(ChallengeView& view)
    : view(view), parts(view, view.enterChallengeWindow, EState::EnterChallengeWindow) {}

// True only between the window's opening and its being ready. A missing window gives false, so
// callers have to test for it themselves.
bool ChallengeEntry::RefusedDuringOpening() const {
  WindowBaseOld* window = view.enterChallengeWindow.Get();
  return window && window->IsWindowOpen() && !window->IsWindowReady();
}

void ChallengeEntry::OpenEnterChallengeWindow(const std::string& location) {
  // SetupWindow uses the window without testing it, so the test here is its precondition.
  if (!HomeLock::IsReady() || !view.enterChallengeWindow) return;
  if (Dashboard* overlay = view.Overlay()) overlay->HideAllDashboardUIComponents();
  SetupWindow(location);
  view.StartRoutine(WindowFlow());
}

Routine ChallengeEntry::WindowFlow() {
  // Tested again because the lock may have been taken since the caller looked; the window then
  // stays closed.
  if (!HomeLock::IsReady()) co_return;
  HomeLock::SetState(EState::EnterChallengeWindow);
  // Copied into the wait below, where a destroyed window counts as a closed one, so the lock is
  // given back either way.
  Ref<WindowBaseOld> window = view.enterChallengeWindow;
  window->ShowWindow();
  if (!Player::State().IsTutorialCompleted(ETutorial::ChallengesTutorial))
    if (Tutorial* tutorial = Tutorial::Instance()) tutorial->RunStep(Tutorial::EStep::Challenges_1);
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  // A failed entry's shop may hold the lock by now; it gives the lock back itself.
  HomeLock::SetReadyIf(EState::EnterChallengeWindow);
}

// The slots may explain when a booster opens, but the ceremony that opens one is the story entry's.
void ChallengeEntry::SetupWindow(const std::string& location) {
  Object& root = view.enterChallengeWindow->Root();
  parts.HideQuickShopsInstantly();
  // The window may have been closed on its booster page, so it is turned back to the normal one.
  if (root.At("booster_info").ActiveSelf()) {
    root.At("normal").SetActive(true);
    root.At("booster_info").SetActive(false);
  }
  parts.SetupSlots(true, false);
  int current = CurrentChallenge(location);
  // The text is built by a callback that may run after this function has returned, so it holds
  // copies of the location and number.
  if (LocalizedLabel* title = root.At("title").GetInChildren<LocalizedLabel>(true))
    title->SetKey("empty", [location, current](const std::string&) {
      return fmt::format("{} - {} {}", Strings::Get("location_" + location), Strings::Get("gui_challenges_panel_title"),
                         current);
    });
  if (SpriteRenderer* picture = root.At("normal/location/img").Get<SpriteRenderer>())
    picture->SetSprite("level_thumbnail_" + location, "level_thumbnail_" + location);
  // The challenge number counts from 1 and the playlist index from 0: challenge 5 reads index 4.
  const LayoutData* layout = GameData::GetLayoutFromPlaylist(Playlist::FromName(location), current - 1);
  // With no layout at that index, an empty sequence text is passed on and nothing is dereferenced.
  if (ChallengeSequencer* sequencer = root.At("normal/challenge_sequencer").Get<ChallengeSequencer>())
    sequencer->CreateSequence(GameData::GetSequenceSymbols(layout ? layout->challengeSequence : ""), kSequenceScale);
  parts.FillPrice();
  parts.FillAds();
  // Bound anew at each setup, so the button enters the location that the window was last filled
  // for.
  ButtonStandard::Rebind(&root.At("enter_btn"), view, [this, location] {
    if (HomeLock::IsState(EState::EnterChallengeWindow)) EnterChallengeButton(location);
  });
}

void ChallengeEntry::CloseEnterChallengeWindow() {
  WindowBaseOld* window = view.enterChallengeWindow.Get();
  // A pack's flight or an ad returns the lock to this window when it ends: the window must still be there.
  if (!window || RefusedDuringOpening() || HomeLock::IsState(EState::BoughtBoostersAnim) ||
      HomeLock::IsState(EState::PlayAd))
    return;
  // The lock is not touched here: WindowFlow sees the window go inactive and releases it.
  window->CloseWindow();
}

void ChallengeEntry::EnterChallengeButton(const std::string& location) {
  if (!HomeLock::IsState(EState::EnterChallengeWindow) || RefusedDuringOpening()) return;
  // From here a second press is refused, since the test above wants the window's own state. Each
  // way out that does not enter must therefore set that state back.
  HomeLock::SetState(EState::EnterChallenge);
  GlobalState& global = Global();
  int tickets = global.LevelTickets();
  int price = GameData::LevelEntryCost();
  // Read once, so that the test below and the payment after the scene change go by the same
  // answer.
  bool free = EntryWindowParts::FreeEntryRuns();
  // The shop opens only when all three means fail: with no ticket, 90 coins, a price of 100 and no
  // free entry it does; one ticket is enough to pass.
  if (tickets <= 0 && global.Coins() < price && !free) {
    Log::Info("Not enough tickets or coins!");
    // Set back before closing, so that WindowFlow can release the lock unless the shop has taken
    // it.
    HomeLock::SetState(EState::EnterChallengeWindow);
    if (view.enterChallengeWindow) view.enterChallengeWindow->CloseWindow();
    if (Dashboard* overlay = view.Overlay()) overlay->OpenShop();
    return;
  }
  std::optional<std::vector<EBooster>> chosen = parts.ChosenBoosters();
  // A free pack is still flying in: the press may be repeated once it has landed.
  if (!chosen) return HomeLock::SetState(EState::EnterChallengeWindow);
  SolitaireInitOptions options;
  options.backToEditor = false;
  options.locationName = location;
  options.activeBoosters = *chosen;
  options.section = ESection::Challenges;
  HandOver& handOver = HandOver::Instance();
  // Stored before the change is asked for, and cleared again on a refusal so that no stale
  // challenge is left behind.
  handOver.solitaire = options;
  // Pays only for a change that the switcher has accepted; a refusal (a fade runs) costs nothing and
  // leaves the window to be used again.
  if (!handOver.hooks.tryChangeScene || !handOver.hooks.tryChangeScene({SceneName::Level})) {
    handOver.solitaire.reset();
    return HomeLock::SetState(EState::EnterChallengeWindow);
  }
  std::string tag = fmt::format("challenge_{}_{}", location, CurrentChallenge(location));
  // The order decides what is spent: free entry first, then a ticket, then coins. With 2 tickets
  // one is left and the coins stay as they are.
  if (free) {
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), 0, "location_entry_trophy_gold_heart", tag);
  } else if (tickets <= 0) {
    // The discount changes only the reported place; the amount is the price read above.
    const char* place = global.IsEnterLevelDiscountActive() ? "location_entry_ad_discount" : "location_entry";
    global.SetCoins(global.Coins() - price);
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), -price, place, tag);
  } else {
    global.SetLevelTickets(tickets - 1);
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::LevelTicket), -1, "location_entry", tag);
  }
  CoinCounter::ResetPendingCoins();
  HomeLock::SetReadyIf(EState::EnterChallenge);
}

void ChallengeEntry::RegisterLesson(ChallengeView& view) {
  Tutorial* tutorial = Tutorial::Instance();
  if (!tutorial) return;
  Ref<ChallengeView> screen(view);
  tutorial->RegisterStep(Tutorial::EStep::Challenges_1,
                         {[screen](Tutorial& t) {
                            t.ShowText(kLessonText, "tutorial_challenges_1", nullptr, false, true);
                            t.nextStep = Tutorial::EStep::Finish;
                            if (!screen) return;
                            // If the sequence is not found the arrow is left out, but the text
                            // still shows and a click still ends the step.
                            if (Object* sequence = screen->object().Find(kSequencePath))
                              t.ShowArrow(sequence->transform().WorldPosition() + kLessonArrowLift, kLessonArrowAngle,
                                          kLessonArrowDistance);
                            t.AutoCompleteOnClick();
                          },
                          {}});
}

}  // namespace ambrel
