/*
 * Runs the overlay of the home screen: Start frees the home lock and wires the buttons, and Update
 * drives the head-up groups, the Back key and the developer keys. HomeLock is the state shared
 * with the other flows, and button presses that open something are let through only while it is
 * ready. The controller of the head-up groups is created in the first Update, so groups added
 * earlier wait in pendingGroups. The quest button arrives through SetupQuestButton, and its icon
 * and bar are drawn from the game's state.
 */
#include "home/dashboard.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/dialogue_view.h"
#include "app/info_dialog.h"
#include "app/scene_controller.h"
#include "app/sound_controller.h"
#include "app/window_base_old.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/pet_slot.h"
#include "home/room_controller.h"
#include "home/rooms_view.h"
#include "home/trophy_slot.h"
#include "rewards/coin_counter.h"
#include "services/test_ad_sheet.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(Dashboard);
AMBREL_HANDLER(Dashboard, PlayButton);
AMBREL_HANDLER(Dashboard, CloseLocationWindow);
AMBREL_HANDLER(Dashboard, EnterLocationButton);
AMBREL_HANDLER(Dashboard, OpenQuestWindowButton);
AMBREL_HANDLER(Dashboard, CloseQuestWindow);
AMBREL_HANDLER(Dashboard, WaitingForUserTap);
AMBREL_HANDLER(Dashboard, ExitGameButton);
AMBREL_HANDLER(Dashboard, ShowEventScreen);
AMBREL_HANDLER(Dashboard, ToggleSmallEventMoreInfo);

namespace {

using EState = HomeLock::EState;

GlobalState& Global() { return Player::State().Global(); }

}  // namespace

void Dashboard::Fields(FieldVisitor& f) {
  f("hud", hud);
  f("locationWindow", locationWindow);
  f("questWindow", questWindow);
  f("envelopeWindow", envelopeWindow);
  f("tapWindow", tapWindow);
  f("exitGameWindow", exitGameWindow);
  f("endGameWindow", endGameWindow);
  f("updateWindow", updateWindow);
  f("newContentWindow", newContentWindow);
  f("reviewRequestWindow", reviewRequestWindow);
  f("requestPermissionWindow", requestPermissionWindow);
  f("congratulationsWindow", congratulationsWindow);
  f("trophyInfoWindow", trophyInfoWindow);
  f("smallEventWindow", smallEventWindow);
  f("eventButton", eventButton);
  f("smallEventButton", smallEventButton);
  f("eventBoxTemplate", eventBoxTemplate);
  f("eventCardTemplate", eventCardTemplate);
  f("dialogueView", dialogueView);
  f("stars", stars);
  f("coinCounter", coinCounter);
  f("dashboardObjects", dashboardObjects);
  f("sfxEnvelopeOpen", sfxEnvelopeOpen);
  f("sfxEnvelopeFly", sfxEnvelopeFly);
  f("sfxFlyPhoto", sfxFlyPhoto);
  f("sfxTaskCompleted", sfxTaskCompleted);
  f("sfxChangeLocation", sfxChangeLocation);
  f("sfxReward", sfxReward);
}

void Dashboard::Start() {
  trophySlot = Engine::Current().scenes().FindComponent<TrophySlot>(true);
  // Assigned outright, so that a state left over from before cannot keep the new screen locked.
  HomeLock::state = EState::Ready;
  if (SoundController* sound = SoundController::Instance()) sound->PlayMusic(SoundsName::Rooms);
  if (coinCounter)
    coinCounter->AddActionToPlusButton([this] {
      // Tested at the press and not when the action is added, since the lock changes all the time
      // the screen is up.
      if (HomeLock::IsReady()) OpenShop();
    });
  if (Scene* scene = object().GetScene()) petSlot = scene->FindComponent<PetSlot>(true);
  if (PetSlot* slot = petSlot.Get()) ButtonStandard::Rebind(&slot->object(), *this, [this] { MoveToPetSceneButton(); });
  GlobalState::OnStarsChange().Subscribe(*this, [this] { RefreshStarsCounter(); });
  // The window tests the lock itself.
  if (trophySlot) trophySlot->AddActionToTrophyButton([this] { OpenTrophyInfoWindowButton(); });
  if (smallEventButton) ButtonStandard::Rebind(smallEventButton.Get(), *this, [this] { OpenSmallEventWindow(); });
  UpdateSpecialOfferButton();
  // The main loop lets the rooms be swiped once the start-up is over.
  DisablePagerInput();
  events.SetupCollectionEventStuffIfNeeded();
  if (const SmallEventState* small = Player::State().SmallEvent();
      small && !small->EventFinished() && (!small->HasExpired() || small->Tokens() > 0))
    events.SetupAndShowSmallEventSceneObjects();
  // The subscription above reports only changes, so the first number has to be written here.
  RefreshStarsCounter();
  if (questButton) {
    RefreshQuestIcon();
    RefreshQuestProgressBar();
  }
}

// A flow cut off by the end of the scene can no longer give the lock back itself, and whatever
// comes next would find it taken.
void Dashboard::OnDestroy() { HomeLock::Ready(); }

void Dashboard::Update(float dt) {
  // Built here and not in Start, so that groups added by other components while the scene starts
  // are already in pendingGroups and go in together with the scene's own.
  if (!dashboardController) {
    std::vector<Object*> groups;
    for (const Ref<Object>& group : dashboardObjects)
      if (group) groups.push_back(group.Get());
    // The exchange empties the waiting list as it is read; from now on AddGroups goes straight to
    // the controller.
    for (Object* group : std::exchange(pendingGroups, {})) groups.push_back(group);
    dashboardController = std::make_unique<DashboardController>(groups, std::vector<std::string>{});
  }
  dashboardController->Update(dt);
  // Every flow gets the head-up groups back shortly after it has given the lock back.
  dashboardController->ReturnWhenFree(dt, HomeLock::IsReady());
  // Only once the house's own start-up is over: the lock is also free for a moment before its first flow
  // takes it, and that flow would open over the question.
  if (Engine::Current().input().BackPressed() && HomeLock::IsReady() &&
      HouseController::state == HouseController::EHouseState::Ready && exitGameWindow && !InfoDialog::Exists() &&
      !AnyTestSheetShown())
    exitGameWindow->ShowWindow();
  // A developer's key: the New York set's reward waits, to be paid as a finished set's.
  PlayerState& profile = Player::State();
  if (Engine::Current().input().KeyDown(Key::F1) && profile.IsDevMode())
    if (ChallengesSetState* set = profile.Challenges().GetChallengesSetState("new_york")) {
      set->isRewardWaiting = true;
      profile.Challenges().SetDirty(true);
    }
  if (Engine::Current().input().KeyDown(Key::F5) && profile.IsDevMode() && HomeLock::IsReady())
    StartRoutine(ReplayAwardExpired());
}

Routine Dashboard::ReplayAwardExpired() {
  HomeLock::SetState(HomeLock::EState::AwardExpiration);
  co_await events.ShowAwardExpiredAnimation();
  // Frees the lock only from the state set above, so that a flow which has taken it in the
  // meantime keeps it.
  HomeLock::SetReadyIf(HomeLock::EState::AwardExpiration);
}

void Dashboard::ShowEventScreen() {
  if (!HomeLock::IsReady()) return;
  if (SceneController* switcher = SceneController::Instance()) switcher->TryChangeScene(kEventScene);
}

void Dashboard::OpenTrophyInfoWindowButton() { StartRoutine(trophyInfo.OpenTrophyInfoWindow()); }

void Dashboard::HideAllDashboardUIComponents() {
  if (dashboardController) dashboardController->HideAllUIComponents();
}

void Dashboard::ShowAllDashboardUIComponents() {
  if (dashboardController) dashboardController->ShowAllUIComponents();
}

// Hides everything first and then shows the named groups, in that order, or the hiding would take
// them too. Before the first Update there is no controller and the call does nothing.
void Dashboard::ShowOnly(const std::vector<std::string>& groups) {
  if (!dashboardController) return;
  dashboardController->HideAllUIComponents();
  dashboardController->ShowUIComponentsTemporarly(groups);
}

void Dashboard::AddGroups(const std::vector<Object*>& groups) {
  if (dashboardController)
    dashboardController->AddObjectsToControl(groups);
  else
    pendingGroups.insert(pendingGroups.end(), groups.begin(), groups.end());
}

void Dashboard::RemoveGroups(const std::vector<Object*>& groups) {
  if (dashboardController) dashboardController->RemoveControlledObjects(groups);
  // A group may still be waiting for the first Update; left in the list, it would be handed to the
  // controller after its removal.
  std::erase_if(pendingGroups, [&groups](Object* o) { return std::ranges::find(groups, o) != groups.end(); });
}

// A copy: completing the quest ends the state that the house handed over, while the presentations
// that follow still read it.
void Dashboard::SetupDashboard(const QuestState* quest) {
  if (quest)
    questToPlay.emplace(*quest);
  else
    questToPlay.reset();
}

// Points into the dashboard's own copy, so it holds only until the next SetupDashboard call; null
// when no quest was handed over.
const QuestState* Dashboard::QuestToPlay() const { return questToPlay ? &*questToPlay : nullptr; }

// Draws the icon and the bar at once, since the button may arrive after Start has made its own
// check for it.
void Dashboard::SetupQuestButton(Object& button) {
  questButton = button;
  RefreshQuestIcon();
  RefreshQuestProgressBar();
}

void Dashboard::RefreshStarsCounter() {
  if (stars) stars->SetText(std::to_string(Global().TotalStars()));
}

ABSpriteReference* Dashboard::QuestIcon() const {
  return questButton ? questButton->At("icon").Get<ABSpriteReference>() : nullptr;
}

void Dashboard::RefreshQuestIcon() {
  if (!questButton) return;
  ABSpriteReference* icon = QuestIcon();
  if (!icon) return;
  // Idle quests share one icon set and belong to no room, so the room lookup below is skipped for
  // them.
  if (Global().IsIdleQuestStarted()) return icon->Set("idle_quest_icons", kIdleQuestSet);
  const QuestData* quest = GameData::GetQuestData(Game::CurrentQuest());
  if (!quest) return;
  // The atlas goes by the room's number in two digits: a quest in room 3 takes its icon from
  // 03_quest_icons, under the quest's own name.
  icon->Set(fmt::format("{:02}_quest_icons", GetActiveRoomNb(*quest)), GameData::GetQuestName(*quest));
}

// Measures progress in task steps, not finished tasks. A quest of three tasks with 2 steps each
// has a total of 6; counters of 2, 1 and 0 fill the bar to 3 of 6, although only one task is
// complete.
void Dashboard::RefreshQuestProgressBar() {
  if (!questButton) return;
  const QuestState* active = Game::ActiveQuestState();
  Object& bar = questButton->At("progress_bar");
  const QuestData* quest = nullptr;
  // Idle and ordinary quests are kept in separate lists, so the id has to be looked up in the one
  // that fits.
  if (active)
    quest =
        Global().IsIdleQuestStarted() ? GameData::GetIdleQuestById(active->Id()) : GameData::GetQuestById(active->Id());
  int total = 0, done = 0;
  if (quest) {
    total = Game::RequiredTaskSteps(quest->name) * static_cast<int>(quest->tasks.size());
    for (int i = 0; i < static_cast<int>(quest->tasks.size()); ++i) done += active->GetTaskCounter(i);
  }
  auto& progress = bar.Need<ProgressBar>();
  // With no quest the total is 0; raising it to 1 gives an empty bar from 0 to 1 in place of a
  // range with no length.
  progress.SetMinMaxValues(0, static_cast<float>(std::max(total, 1)));
  progress.UpdateBar(static_cast<float>(done));
}

// Finds the room whose controller holds an item for this quest and reads the number from the
// object's name, so "04" gives 4. Rooms with a controller must therefore have names that begin
// with a number. Without rooms or a match the answer is room 1.
int Dashboard::GetActiveRoomNb(const QuestData& quest) const {
  if (!roomRoot) return 1;
  std::string name = GameData::GetQuestName(quest);
  Object& rooms = roomRoot->At("root");
  for (int i = 0; i < rooms.ChildCount(); ++i) {
    RoomController* room = rooms.Child(i).Get<RoomController>();
    if (room && room->Enabled() && room->QuestItem(name)) return std::stoi(rooms.Child(i).Name());
  }
  return 1;
}

// The reverse of GetActiveRoomNb: number 7 is looked up as root/07. Null when there is no such
// room.
RoomController* Dashboard::Room(int number) const {
  if (!roomRoot) return nullptr;
  Object* room = roomRoot->Find(fmt::format("root/{:02}", number));
  return room ? room->Get<RoomController>() : nullptr;
}

void Dashboard::JumpToActiveRoom(int room, bool instant) {
  // The view that turns the pages sits on the parent of roomRoot; without it the call does
  // nothing.
  if (RoomsView* view = roomRoot ? roomRoot->Parent()->Get<RoomsView>() : nullptr) view->SetPage(room, instant);
}

// A notice already open is only waited for.
Routine Dashboard::ShowNotice(Ref<WindowBaseOld> window) {
  if (!window) co_return;
  if (!window->IsWindowOpen()) {
    HideAllDashboardUIComponents();
    window->ShowWindow();
  }
  // Waits for the window's object to go inactive, and also stops if the window is destroyed, as
  // the flow awaiting this would otherwise hang. The window is held by Ref for that test.
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
}

Routine Dashboard::ShowEndGameWindow() {
  co_await ShowNotice(endGameWindow);
  ShowAllDashboardUIComponents();
}

// The two notices come one after the other, and one that is not set is passed over. Unlike
// ShowEndGameWindow, this does not bring the head-up groups back itself; they return through
// ReturnWhenFree in Update once the lock is free.
Routine Dashboard::ShowNewContentWindow() {
  co_await ShowNotice(updateWindow);
  co_await ShowNotice(newContentWindow);
  co_await Seconds(kAfterNewContent);
}

void Dashboard::MoveToPetSceneButton() {
  if (HomeLock::IsReady()) MoveToPetScene();
}

// Does not test the lock, unlike the button's handler above, so a flow that holds the lock can
// call it too.
void Dashboard::MoveToPetScene() {
  // Runs before the change of scene, while the challenges section is still there to hand over
  // from.
  if (HouseController::CurrentSection() == ESection::Challenges && fillPetsHandOver) fillPetsHandOver();
  if (SceneController* scenes = SceneController::Instance()) scenes->TryChangeScene(SceneName::Pets);
}

bool Dashboard::ExitWindowOpen() const { return exitGameWindow && exitGameWindow->IsWindowOpen(); }

void Dashboard::ExitGameButton() {
  // The hook may be unset, and then the press does nothing. The one set by the main loop only
  // raises a flag, so the current frame is finished before the game ends.
  if (auto& quit = HandOver::Instance().hooks.quitApplication) quit();
}

}  // namespace ambrel
