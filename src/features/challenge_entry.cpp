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
#include "home/level_entry_window.h"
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
// The text sits under the sequence and the arrow comes down onto it from above.
constexpr glm::vec3 kLessonText{0, -1.8f, 0};
constexpr glm::vec3 kLessonArrowLift{0, -1.4f, 0};
constexpr float kLessonArrowAngle = 0;
constexpr float kLessonArrowDistance = 0.6f;

GlobalState& Global() { return Player::State().Global(); }

void SetText(Object& o, const std::string& text) {
  if (auto* renderer = o.GetInChildren<TextRenderer>(true)) renderer->SetText(text);
}

// The challenge under way at the location, counted over all its sets from 1.
int CurrentChallenge(const std::string& location) {
  const ChallengesSetState* record = Player::State().Challenges().GetChallengesSetState(location);
  return record ? record->CurrentChallenge() : 1;
}

}  // namespace

bool ChallengeEntry::RefusedDuringOpening() const {
  WindowBaseOld* window = view.enterChallengeWindow.Get();
  return window && window->IsWindowOpen() && !window->IsWindowReady();
}

void ChallengeEntry::OpenEnterChallengeWindow(const std::string& location) {
  if (!HomeLock::IsReady() || !view.enterChallengeWindow) return;
  if (Dashboard* overlay = view.Overlay()) overlay->HideAllDashboardUIComponents();
  SetupWindow(location);
  view.StartRoutine(WindowFlow());
}

Routine ChallengeEntry::WindowFlow() {
  if (!HomeLock::IsReady()) co_return;
  HomeLock::SetState(EState::EnterChallengeWindow);
  Ref<WindowBaseOld> window = view.enterChallengeWindow;
  window->ShowWindow();
  if (!Player::State().IsTutorialCompleted(ETutorial::ChallengesTutorial))
    if (Tutorial* tutorial = Tutorial::Instance()) tutorial->RunStep(Tutorial::EStep::Challenges_1);
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  // A failed entry's shop may hold the lock by now; it gives the lock back itself.
  HomeLock::SetReadyIf(EState::EnterChallengeWindow);
}

void ChallengeEntry::SetupWindow(const std::string& location) {
  Object& root = view.enterChallengeWindow->Root();
  if (root.At("booster_info").ActiveSelf()) {
    root.At("normal").SetActive(true);
    root.At("booster_info").SetActive(false);
  }
  int current = CurrentChallenge(location);
  if (LocalizedLabel* title = root.At("title").GetInChildren<LocalizedLabel>(true))
    title->SetKey("empty", [location, current](const std::string&) {
      return fmt::format("{} - {} {}", Strings::Get("location_" + location), Strings::Get("gui_challenges_panel_title"),
                         current);
    });
  if (SpriteRenderer* picture = root.At("normal/location/img").Get<SpriteRenderer>())
    picture->SetSprite("level_thumbnail_" + location, "level_thumbnail_" + location);
  const LayoutData* layout = GameData::GetLayoutFromPlaylist(Playlist::FromName(location), current - 1);
  if (ChallengeSequencer* sequencer = root.At("normal/challenge_sequencer").Get<ChallengeSequencer>())
    sequencer->CreateSequence(GameData::GetSequenceSymbols(layout ? layout->challengeSequence : ""), kSequenceScale);
  FillPrice(root);
  ButtonStandard::Rebind(&root.At("enter_btn"), view, [this, location] {
    if (HomeLock::IsState(EState::EnterChallengeWindow)) EnterChallengeButton(location);
  });
}

// The free entry wins over a ticket, and a ticket over coins.
void ChallengeEntry::FillPrice(Object& root) {
  Object& cost = root.At("cost");
  cost.SetActive(true);
  int tickets = Global().LevelTickets();
  Object& ticketsValue = cost.At("tickets_value");
  Object& coinsValue = cost.At("coins_value");
  ticketsValue.SetActive(tickets > 0);
  coinsValue.SetActive(tickets <= 0);
  SetText(ticketsValue, fmt::format("<sprite name=level_ticket>{}/{}", 1, tickets));
  SetText(coinsValue, fmt::format("<sprite name=coins>{}", GameData::LevelEntryCost()));
  bool free = LevelEntryWindow::FreeEntryRuns();
  cost.At("trophy_value").SetActive(free);
  if (free) {
    ticketsValue.SetActive(false);
    coinsValue.SetActive(false);
  }
}

void ChallengeEntry::CloseEnterChallengeWindow() {
  WindowBaseOld* window = view.enterChallengeWindow.Get();
  // A pack's flight or an ad returns the lock to this window when it ends: the window must still be there.
  if (!window || RefusedDuringOpening() || HomeLock::IsState(EState::BoughtBoostersAnim) ||
      HomeLock::IsState(EState::PlayAd))
    return;
  window->CloseWindow();
}

void ChallengeEntry::EnterChallengeButton(const std::string& location) {
  if (!HomeLock::IsState(EState::EnterChallengeWindow) || RefusedDuringOpening()) return;
  HomeLock::SetState(EState::EnterChallenge);
  GlobalState& global = Global();
  int tickets = global.LevelTickets();
  int price = GameData::LevelEntryCost();
  bool free = LevelEntryWindow::FreeEntryRuns();
  if (tickets <= 0 && global.Coins() < price && !free) {
    Log::Info("Not enough tickets or coins!");
    HomeLock::SetState(EState::EnterChallengeWindow);
    if (view.enterChallengeWindow) view.enterChallengeWindow->CloseWindow();
    if (Dashboard* overlay = view.Overlay()) overlay->OpenShop();
    return;
  }
  SolitaireInitOptions options;
  options.backToEditor = false;
  options.locationName = location;
  options.activeBoosters = chosenBoosters;
  options.section = ESection::Challenges;
  HandOver& handOver = HandOver::Instance();
  handOver.solitaire = options;
  // Pays only for a change that the switcher has accepted; a refusal (a fade runs) costs nothing and
  // leaves the window to be used again.
  if (!handOver.hooks.tryChangeScene || !handOver.hooks.tryChangeScene({SceneName::Level})) {
    handOver.solitaire.reset();
    return HomeLock::SetState(EState::EnterChallengeWindow);
  }
  chosenBoosters.clear();
  std::string tag = fmt::format("challenge_{}_{}", location, CurrentChallenge(location));
  if (free) {
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), 0, "location_entry_trophy_gold_heart", tag);
  } else if (tickets <= 0) {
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
                            if (Object* sequence = screen->object().Find(kSequencePath))
                              t.ShowArrow(sequence->transform().WorldPosition() + kLessonArrowLift, kLessonArrowAngle,
                                          kLessonArrowDistance);
                            t.AutoCompleteOnClick();
                          },
                          {}});
}

}  // namespace ambrel
