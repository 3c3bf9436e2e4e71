/*
 * Drives the house screen from loading to its endless idle loop. Run takes the options left for
 * this visit, loads the section last shown, wires the rooms to the dashboard and then plays the
 * start-up steps in order; if they end in ReadyForMainLoop, MainLoop repeats its checks. Two
 * shared values steer this: the static house state says which phase runs, and HomeLock says
 * whether an interaction holds the screen. Most steps test the lock, take it, present something
 * and give it back. Progress and rewards are written to the player's state before the windows that
 * show them.
 */
#include "home/house_controller.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/dialogue_view.h"
#include "app/info_dialog.h"
#include "app/localized_label.h"
#include "app/scene_controller.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/error.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "engine/version.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_steps.h"
#include "home/reward_box.h"
#include "home/room_controller.h"
#include "home/rooms_view.h"
#include "services/cross_promo.h"
#include "services/notifications_manager.h"
#include "services/player_sync.h"
#include "services/special_offers.h"
#include "services/version_check.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/saturating.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(HouseController);

HouseController::EHouseState HouseController::state = HouseController::EHouseState::None;
// None means that no house has run since the last Reset; Run then turns it into Main.
ESection HouseController::currentSection = ESection::None;

namespace {

using EState = HomeLock::EState;
using EHouseState = HouseController::EHouseState;

constexpr const char* kChangeLogScene = "change_log_window";
constexpr const char* kInfoDialogTemplate = "prefabs/info_dialog";
// Seconds between hiding the overlay and opening the daily box.
constexpr float kDailyRewardDelay = 0.6f;

GlobalState& Global() { return Player::State().Global(); }
Scenes& AllScenes() { return Engine::Current().scenes(); }

}  // namespace

void HouseController::Fields(FieldVisitor& f) { f("dashboard", dashboard); }

// The options wait in HandOver until Run collects them, so they can be set before this component
// exists. A second call before that replaces the first.
void HouseController::InitWith(HouseInitOptions options) { HandOver::Instance().house = options; }

void HouseController::Reset() {
  state = EHouseState::None;
  currentSection = ESection::None;
}

void HouseController::OnEnable() {
  Game::OnQuestStarted().Subscribe(*this, [this](const QuestData& quest) { OnQuestStart(quest); });
}

// Keeps the quest's address, not a copy: the data must stay in place until ShowNewQuest has
// presented it, which may be on a later visit.
void HouseController::OnQuestStart(const QuestData& quest) {
  LocalState::Instance().pendingNewQuest = &quest;
  SetAvailableRooms();
}

void HouseController::Start() { StartRoutine(Run()); }

Routine HouseController::Run() {
  // The state is shared by every visit: the last one's Ready must not stand while this one starts.
  state = EHouseState::None;
  HandOver& handOver = HandOver::Instance();
  // Taken once and then cleared, so options meant for one visit do not apply to the next; without
  // any, the defaults hold.
  initOptions = handOver.house.value_or(HouseInitOptions{});
  handOver.house.reset();

  // The section lasts for the run: back from a challenge, or from any other screen, the house shows
  // the section that was left.
  if (currentSection == ESection::None) currentSection = ESection::Main;
  if (currentSection == ESection::Challenges) {
    co_await AllScenes().Load(SceneName::Challenges, LoadMode::Additive);
  } else if (currentSection == ESection::Main) {
    co_await AllScenes().Load(SceneName::Rooms, LoadMode::Additive);
    // Has to follow the load, since it looks up the view inside the loaded scene.
    SetupRoomsScene();
  }
  dashboard->SetupDashboard(Game::ActiveQuestState());

  state = EHouseState::Loader;
  co_await Seconds(kOpeningWait);
  co_await StartingSequence();
  // StartingSequence can also end early, in Closing or without a step list; the state is then
  // something else and no loop starts.
  if (state == EHouseState::ReadyForMainLoop) StartRoutine(MainLoop());
}

void HouseController::MoveToChallengesSceneButton() {
  // Between start-up steps the lock can be Ready while a step is about to present over the rooms.
  if (!HomeLock::IsReady() || state != EHouseState::Ready) return;
  MoveToChallengesScene();
}

// Tests neither the lock nor the house state; that is left to the button handler above or to the
// caller.
void HouseController::MoveToChallengesScene() { StartRoutine(SwitchSection(SceneName::Challenges, SceneName::Rooms)); }

// Unlike the way to the challenges, this needs just a free lock, not a house state of Ready.
void HouseController::MoveToRoomsSceneButton(const std::string& unload) {
  if (HomeLock::IsReady()) MoveToRoomsScene(unload);
}

// The name is passed on by value, because SwitchSection goes on running after this call has
// returned and the caller's string may be gone.
void HouseController::MoveToRoomsScene(const std::string& unload) {
  StartRoutine(SwitchSection(SceneName::Rooms, unload));
}

// The switcher fades out, swaps the sections and raises its after-load event while the screen is
// black; the lock is given back before the fade-in ends.
Routine HouseController::SwitchSection(std::string load, std::string unload) {
  SceneController* switcher = SceneController::Instance();
  // The lock is taken after the switcher accepts, so a refused change leaves nothing to give back.
  if (!switcher || !switcher->TryChangeAdditiveScenes(load, unload)) co_return;
  bool toChallenges = load == SceneName::Challenges;
  EState taken = toChallenges ? EState::MoveToChallenges : EState::MoveToRooms;
  if (toChallenges) SkipPlayLevelWindow();
  HomeLock::SetState(taken);
  // Shared by the event handler and the wait below, so the flag lives as long as either of them
  // holds it.
  auto done = std::make_shared<bool>(false);
  Subscription loaded = switcher->AfterSceneLoad.Subscribe([this, toChallenges, done] {
    currentSection = toChallenges ? ESection::Challenges : ESection::Main;
    // The rooms scene is newly loaded, so the dashboard's pointers into it have to be set again.
    if (!toChallenges) SetupRoomsScene();
    *done = true;
  });
  co_await Until([done] { return *done; });
  // Frees the lock if it still holds this switch's value; a flow that wrote its own in the
  // meantime keeps it.
  HomeLock::SetReadyIf(taken);
}

// Gives null when the rooms scene is not loaded, is still empty or has no RoomsView on its first
// root. Callers have to expect this, for example while the challenges are shown.
RoomsView* HouseController::Rooms() const {
  Scene* rooms = AllScenes().Find(SceneName::Rooms);
  if (!rooms || rooms->RootCount() == 0) return nullptr;
  return rooms->Root(0).Get<RoomsView>();
}

void HouseController::SetupRoomsScene() {
  RoomsView* view = Rooms();
  if (!view) return Log::Error("The rooms scene has no rooms view at its first root");
  // The dashboard gets its pointers first, because the calls below work through it:
  // SetupQuestModeObjects, for one, skips the play button if it is not set.
  dashboard->roomRoot = view->pages->Parent();
  dashboard->playButton = view->playButton;
  dashboard->SetupQuestButton(*view->questButton);
  SetAvailableRooms();
  SetStartingRoom();
  CheckAndShowQuestItems();
  SetupQuestModeObjects(Global().IsIdleQuestStarted());
}

void HouseController::SetAvailableRooms() {
  // Without the rooms there is nothing to update; SetupRoomsScene makes the same call when they
  // come back.
  if (RoomsView* view = Rooms()) view->SetAvailablePages(Game::GetAvailableRooms());
}

void HouseController::SetStartingRoom() {
  // In idle mode the story number is taken one lower: 12 looks up quest 11, while in story mode 12
  // stays 12. A number without quest data leaves the pager where it is.
  int number = Game::CurrentQuest() - (Global().IsIdleQuestStarted() ? 1 : 0);
  if (const QuestData* quest = GameData::GetQuestData(number))
    dashboard->JumpToActiveRoom(dashboard->GetActiveRoomNb(*quest));
}

// Rebuilds the look of the rooms from the number of finished quests, without any stored list of
// objects. Objects are matched by name across all rooms, so equal names switch together.
void HouseController::CheckAndShowQuestItems() {
  Scene* rooms = AllScenes().Find(SceneName::Rooms);
  if (!rooms) return;
  std::vector<Object*> objects;
  std::set<std::string> show, hide;
  for (RoomController* room : rooms->FindAll<RoomController>()) {
    for (const Ref<Object>& group : {room->questItemsGO, room->replacableSceneItemsGO})
      for (int i = 0; group && i < group->ChildCount(); ++i) objects.push_back(&group->Child(i));
    // Replaceable items start out as shown; a finished quest below may take them away again.
    for (int i = 0; room->replacableSceneItemsGO && i < room->replacableSceneItemsGO->ChildCount(); ++i)
      show.insert(room->replacableSceneItemsGO->Child(i).Name());
  }
  // Replays the finished quests in ascending order; with CurrentQuest at 4 these are 1, 2 and 3.
  // The order matters, since a later quest can bring back a name that an earlier one removed.
  for (int number = 1; number < Game::CurrentQuest(); ++number) {
    const QuestData* quest = GameData::GetQuestData(number);
    if (!quest) continue;
    show.insert(GameData::GetQuestName(*quest));
    if (!quest->replacableSceneItemName.empty()) {
      // If quest 2 is called A and replaces B, show gains A and loses B, and hide gains B.
      show.erase(quest->replacableSceneItemName);
      hide.insert(quest->replacableSceneItemName);
    }
  }
  for (Object* o : objects) {
    // show is tested first because a name can be in both sets: if a later quest is itself called
    // B, B stays visible. Objects in neither set, such as those of quests still to come, keep the
    // state they have.
    if (show.contains(o->Name()))
      o->SetActive(true);
    else if (hide.contains(o->Name()))
      o->SetActive(false);
  }
}

// The bubble's portraits and the play button follow the quest line that plays.
void HouseController::SetupQuestModeObjects(bool idleQuestRunning) {
  if (dashboard->dialogueView) {
    Object& bubble = dashboard->dialogueView->object();
    bubble.At("root/text_bubble/text").SetActive(!idleQuestRunning);
    bubble.At("root/text_bubble/text_idle_quest").SetActive(idleQuestRunning);
    bubble.At("root/text_bubble/hero").SetActive(!idleQuestRunning);
    // Switches the portrait of the current idle set alone; other children of npc are left as they
    // are.
    bubble.At(std::string("root/text_bubble/npc/") + GameData::IdleQuestSet).SetActive(idleQuestRunning);
  }
  // The button belongs to the rooms scene, so it can be missing when the house opens on the
  // challenges.
  if (!dashboard->playButton) return;
  Object& play = *dashboard->playButton;
  play.At("icon_normal").SetActive(!idleQuestRunning);
  play.At("icon_endgame").SetActive(idleQuestRunning);
  play.At("text").SetActive(!idleQuestRunning);
  if (!idleQuestRunning) play.At("text").Need<TextRenderer>().SetText(std::to_string(Game::CurrentLevel()));
}

// The house's own steps; the features register theirs beside them.
void HouseController::RegisterSteps(HouseSteps& steps) {
  using S = EStartupStep;
  using C = EMainLoopCheck;
  steps.Register(S::Opening, HouseSteps::Flow([](HouseController& h) { return h.Opening(); }));
  steps.Register(S::NewContent, HouseSteps::Flow([](HouseController& h) { return h.NewContent(); }));
  steps.Register(S::DailyReward, HouseSteps::Flow([](HouseController& h) { return h.DailyReward(); }));
  steps.Register(S::NewOffers,
                 HouseSteps::Action([](HouseController&) { SpecialOffers::CheckAndActivateNewOffers(); }));
  steps.Register(S::QuestCompletion,
                 HouseSteps::Flow([](HouseController& h) { return h.CompleteQuestAndShowIfNeeded(); }));
  steps.Register(S::EndOfStory, HouseSteps::Flow([](HouseController& h) { return h.CheckForEndGameInfo(); }));
  // Three entries share this step and build on each other: the mode decides which table the next
  // quest comes from, and a quest has to be started before it can be presented.
  steps.Register(S::QuestModeAndNextQuest, HouseSteps::Action([](HouseController& h) { h.ToggleQuestMode(); }));
  steps.Register(S::QuestModeAndNextQuest,
                 HouseSteps::Action([](HouseController& h) { h.CheckAndStartQuestIfNeeded(); }));
  steps.Register(S::QuestModeAndNextQuest, HouseSteps::Flow([](HouseController& h) { return h.ShowNewQuest(); }));
  steps.Register(S::DialogueBetweenLocations,
                 HouseSteps::Flow([](HouseController& h) { return h.RunDialogBetweenLocationsIfNeeded(); }));
  steps.Register(S::ReviewRequest, HouseSteps::Flow([](HouseController& h) { return h.RequestReviewIfNeeded(); }));
  steps.Register(S::SyncAndHandOver, HouseSteps::Flow([](HouseController& h) { return h.SyncAndHandOver(); }));

  // These run again on every pass of MainLoop, so each must end at once when there is nothing to
  // show.
  steps.Register(C::ActiveOffer, HouseSteps::Flow([](HouseController& h) { return h.PresentActiveOffer(); }));
  steps.Register(C::PermissionRequest,
                 HouseSteps::Flow([](HouseController& h) { return h.RequestPermissionIfNeeded(); }));
  steps.Register(C::CrossPromo, HouseSteps::Flow([](HouseController& h) { return h.ShowCrossPromoIfNeeded(); }));
}

// Each step runs to its end before the next; a step whose condition does not hold ends at once. A step
// that leaves for the event screen (state Closing) ends the sequence, with no sync and no main loop.
Routine HouseController::StartingSequence() {
  // Without the list the state stays at Loader, so Run does not start the main loop either.
  const HouseSteps* steps = HouseSteps::Instance();
  if (!steps) co_return Log::Error("The house has no list of start-up steps");
  for (const HouseSteps::Entry* entry : steps->Startup()) {
    // An entry holds either a flow, which is awaited, or a plain action, which is done when the
    // call returns.
    if (entry->flow)
      co_await entry->flow(*this);
    else
      entry->action(*this);
    if (state == EHouseState::Closing) co_return;
  }
}

Routine HouseController::Opening() {
  state = EHouseState::Opening;
  LocalState::Instance().sessionVersionChecked = true;
  // Later steps hide, show and fill the overlay, so the sequence holds here until the dashboard
  // has its groups.
  co_await Until([this] { return dashboard->Groups() != nullptr; });
}

Routine HouseController::NewContent() {
  LocalState& session = LocalState::Instance();
  // Called before the session flag is looked at, so a set NewContent flag does not cause the build
  // check to be left out.
  bool bigUpdate = Game::CheckAndUpdateBuildInfo();
  if (!bigUpdate && !session.NewContent) co_return;
  session.NewContent = false;
  state = EHouseState::WaitingForDashboard;
  HomeLock::SetState(EState::BigUpdate);
  std::vector<Resource> grant = GameData::ResourcesForBuyInUpdate();
  // The grant is booked before any window opens, so it does not depend on the player seeing the
  // windows through.
  for (const Resource& item : grant) {
    Game::AddPendingResource(item);
    Game::AddResourceToPlayerState(item, "new_content", "", false);
  }
  co_await dashboard->ShowNewContentWindow();
  co_await RewardBox::Show(grant, RewardBox::kNewContentVersion, EInventoryEvent::None);
  HomeLock::SetReadyIf(EState::BigUpdate);
}

Routine HouseController::DailyReward() {
  state = EHouseState::DailyReward;
  // A busy lock defers the day's check to the next visit.
  if (!HomeLock::IsReady()) co_return;
  GlobalState& global = Global();
  int days = global.DaysPlayedInARow();
  // Needs the old timestamp, so it has to run before the new one is written below.
  bool due = Helpers::CheckDailyReward(global.LastSessionTimestamp(), days);
  // Written on every check that gets past the lock, even when no reward is due.
  global.SetLastSessionTimestamp(Helpers::Now());
  global.SetDaysPlayedInARow(days);
  if (!due) co_return;
  HomeLock::SetState(EState::DailyReward);
  std::vector<Resource> rewards = Game::DrawDailyRewards();
  for (const Resource& item : rewards) {
    Game::AddPendingResource(item);
    Game::AddResourceToPlayerState(item, "daily_reward", "", false);
  }
  for (const char* trophy : {"picnic", "christmas"}) {
    if (!Game::IsThisTrophyActive(trophy)) continue;
    // Fixed before the loop, which appends to the same list and would otherwise never reach its
    // end. An active trophy doubles what is there: 3 entries become 6, and a second active trophy
    // would make them 12.
    std::size_t drawn = rewards.size();
    for (std::size_t i = 0; i < drawn; ++i) {
      Game::AddPendingResource(rewards[i]);
      Game::AddResourceToPlayerState(rewards[i], "trophy", trophy, false);
      rewards.push_back(rewards[i]);
    }
    if (EventTrophyState* active = Player::State().EventTrophy()) active->SetLastUseTimestamp(Helpers::Now());
  }
  // Saves before the delay and the box, so leaving during the presentation does not lose the
  // reward.
  Player::Instance().SaveIfDirty();
  dashboard->HideAllDashboardUIComponents();
  co_await Seconds(kDailyRewardDelay);
  co_await RewardBox::Show(rewards, RewardBox::kDailyVersion, EInventoryEvent::DailyReward);
  HomeLock::SetReadyIf(EState::DailyReward);
}

void HouseController::RunDailyRewardCheck() { StartRoutine(DailyRewardAgain()); }

void HouseController::CheatRunMiddleDialog() { StartRoutine(RunDialogBetweenLocationsIfNeeded()); }

Routine HouseController::DailyRewardAgain() {
  // DailyReward overwrites the house state; outside the start-up sequence the earlier phase has to
  // be put back afterwards.
  EHouseState before = state;
  co_await DailyReward();
  state = before;
}

// Closes the active quest if all its tasks are done. The counter and the quest's completion are
// written first and the presentation follows, so an interrupted window does not leave the quest
// open.
Routine HouseController::CompleteQuestAndShowIfNeeded() {
  QuestState* active = Game::ActiveQuestState();
  if (!active) co_return;
  // Idle and story quests are looked up in separate tables, so the mode decides how the active id
  // is read.
  if (Global().IsIdleQuestStarted()) {
    const QuestData* quest = GameData::GetIdleQuestById(active->Id());
    if (!quest || !active->AllTasksCompleted(*quest)) co_return;
    // Wraps around: finishing quest number LastIdleQuest moves the counter one past the end and
    // then back to 1. The count of idle levels starts again with it.
    if (++Game::CurrentIdleQuest() > GameData::LastIdleQuest) {
      Global().SetIdleLevelsCompleted(0);
      Game::CurrentIdleQuest() = 1;
    }
    Game::CompleteQuest(*quest);
    co_await dashboard->quests.OnIdleQuestCompleted(*quest);
    co_return;
  }
  const QuestData* quest = GameData::GetQuestById(active->Id());
  if (!quest || !active->AllTasksCompleted(*quest)) co_return;
  ++Game::CurrentQuest();
  Game::CompleteQuest(*quest);
  co_await dashboard->quests.OnQuestCompleted(*quest);
}

Routine HouseController::CheckForEndGameInfo() {
  // This holds just between the end of the last story quest and ToggleQuestMode, which turns idle
  // mode on; that step has to come later, or the window would not appear.
  if (!Game::AreAllQuestsComplete() || Global().IsIdleQuestStarted()) co_return;
  state = EHouseState::WaitingForDashboard;
  HomeLock::SetState(EState::EndGameWindow);
  co_await dashboard->ShowEndGameWindow();
  HomeLock::SetReadyIf(EState::EndGameWindow);
}

// Switches to idle quests once the story is finished, and back when there are unfinished story
// quests again.
void HouseController::ToggleQuestMode() {
  GlobalState& global = Global();
  if (Game::AreAllQuestsComplete() && !global.IsIdleQuestStarted()) {
    global.SetIsIdleQuestStarted(true);
    ++Game::CurrentIdleQuest();
    // The way back waits for a multiple of 15 idle levels and for no active quest: at 30 it can
    // switch, at 31 it cannot. Zero counts as a multiple too.
    LocalState::Instance().ShowIdleSetBeginLine = true;
  } else if (!Game::AreAllQuestsComplete() && global.IsIdleQuestStarted() && global.IdleLevelsCompleted() % 15 == 0 &&
             !Game::ActiveQuestState()) {
    global.SetIsIdleQuestStarted(false);
  } else {
    // Without a change of mode nothing below may run, or the idle level count would be reset on
    // every visit.
    return;
  }
  global.SetIdleLevelsCompleted(0);
  SetupQuestModeObjects(global.IsIdleQuestStarted());
  initOptions.showPlayLevelWindow = false;
  // Zero also keeps RunDialogBetweenLocationsIfNeeded from playing a dialogue for the line just
  // left.
  LocalState::Instance().completedLocationNumber = 0;
}

void HouseController::CheckAndStartQuestIfNeeded() {
  // At most one quest is active, so an unfinished one is carried on. If the current number has no
  // data, nothing starts.
  if (Game::ActiveQuestState()) return;
  const QuestData* quest = Global().IsIdleQuestStarted() ? GameData::GetIdleQuestData(Game::CurrentIdleQuest())
                                                         : GameData::GetQuestData(Game::CurrentQuest());
  if (quest) Game::StartQuest(*quest);
}

Routine HouseController::ShowNewQuest() {
  state = EHouseState::WaitingForDashboard;
  LocalState& session = LocalState::Instance();
  // With a busy lock the quest stays pending in the session and can be presented on a later visit.
  if (!HomeLock::IsReady() || !session.pendingNewQuest) co_return;
  HomeLock::SetState(EState::NewQuest);
  dashboard->SetupDashboard(Game::ActiveQuestState());
  const QuestData& quest = *session.pendingNewQuest;
  if (Global().IsIdleQuestStarted())
    co_await dashboard->quests.ShowNewIdleQuest(quest);
  else
    co_await dashboard->quests.ShowNewQuestEnvelopWindow(quest);
  // Cleared after the presentation, since quest refers to the same object while the window is up.
  session.pendingNewQuest = nullptr;
  session.IsGoodTimeToAskForReview = true;
  HomeLock::Ready();
}

Routine HouseController::RunDialogBetweenLocationsIfNeeded() {
  LocalState& session = LocalState::Instance();
  if (Global().IsIdleQuestStarted() || !HomeLock::IsReady() || session.completedLocationNumber <= 0) co_return;
  state = EHouseState::WaitingForDashboard;
  HomeLock::SetState(EState::DialogBetweenLocations);
  // Reads and clears in one go, so the number is used up even if it has no dialogue, and the
  // dialogue does not play twice.
  int task = std::exchange(session.completedLocationNumber, 0);
  if (dashboard->quests.HasDialogBetweenLocations(task)) co_await dashboard->quests.ShowDialogBetweenLocations(task);
  HomeLock::Ready();
}

// Asks only after a new quest was presented; the schedule moves on even when the lock is busy.
Routine HouseController::RequestReviewIfNeeded() {
  if (!GameData::CanOpenAppStoreReviewPage()) {
    Log::Info("Review request: not available on this platform, aborting");
    co_return;
  }
  LocalState& session = LocalState::Instance();
  // The flag is spent here even when the level below turns out too low; the next new quest sets it
  // again.
  if (!std::exchange(session.IsGoodTimeToAskForReview, false)) co_return;
  int level = Game::CurrentLevel();
  GlobalState& global = Global();
  if (level < global.ReviewRequestAtLevel()) co_return;
  // Levels below kReviewSpacingLevel use kReviewSpacing, and that level itself already uses
  // kReviewSpacingLater. The saturating sum keeps a very high level from overflowing.
  int next = SaturatingAdd(level, level < kReviewSpacingLevel ? kReviewSpacing : kReviewSpacingLater);
  global.SetReviewRequestAtLevel(next);
  Log::Info("Review request: next scheduled for level {}", next);
  if (!HomeLock::IsReady()) co_return;
  HomeLock::SetState(EState::ReviewRequestWindow);
  initOptions.showPlayLevelWindow = false;
  co_await dashboard->ShowReviewRequestWindow();
  HomeLock::SetReadyIf(EState::ReviewRequestWindow);
}

Routine HouseController::SyncAndHandOver() {
  co_await Seconds(kSyncWait);
  if (PlayerSync* sync = PlayerSync::Find()) sync->SyncNow();
  // Run tests for exactly this value before it starts MainLoop.
  state = EHouseState::ReadyForMainLoop;
}

// Has no exit of its own. Each pass waits for the exit question to close, runs the checks one
// after another and then restores the overlay if a phase has changed the state.
Routine HouseController::MainLoop() {
  co_await Seconds(kMainLoopPause);
  for (;;) {
    // The exit question leaves the lock free: nothing the loop starts may open over it.
    co_await Until([this] { return !dashboard->ExitWindowOpen(); });
    if (const HouseSteps* steps = HouseSteps::Instance())
      for (const HouseSteps::Flow* check : steps->Checks()) co_await (*check)(*this);
    co_await Seconds(kMainLoopPause);
    // True on the first pass, coming from ReadyForMainLoop, and again after a check has moved the
    // state, as PresentActiveOffer does with SpecialOffer. The button to the challenges works from
    // here on.
    if (state != EHouseState::Ready) {
      dashboard->SetupDashboard(Game::ActiveQuestState());
      dashboard->EnablePagerInput();
      state = EHouseState::Ready;
    }
    if (initOptions.showPlayLevelWindow && !enterLocationWindowShown) {
      // Set before the waits, so the play button is pressed for the player at most once per visit.
      enterLocationWindowShown = true;
      co_await Seconds(kBeforePlayPress);
      // Asked again because the exit question may have opened during the pause above.
      co_await Until([this] { return !dashboard->ExitWindowOpen(); });
      dashboard->PlayButton();
    }
    co_await Seconds(kMainLoopPause);
  }
}

// One offer a run, shown as the shop's offer page over the home screen.
Routine HouseController::PresentActiveOffer() {
  LocalState& session = LocalState::Instance();
  if (!HomeLock::IsReady() || !Global().HasAnyActiveOffer() || session.offerPresentedInCurrentSession ||
      wasChallengesTutorialShown)
    co_return;
  initOptions.showPlayLevelWindow = false;
  state = EHouseState::SpecialOffer;
  HomeLock::SetState(EState::SpecialOffer);
  dashboard->HideAllDashboardUIComponents();
  ShopInitOptions options;
  options.showOnlySpecialOffer = true;
  // Holds the dashboard through its own reference and tests it, because a purchase may complete
  // after the overlay is gone.
  options.OnPurchaseCompleted = [overlay = dashboard](const ShopProduct& product) {
    if (overlay) overlay->OnPurchaseCompleted(product);
  };
  Game::LoadShopScene(std::move(options));
  // Gives the shop a frame to appear; otherwise the wait below could find no shop scene yet and
  // end at once.
  co_await NextFrame();
  co_await Until([] { return AllScenes().Find(SceneName::Shop) == nullptr; });
  // Set once the shop has closed, which stops later passes of the loop from opening it again in
  // this session.
  session.offerPresentedInCurrentSession = true;
  dashboard->UpdateSpecialOfferButton();
  HomeLock::SetReadyIf(EState::SpecialOffer);
}

Routine HouseController::RequestPermissionIfNeeded() {
  NotificationsManager* notifications = NotificationsManager::Instance();
  if (!notifications || notifications->PermissionGranted() || !isRightTimeToShowPermissionRequest ||
      !Global().IsTimeToRequestPermissionAgain() || !HomeLock::IsReady())
    co_return;
  HomeLock::SetState(EState::PermissionWindow);
  // Cleared before the window opens, so later passes do not ask again unless the flag is set anew.
  isRightTimeToShowPermissionRequest = false;
  co_await dashboard->ShowRequestPermissionWindow();
  HomeLock::Ready();
}

Routine HouseController::ShowCrossPromoIfNeeded() {
  if (!HomeLock::IsReady() || !CrossPromoController::CanShowCrossPromo()) co_return;
  HomeLock::SetState(EState::CrossPromoWindow);
  dashboard->HideAllDashboardUIComponents();
  co_await CrossPromoController::ShowPromo();
  dashboard->ShowAllDashboardUIComponents();
  HomeLock::SetReadyIf(EState::CrossPromoWindow);
}

// A template that cannot be created gives null and a warning instead of an exception that would
// end the calling flow, so callers must test the result.
Object* HouseController::CreateInfoDialog() {
  try {
    return &Instantiate(kInfoDialogTemplate);
  } catch (const EngineError& e) {
    Log::Warning("The info dialog cannot be shown: {}", e.what());
    return nullptr;
  }
}

Routine HouseController::CheckIfGameIsUpToDate() {
  Log::Info("Checking if game is up to date.");
  state = EHouseState::UpdateCheck;
  VersionCheck* check = VersionCheck::Find();
  if (!check) co_return;
  struct Answer {
    bool done = false, ok = false;
    std::string text;
  };
  // Shared with the callback, so an answer has a valid place to go even if this routine has
  // already ended.
  auto answer = std::make_shared<Answer>();
  check->Send([answer](bool ok, const std::string& text) { *answer = {true, ok, text}; });
  co_await Until([answer] { return answer->done; });
  if (!answer->ok) {
    Log::Info("CheckIfGameIsUpToDate error: {}", answer->text);
    co_return;
  }
  std::optional<ApiAnswer> read = ApiAnswer::Read(answer->text);
  if (!read) co_return;
  // An answer without a status counts as an error and ends quietly, like a failed request: the
  // player is stopped only by an explicit "old".
  std::string status = read->Has("status") ? read->Text("status") : "error";
  std::string warning = read->Text("warning_type");
  if (status == "ok") co_return Log::Info("Game is up to date.");
  if (status == "error") co_return Log::Info("Received status - error");
  if (status != "old") co_return;

  dashboard->HideAllDashboardUIComponents();
  Object* made = CreateInfoDialog();
  InfoDialog* dialog = made ? made->Get<InfoDialog>() : nullptr;
  if (!dialog) co_return;
  dialog->closeAfterMainAction = true;
  dialog->SetupWithText("", "button_open_store", std::string("button_cancel"));
  // The handler and the wait below test this reference, since the dialog may be destroyed while
  // they still hold it.
  Ref<InfoDialog> shown(dialog);
  dialog->onMainAction.Subscribe(*this, [shown] {
    if (shown) shown->ShowSpinner(false);
    OpenAppStore();
  });
  if (warning == "hard") {
    Log::Info("Received - old_game_version_warning_hard");
    dialog->SetInfoStringId("old_game_version_warning_hard");
  } else if (warning == "soft") {
    Log::Info("Received - old_game_version_warning_soft");
    dialog->SetInfoStringId("old_game_version_warning_soft");
  } else {
    Log::Info("Something went wrong - old game warning_type unknown");
  }
  // Ends both when the dialog has been destroyed and when it has merely been switched off.
  co_await Until([shown] { return !shown || !shown->object().ActiveSelf(); });
}

void HouseController::OpenAppStore() {
  std::string url = GameData::GetAppStoreUrl();
  if (url.empty()) return Log::Info("GetAppStoreUrl - url is empty");
  // The hook is optional; if none is set, the call does nothing.
  if (auto& open = HandOver::Instance().hooks.openUrl) open(url);
}

Object* HouseController::ShowGameUpdatedMessage() {
  Object* made = CreateInfoDialog();
  InfoDialog* dialog = made ? made->Get<InfoDialog>() : nullptr;
  // Still hands back the created object, just without a text, so a non-null result does not prove
  // that it carries an InfoDialog.
  if (!dialog) return made;
  std::string text = LocalizedLabel::Format(Strings::Get("game_updated_message_title"), {kVersionText}) + "<br>" +
                     Strings::Get("game_updated_message");
  dialog->SetupWithText(text, "button_ok", std::nullopt);
  dialog->ShowSpinner(false);
  return made;
}

// The change log closes and unloads itself.
Routine HouseController::ShowSpecialUpgradeInfo() {
  state = EHouseState::UpdateInfo;
  dashboard->HideAllDashboardUIComponents();
  AllScenes().Load(kChangeLogScene, LoadMode::Additive);
  // The change log may not be findable in the frame that asks for it; without this pause the wait
  // below could end before it has opened.
  co_await NextFrame();
  co_await Until([] { return AllScenes().Find(kChangeLogScene) == nullptr; });
}

}  // namespace ambrel
