/*
 * Opens the level entry, plays the task's progress in it and pays for the level. PlayButton starts
 * LocationWindowFlow, which takes the home lock and starts OpenLocationWindow; that fills the
 * window, then awaits the step progress, the change of location and the booster ceremonies before
 * it enables the play button. EnterLocationButton moves the lock on, asks for the scene change and
 * charges once that is accepted. The flows share currentTask and pointerPos, which
 * OpenLocationWindow must set before StepProgress and LocationChange read them.
 */
#include "home/level_entry_window.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/button_standard.h"
#include "app/localized_label.h"
#include "app/scene_controller.h"
#include "app/small_visuals.h"
#include "app/tutorial.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "home/booster_button.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "rewards/coin_counter.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/resource.h"
#include "state/strings.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

// Each panel holds a group of steps named after its count, from 1 up to this; ShowSteps turns on
// the one that fits the task.
constexpr int kMaxTaskSteps = 5;
// How far the finished location's panel stands beside the next one's before they slide.
constexpr float kPanelOffset = 11.3f;
constexpr float kStepProgressDelay = 1.0f;
constexpr float kFadeTime = 0.5f;
constexpr float kPointerLift = 0.5f;
constexpr float kEnterTutorialDelay = 0.4f;
constexpr float kEnterTutorialTextLift = 2.45f;
constexpr float kEnterTutorialArrowAngle = 90;
constexpr float kEnterTutorialArrowDistance = 2.1f;
constexpr const char* kCompactTutorialFrame = "tutorial/frame_compact";
constexpr float kCompletedShowTime = 2.0f;
constexpr float kPanelSlideTime = 1.8f;
constexpr float kPointerSlideDelay = 0.2f;
constexpr float kPointerSlideTime = 1.55f;
// Compared with >, so a layout of difficulty 4 is still an ordinary one and 5 is hard.
constexpr int kHardDifficulty = 4;
constexpr int kLastTutorialLevel = 5;
constexpr float kAfterUnlockStarted = 1.0f;
constexpr float kBoosterLessonScale = 1.5f;
constexpr glm::vec3 kBoosterLessonText{0, 2, 0};
constexpr float kBoosterLessonArrowAngle = 45;
constexpr float kBoosterLessonArrowDistance = 0.8f;

GlobalState& Global() { return Player::State().Global(); }

// The number of levels completed serves as the index of the level to play next. The idle count
// wraps at 500, so 1203 completed levels look up index 203. A layout that is not found counts as
// not hard.
bool HardLevel() {
  GlobalState& global = Global();
  const LayoutData* layout = global.IsIdleQuestStarted()
                                 ? GameData::GetLayoutFromPlaylist(EPlaylist::Idle, global.IdleLevelsCompleted() % 500)
                                 : GameData::GetLayoutFromPlaylist(EPlaylist::Normal, global.LevelsCompleted());
  return layout && layout->Difficulty() > kHardDifficulty;
}

std::string StoryTitle(int level, const LocationData& location) {
  return LocalizedLabel::Format(Strings::Get("level_normal"),
                                {std::to_string(level), Strings::Get(location.NameStringId())});
}

// A step's place in the frame that the pointer shares with both panels.
glm::vec3 StepPosition(Object& step) {
  // Adds the step's offset to its group's and leaves out the panel's own. The place therefore
  // holds even while the panel itself stands aside at kPanelOffset, but the group must be neither
  // scaled nor turned.
  return step.transform().LocalPosition() + step.Parent()->transform().LocalPosition();
}

// The pointer's bob is held while it moves, so that it bobs around where it lands.
void HoldBob(Object& pointer, bool hold) {
  if (auto* bob = pointer.Get<SoftFloatVertical>()) bob->SetEnabled(!hold);
}

// A title is a ribbon with its text inside; a price is the text itself.
void SetText(Object& o, const std::string& text) {
  if (auto* renderer = o.GetInChildren<TextRenderer>(true)) renderer->SetText(text);
}

}  // namespace

// A press during the window's opening is ignored: a close then would be dropped and leave the window
// open under the next one, with a dead play button.
bool LevelEntryWindow::RefusedDuringOpening() const {
  return dashboard.locationWindow && dashboard.locationWindow->IsWindowOpen() &&
         !dashboard.locationWindow->IsWindowReady();
}

LevelEntryWindow::LevelEntryWindow(Dashboard& dashboard)
    : dashboard(dashboard), parts(dashboard, dashboard.locationWindow, EState::EnterLocationWindow) {}

void LevelEntryWindow::PlayButton() {
  // Both must be Ready: the lock says that no other window or flow holds the home screen, the
  // state that the house has finished its start-up steps.
  if (!HomeLock::IsReady() || HouseController::state != HouseController::EHouseState::Ready) return;
  if (!Game::GetCurrentLocation()) return;
  dashboard.StartRoutine(LocationWindowFlow());
}

Routine LevelEntryWindow::LocationWindowFlow() {
  HomeLock::SetState(EState::EnterLocationWindow);
  dashboard.ShowOnly({Dashboard::kQuestButtonGroup});
  dashboard.StartRoutine(OpenLocationWindow(Game::GetCurrentLocation(), LocalState::Instance().completedLocation));
  // The window must be active by the time this is first checked, or the wait ends at once. That is
  // also how the lock comes back when OpenLocationWindow returns early without showing anything.
  co_await Until([this] { return !dashboard.locationWindow || !dashboard.locationWindow->object().ActiveSelf(); });
  // Names the state it gives back, because a play press may have moved the lock on to
  // EnterLocation by now; that press releases it itself.
  HomeLock::SetReadyIf(EState::EnterLocationWindow);
}

// With a completed location, the first title names the level just won and the second one waits,
// hidden, for LocationChange to fade it in. At current level 12 they read 11 and 12. During an
// idle quest a title is the location's name without a number.
void LevelEntryWindow::FillTitles(const LocationData& location, const LocationData* completedLocation) {
  Object& root = dashboard.locationWindow->Root();
  bool idle = Global().IsIdleQuestStarted();
  auto title = [idle](int level, const LocationData& at) {
    return idle ? Strings::Get(at.NameStringId()) : StoryTitle(level, at);
  };
  // LocationChange leaves the first title faded out and inactive with the second in its place, so
  // these lines undo that for a window opened again.
  root.At("title_2").SetActive(false);
  root.At("title").SetActive(true);
  TweenEx::AlphaTree(root.At("title"), 1, 1, 0);
  if (!completedLocation) return SetText(root.At("title"), title(Game::CurrentLevel(), location));
  SetText(root.At("title"), title(Game::CurrentLevel() - 1, *completedLocation));
  SetText(root.At("title_2"), title(Game::CurrentLevel(), location));
}

// The marked step is the one being played, and the steps before it carry stars: with 3 steps and 2
// marked, step 2 glows and step 1 has its star. A mark of 0 leaves all steps without glow or star.
// The steps must lie between 1 and kMaxTaskSteps, since the group is looked up by that number.
void LevelEntryWindow::ShowSteps(Object& panel, int steps, int marked, bool starsUpToMarked) {
  for (int n = 1; n <= kMaxTaskSteps; ++n) panel.At(std::to_string(n)).SetActive(n == steps);
  Object& group = panel.At(std::to_string(steps));
  for (int i = 1; i <= steps; ++i) {
    Object& step = group.At(std::to_string(i));
    step.SetActive(true);
    step.At("active").SetActive(i == marked);
    step.At("star").SetActive(starsUpToMarked ? i <= marked : i < marked);
    // A star may still be shrunken from a tween that began at scale zero.
    step.At("star").transform().SetLocalScale(glm::vec3(1));
    // Off by default; the callers turn the hard glow on afterwards, for the one step that needs
    // it.
    step.At("active/glow/hard").SetActive(false);
  }
}

void LevelEntryWindow::PlacePointer(Object& step) {
  Object& pointer = dashboard.locationWindow->Root().At("normal/location/pointer_root/pointer");
  // Keeps the step's place without the lift; whoever moves the pointer adds the lift, so storing
  // it here would count it twice.
  pointerPos = StepPosition(step);
  HoldBob(pointer, true);
  pointer.transform().SetLocalPosition(pointerPos + glm::vec3(0, kPointerLift, 0));
  HoldBob(pointer, false);
}

// The pointer moves in the panels' common frame, one lift above the step.
Tween LevelEntryWindow::SlidePointer(glm::vec3 from, float time) {
  Object& pointer = dashboard.locationWindow->Root().At("normal/location/pointer_root/pointer");
  HoldBob(pointer, true);
  // The tween can outlast the window, so the callback holds a Ref and tests it before it releases
  // the bob.
  Ref<Object> held(pointer);
  // The target is read from pointerPos now, so a caller sets pointerPos first. The start is taken
  // as given and must already include the lift.
  return TweenEx::MoveLocal(pointer, from, pointerPos + glm::vec3(0, kPointerLift, 0), time).OnComplete([held] {
    if (held) HoldBob(*held, false);
  });
}

// Everything up to PlacePointer is set without a wait, so the window is complete when it first
// shows; the animations follow. Without a location or a quest to play, nothing opens.
Routine LevelEntryWindow::OpenLocationWindow(const LocationData* location, const LocationData* completedLocation) {
  const QuestState* quest = dashboard.QuestToPlay();
  if (!location || !quest) co_return;
  dashboard.locationWindow->ShowWindow();
  Object& root = dashboard.locationWindow->Root();
  auto& play = root.At("play_btn").Need<ButtonStandard>();
  // Stays off through the animations and ceremonies below, so that no press starts the level in
  // the middle of them. The active flag and the scale are restored because LocationChange hides
  // the button and grows it from zero.
  play.SetEnabled(false);
  play.object().SetActive(true);
  play.object().transform().SetLocalScale(glm::vec3(1));

  parts.HideQuickShopsInstantly();
  parts.FillPrice();
  bool hard = HardLevel();
  // The booster's info takes the place of the normal content, so a window that was closed on it
  // must be switched back.
  if (root.At("booster_info").ActiveSelf()) {
    root.At("normal").SetActive(true);
    root.At("booster_info").SetActive(false);
  }
  bool tutorialLevel = DisableBoostersOnTutorialLevel();
  parts.SetupSlots(!tutorialLevel, tutorialLevel);
  parts.FillAds();
  Object& ads = root.At("ads");
  // Remembered because LocationChange hides the ad offer and may bring it back only if FillAds had
  // shown it.
  bool adsShown = ads.ActiveSelf();
  Object& panels = root.At("normal/location");
  panels.At("pointer_root").SetActive(true);
  panels.At("pointer_root/pointer").SetActive(true);
  // Read and cleared in one go, so a won step is played once and the next opening shows the plain
  // state.
  bool showTaskProgress = std::exchange(LocalState::Instance().showTaskProgress, false);
  FillTitles(*location, completedLocation);

  Object& current = panels.At("task_progress_current");
  current.transform().SetLocalPosition({0, 0, 0});
  current.At("img").Need<SpriteRenderer>().SetSprite("level_thumbnail_" + location->Id(),
                                                     "level_thumbnail_" + location->Id());
  panels.At("task_progress_completed").SetActive(false);
  int steps = Game::RequiredTaskSteps(quest->Id());
  // Lands just behind the last full task: with three steps and counters 3, 3, 1 it becomes 2, the
  // index of the task in progress.
  currentTask = 0;
  for (int j = 0; j < steps; ++j)
    if (quest->GetTaskCounter(j) == steps) currentTask = j + 1;
  int before = quest->GetTaskCounter(currentTask);
  // The counter already includes the step just won. At a counter of 1, a plain opening marks step
  // 2 with a star on step 1; with progress to show it marks step 1 without a star, and
  // StepProgress then awards the star and moves on to step 2.
  int marked = showTaskProgress ? before : before + 1;
  ShowSteps(current, steps, marked, false);
  // With progress to show, the hard signs belong to the next step and wait until StepProgress has
  // reached it.
  bool hardNow = !showTaskProgress && hard;
  for (const char* mark : {"top_banner/hard", "hard_level_sign", "play_btn/hard"}) root.At(mark).SetActive(hardNow);
  Object& group = current.At(std::to_string(steps));
  if (hardNow) group.At(std::to_string(marked) + "/active/glow/hard").SetActive(true);
  // The mark can be 0, when a new task has just begun and its progress is still to be shown; the
  // pointer then stands at step 1.
  PlacePointer(group.At(std::to_string(std::clamp(marked, 1, steps))));

  if (showTaskProgress) {
    co_await Seconds(kStepProgressDelay);
    co_await StepProgress(before, steps, hard);
    for (const char* mark : {"top_banner/hard", "hard_level_sign", "play_btn/hard"}) {
      root.At(mark).SetActive(hard);
      if (hard) TweenEx::AlphaTree(root.At(mark), 0, 1, kFadeTime);
    }
  }
  // Runs after the step progress, since it saves and restores the pointer's place that
  // StepProgress has set.
  if (completedLocation) co_await LocationChange(*completedLocation, steps, adsShown);
  if (!tutorialLevel) co_await BoosterUnlockPass();
  // Enabled before the lesson is considered, so a player who has had it can press at once;
  // ShowEnterLocationTutorial switches the button off again for itself.
  play.SetEnabled(true);
  if (Player::State().IsTutorialCompleted(ETutorial::EnterLocation) || !LocationWindowShown()) co_return;

  // The first entry shows only where the level is played, and then which button starts it.
  panels.At("pointer_root/pointer").SetActive(false);
  // Lasts until the next opening, which turns the pointer and the fitting group of steps on again.
  for (int i = 0; i < current.ChildCount(); ++i)
    if (current.Child(i).Name() != "img") current.Child(i).SetActive(false);
  co_await ShowEnterLocationTutorial(play);
}

bool LevelEntryWindow::LocationWindowShown() const {
  return dashboard.locationWindow && dashboard.locationWindow->object().ActiveSelf() &&
         dashboard.locationWindow->IsWindowOpen();
}

// The button is held by Ref because it may be gone after the wait. If it is still there, both ways
// out enable it again.
Routine LevelEntryWindow::ShowEnterLocationTutorial(Ref<ButtonStandard> button) {
  if (ButtonStandard* play = button.Get()) play->SetEnabled(false);
  co_await Seconds(kEnterTutorialDelay);
  ButtonStandard* still = button.Get();
  if (!still) co_return;
  // A window closed meanwhile keeps the lesson for its next opening: pointing at a hidden button
  // would leave the player with nothing to press.
  Tutorial* tutorial = Tutorial::Instance();
  if (!tutorial || !LocationWindowShown()) {
    still->SetEnabled(true);
    co_return;
  }
  tutorial->RegisterStep(Tutorial::EStep::EnterLocation,
                         {[button](Tutorial& t) {
                            // The step stays registered with the tutorial beyond this routine, so
                            // it looks the button up anew each time it runs.
                            ButtonStandard* b = button.Get();
                            if (!b) return;
                            // Between the picture and the price, with the
                            // arrow beside the button, so both stay readable.
                            // The window is drawn bigger on a 4:3 screen, and both grow with it.
                            glm::vec3 at = b->object().transform().WorldPosition();
                            // At a scale of 1.2 the text stands 2.94 above the button and the
                            // arrow 2.52 away from it.
                            float scale = b->object().transform().LossyScale().y;
                            t.ShowText({0, at.y + kEnterTutorialTextLift * scale, 0}, "tutorial_enter_location",
                                       &Engine::Current().scenes().templates().Get(kCompactTutorialFrame));
                            t.ShowArrow(at, kEnterTutorialArrowAngle, kEnterTutorialArrowDistance * scale);
                            t.WhitelistButton(*b);
                            t.nextStep = Tutorial::EStep::Finish;
                          },
                          {}});
  tutorial->RunStep(Tutorial::EStep::EnterLocation);
  // Recorded as soon as the step has been started, not on the press, so closing the window now
  // does not bring the lesson back.
  Player::State().CompleteTutorial(ETutorial::EnterLocation);
  still->SetEnabled(true);
}

// Moves the display from the step just won to the next. With a counter of 1 out of 3, star 1 grows
// in, the glow passes from step 1 to step 2 and the pointer slides along. At a counter of 0 no
// star appears and step 1 lights up.
Routine LevelEntryWindow::StepProgress(int before, int steps, bool hard) {
  Object& group = dashboard.locationWindow->Root().At("normal/location/task_progress_current/" + std::to_string(steps));
  for (int i = 1; i <= steps; ++i) {
    Object& step = group.At(std::to_string(i));
    step.At("star").SetActive(i < before + 1);
    step.At("active/glow/hard").SetActive(hard && i == before + 1);
    // Holds for the step equal to the counter alone; the earlier stars are simply there and do not
    // grow again.
    if (i >= before && i < before + 1)
      TweenEx::Scale(step.At("star"), glm::vec3(0), glm::vec3(1), 0.3f).Ease(Ease::InOutSine);
    Object& active = step.At("active");
    if (i == before + 1) {
      active.SetActive(true);
      TweenEx::AlphaTree(active, 0, 1, kFadeTime);
    } else if (active.ActiveSelf()) {
      TweenEx::AlphaTree(active, 1, 0, kFadeTime);
    }
  }
  // Taken before pointerPos moves on, because SlidePointer uses pointerPos as its target. When
  // there is no next step, the pointer slides to where it already stands.
  glm::vec3 from = pointerPos + glm::vec3(0, kPointerLift, 0);
  if (before + 1 <= steps) pointerPos = StepPosition(group.At(std::to_string(before + 1)));
  SlidePointer(from, kFadeTime);
  UiSound::Play(dashboard.sfxTaskCompleted);
  // As long as the fade and the slide, so the caller's hard signs appear once the step has
  // changed.
  co_await Seconds(kFadeTime);
}

// Shows the finished location's panel in the middle with the next one parked to its right, then
// slides both to the left. The location comes by value, so the routine keeps its own copy across
// the waits.
Routine LevelEntryWindow::LocationChange(LocationData completed, int steps, bool adsShown) {
  Object& root = dashboard.locationWindow->Root();
  Object& current = root.At("normal/location/task_progress_current");
  Object& finished = root.At("normal/location/task_progress_completed");
  current.transform().SetLocalPosition({kPanelOffset, 0, 0});
  finished.SetActive(true);
  finished.transform().SetLocalPosition({0, 0, 0});
  root.At("play_btn").SetActive(false);
  root.At("ads").SetActive(false);
  root.At("cost").SetActive(false);
  finished.At("img").Need<SpriteRenderer>().SetSprite("level_thumbnail_" + completed.Id(),
                                                      "level_thumbnail_" + completed.Id());
  const QuestState* quest = dashboard.QuestToPlay();
  // currentTask lies behind the last full task, so the task before it has a full counter: with
  // currentTask 2 and three steps, task 1 reads 3 and the last star is the one to pop. Without a
  // quest, the step count stands in.
  int count = quest ? quest->GetTaskCounter(std::max(currentTask - 1, 0)) : steps;
  ShowSteps(finished, steps, 0, false);
  Object& group = finished.At(std::to_string(steps));
  // ShowSteps with mark 0 has cleared the stars, so they are all turned on here, and the last is
  // shrunk to zero to grow in by itself. Its delay of 1 and its 0.5 of growing fit into
  // kCompletedShowTime.
  for (int i = 1; i <= steps; ++i) group.At(std::to_string(i) + "/star").SetActive(true);
  Object& lastStar = group.At(std::to_string(std::clamp(count, 1, steps)) + "/star");
  lastStar.transform().SetLocalScale(glm::vec3(0));
  TweenEx::Scale(lastStar, glm::vec3(0), glm::vec3(1), kFadeTime).Delay(1).Ease(Ease::InOutSine);
  // PlacePointer overwrites pointerPos with the finished panel's step, so the next panel's place
  // is set aside here and put back before the slide.
  glm::vec3 nextPointer = pointerPos;
  Object& pointer = root.At("normal/location/pointer_root/pointer");
  PlacePointer(group.At(std::to_string(std::clamp(count, 1, steps))));
  co_await Seconds(kCompletedShowTime);

  UiSound::Play(dashboard.sfxChangeLocation);
  TweenEx::MoveLocalX(current, kPanelOffset, 0, kPanelSlideTime).Ease(Ease::InOutSine);
  TweenEx::MoveLocalX(finished, 0, -kPanelOffset, kPanelSlideTime).Ease(Ease::InOutSine);
  pointerPos = nextPointer;
  // The pointer's present position already includes the lift. The delay of 0.2 and the slide of
  // 1.55 end at 1.75, just before the panels stop at 1.8.
  SlidePointer(pointer.transform().LocalPosition(), kPointerSlideTime).Delay(kPointerSlideDelay).Ease(Ease::InOutSine);
  TweenEx::AlphaTree(root.At("title"), 1, 0, kFadeTime);
  root.At("title_2").SetActive(true);
  TweenEx::AlphaTree(root.At("title_2"), 0, 1, kFadeTime);
  // Waits for the titles to cross, not for the panels: the play button, the price and the ad offer
  // come in while the slide is still running.
  co_await Seconds(kFadeTime);
  root.At("title").SetActive(false);
  Object& play = root.At("play_btn");
  play.SetActive(true);
  TweenEx::Scale(play, glm::vec3(0), glm::vec3(1), kFadeTime);
  EntryWindowParts::ShowPrice(*dashboard.locationWindow, false);
  if (adsShown) {
    co_await Seconds(kFadeTime);
    root.At("ads").SetActive(true);
    TweenEx::Scale(root.At("ads"), glm::vec3(0), glm::vec3(1), kFadeTime);
  }
  // Cleared at the end, so the next opening is given no completed location and does not repeat the
  // change.
  LocalState::Instance().completedLocation = nullptr;
}

// Refused while a slot's ceremony, a pack's flight or the ad runs: each gives the lock back to the
// window, which must still be there to take it.
void LevelEntryWindow::CloseLocationWindow() {
  if (BoosterButton::isAnyBoosterUnlocking || HomeLock::IsState(EState::BoughtBoostersAnim) ||
      HomeLock::IsState(EState::PlayAd))
    return;
  if (dashboard.locationWindow && !RefusedDuringOpening()) dashboard.locationWindow->CloseWindow();
}

void LevelEntryWindow::EnterLocationButton() {
  if (!HomeLock::IsState(EState::EnterLocationWindow)) return;
  HomeLock::Assert({EState::EnterLocationWindow});
  // Taken before anything is checked, so a second press fails the test above. Each refusal below
  // must give the lock back, or the home screen stays blocked.
  HomeLock::SetState(EState::EnterLocation);
  GlobalState& global = Global();
  int tickets = global.LevelTickets();
  int price = GameData::LevelEntryCost();
  bool free = EntryWindowParts::FreeEntryRuns();
  const LocationData* location = Game::GetCurrentLocation();
  // Coins count only when there is no ticket and no free entry. A missing location takes the same
  // way out as a lack of coins.
  if (!location || (tickets <= 0 && global.Coins() < price && !free)) {
    Log::Info("Not enough tickets or coins!");
    // A window that is still opening would drop the close, so the press is simply undone and can
    // be repeated.
    if (RefusedDuringOpening()) return HomeLock::SetState(EState::EnterLocationWindow);
    if (dashboard.locationWindow) dashboard.locationWindow->CloseWindow();
    HomeLock::SetReadyIf(EState::EnterLocation);
    // The shop needs a free home screen, so it opens only if the lock has really come back.
    if (HomeLock::IsReady()) dashboard.OpenShop();
    return;
  }
  // An empty list is a valid choice of no boosters; having no list at all means that the slots
  // cannot answer yet.
  std::optional<std::vector<EBooster>> onSlots = parts.ChosenBoosters();
  // A free pack is still flying in: the press may be repeated once it has landed.
  if (!onSlots) return HomeLock::SetState(EState::EnterLocationWindow);
  std::vector<EBooster> chosen = chosenBoosters.empty() ? *onSlots : chosenBoosters;
  SolitaireInitOptions options;
  options.section = ESection::Main;
  options.backToEditor = false;
  options.locationName = location->Id();
  options.activeBoosters = chosen;
  HandOver& handOver = HandOver::Instance();
  // Written before the change is asked for, so the level finds its options waiting; a refusal
  // takes them back.
  handOver.solitaire = options;
  // Pays only for a change that the switcher has accepted; a refusal (a fade runs) costs nothing.
  if (!handOver.hooks.tryChangeScene || !handOver.hooks.tryChangeScene({SceneName::Level})) {
    handOver.solitaire.reset();
    return HomeLock::SetState(EState::EnterLocationWindow);
  }
  chosenBoosters.clear();
  std::string level = std::to_string(Game::CurrentLevel());
  // The free entry goes before a ticket and a ticket before coins, so a player with a free entry
  // keeps both. It is still reported, with an amount of 0.
  if (free) {
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), 0, "location_entry_trophy_gold_heart", level);
  } else if (tickets > 0) {
    global.SetLevelTickets(tickets - 1);
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::LevelTicket), -1, "location_entry", level);
  } else {
    const char* place = global.IsEnterLevelDiscountActive() ? "location_entry_ad_discount" : "location_entry";
    global.SetCoins(global.Coins() - price);
    StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), -price, place, level);
  }
  CoinCounter::ResetPendingCoins();
  HomeLock::SetReadyIf(EState::EnterLocation);
}

bool LevelEntryWindow::DisableBoostersOnTutorialLevel() {
  // True up to level 4; level 5 already leaves the boosters on, as dev mode does on all levels.
  return !Player::State().IsDevMode() && Game::CurrentLevel() < kLastTutorialLevel;
}

// One slot after another; a slot whose ceremony starts holds the pass until its window has closed. A
// window closed meanwhile runs no ceremony: nobody could finish it.
Routine LevelEntryWindow::BoosterUnlockPass() {
  RegisterBoosterLesson();
  // The ceremonies take many frames in which a slot may disappear, so the plain pointers are
  // turned into Refs before the first wait.
  std::vector<Ref<BoosterButton>> slots;
  for (BoosterButton* slot : parts.Slots()) slots.emplace_back(*slot);
  for (const Ref<BoosterButton>& slot : slots) {
    if (!LocationWindowShown()) co_return;
    if (!slot) continue;
    slot->HideUnlockInfo();
    co_await slot->UnlockIfNeeded(true);
    // No ceremony has started for this slot, so the pass goes on without the pause below.
    if (!slot || !slot->IsUnlocking()) continue;
    // Gives the slot's unlock view time to open; without the pause the next wait could find it
    // still closed and end at once.
    co_await Seconds(kAfterUnlockStarted);
    co_await Until([slot] { return !slot || !slot->UnlockViewOpen(); });
  }
}

// Points at the first slot on screen whose free pack has just landed; a tap on it chooses the booster.
// Stored as seen only once it shows: with no such slot the step waits for the next one.
void LevelEntryWindow::RegisterBoosterLesson() {
  Tutorial* tutorial = Tutorial::Instance();
  if (!tutorial) return;
  tutorial->RegisterStep(Tutorial::EStep::BoosterActivation,
                         {[](Tutorial& t) {
                            // Set before the search, so the lesson moves on to Finish even when
                            // there is no slot to point at.
                            t.nextStep = Tutorial::EStep::Finish;
                            BoosterButton* unlocking = nullptr;
                            // The lesson is static and knows no window, so it searches the scenes
                            // for a slot that is both unlocking and visible; the first one found
                            // is used.
                            for (BoosterButton* slot : Engine::Current().scenes().FindAll<BoosterButton>())
                              if (slot->IsUnlocking() && slot->object().ActiveInHierarchy()) {
                                unlocking = slot;
                                break;
                              }
                            if (!unlocking) return;
                            Player::State().CompleteTutorial(ETutorial::BoosterActivation);
                            Ref<BoosterButton> slot(*unlocking);
                            glm::vec3 at = unlocking->object().transform().WorldPosition();
                            t.ShowText(kBoosterLessonText, "tutorial_booster_activation", nullptr, true);
                            t.ShowCircle(at);
                            t.ShowArrow(at, kBoosterLessonArrowAngle, kBoosterLessonArrowDistance);
                            // The card lies over the slot, takes the tap in its place and passes
                            // it on. The Ref covers a tap that comes after the slot has gone.
                            ButtonStandard& press = t.ShowInvisibleCard(at, [slot] {
                              if (slot) slot->ToggleButton();
                            });
                            press.object().transform().SetLocalScale(glm::vec3(kBoosterLessonScale));
                            t.WhitelistButton(press);
                          },
                          {}});
}

}  // namespace ambrel
