/*
 * Drives the house through coroutines that Register hands to HouseSteps. The three that draw
 * rewards share one order: test the stored profile, take HomeLock, credit the items, save, and
 * only then open the box, so what the player sees is already owned. Waits can outlive the house,
 * the dashboard or the profile's event, which is why Refs are tested and state pointers are read
 * again after them. The collection event's end spans two visits: the first leaves for the event
 * screen, a later one, finding the end marked as shown, presents the main reward.
 */
#include "features/event_steps.h"

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/dialogue_view.h"
#include "app/scene_controller.h"
#include "app/tutorial.h"
#include "app/window_base_old.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "features/collecting_button.h"
#include "features/event_controller.h"
#include "home/dashboard.h"
#include "home/event_button_sorter.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/house_steps.h"
#include "rewards/inventory_view.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;
using EHouseState = HouseController::EHouseState;

constexpr const char* kUnlockWindowScene = "unlock_event_info_window";
constexpr const char* kEventButtonGroup = "$left_event_button";
constexpr const char* kSmallEventButtonGroup = "$left_small_event_btn";

Scenes& AllScenes() { return Engine::Current().scenes(); }
PlayerState& Profile() { return Player::State(); }

// The trophies that add to the hourly coins or shorten their charge.
bool ChangesHourlyCoins(const std::string& trophy) {
  // Matched by exact id; the ids outside this list make CheckAwardStatus leave the collecting
  // button as it is.
  for (const char* id : {"cozy_season", "strawberry", "vacation", "apple_picking"})
    if (trophy == id) return true;
  return false;
}

// Adapts a plain static function to a Flow. The house reference becomes a Ref parameter, which the
// coroutine keeps in its own frame and can test after each wait.
HouseSteps::Flow Step(Routine (*step)(Ref<HouseController>)) {
  return HouseSteps::Flow([step](HouseController& house) { return step(house); });
}

// Whether the stored event is over: past its deadline, or every piece held.
bool StoredEventOver(const CollectionEventState& event) { return !event.IsEventActive() || event.AllPiecesCollected(); }

// The moment the step's last save is on disk: a quit during the presentation that follows loses nothing.
void SaveNow() { Player::Instance().SaveIfDirty(); }

}  // namespace

void CollectionEventSteps::Register(HouseSteps& steps) {
  using S = EStartupStep;
  steps.Register(S::CollectionEventStart, Step(&StartEventIfDue));
  steps.Register(S::JumpToEventScreen, Step(&JumpToEventScreen));
  steps.Register(S::EventTierRewards, Step(&CheckForEventRewards));
  steps.Register(S::EventEndOrMainReward, Step(&EventEndOrMainReward));
}

// An event is due only if the stored one has an earlier deadline, so an event already held is not
// started again. With a stored deadline of 1000, data that also says 1000 gives 1000 < 1000,
// false; the next event at 2000 gives true. A missing id or missing data means not due, and no
// stored event counts as older.
bool CollectionEventSteps::IsEventDue() {
  std::optional<std::string> id = Game::CurrentEventId();
  const CollectionEventData* data = id ? GameData::GetCollectionEventById(*id) : nullptr;
  if (!data) return false;
  const CollectionEventState* stored = Profile().CollectionEvent();
  bool older = !stored || stored->DeadlineTimestamp() < Helpers::UnixTimeStampFromDate(data->GetEventDeadline());
  return older && Profile().Global().LevelsCompleted() >= kLevelsForEvent && !Game::IsEventActive() &&
         Game::IsTimeForCollectionEvent(*id);
}

Routine CollectionEventSteps::StartEventIfDue(Ref<HouseController> house) {
  if (!IsEventDue()) co_return;
  // Dereferencing the id needs no test here: IsEventDue has just returned false for an empty one,
  // and nothing waits in between.
  Game::StartEvent(*Game::CurrentEventId());
  SaveNow();
  // The event is started and saved by now, so the window only announces it. The buttons are sorted
  // after the window has gone, and also when it returned at once.
  co_await ShowUnlockEventInfoWindow(house);
  EventButtonSorter::SortAll();
}

Routine CollectionEventSteps::ShowUnlockEventInfoWindow(Ref<HouseController> house) {
  LocalState& session = LocalState::Instance();
  // Besides a running event this needs the session's eventUnlocked mark, which is cleared before
  // the first wait, so one mark gives one window.
  if (!house || !Game::IsEventActive() || !session.eventUnlocked) co_return;
  HouseController::state = EHouseState::EventInfo;
  // Stays false through the wait for a tutorial and turns true just before the window's scene is
  // loaded.
  house->SetUnlockEventInfoWindowPresented(false);
  HomeLock::SetState(EState::UnlockEventInfo);
  session.eventUnlocked = false;
  // A running tutorial goes first. A tutorial object that is gone counts as finished, so the wait
  // cannot hang on it.
  co_await Until([] { return !Tutorial::Instance() || !Tutorial::Instance()->IsActive(); });
  // Read only now because the house may have gone during the wait; an empty Ref lets the rest run
  // without a dashboard.
  Ref<Dashboard> dashboard = house ? house->dashboard : Ref<Dashboard>();
  if (dashboard) dashboard->HideAllDashboardUIComponents();
  if (house) house->SetUnlockEventInfoWindowPresented(true);
  co_await AllScenes().Load(kUnlockWindowScene, LoadMode::Additive);
  co_await NextFrame();
  Scene* scene = AllScenes().Find(kUnlockWindowScene);
  Ref<WindowBaseOld> window;
  if (scene && scene->RootCount() > 0) window = scene->Root(0).Get<WindowBaseOld>();
  // The window is held by Ref and counts as closed once it is destroyed or inactive. If the scene
  // has no root with a WindowBaseOld, the Ref is empty and the wait ends at once instead of
  // blocking the start-up.
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
  // The scene is unloaded only after this pause, counted from the moment the window went inactive.
  co_await Seconds(kAfterUnlockWindow);
  (void)AllScenes().Unload(kUnlockWindowScene);
  if (dashboard) dashboard->events.SetupCollectionEventStuffIfNeeded();
  HomeLock::SetReadyIf(EState::UnlockEventInfo);
}

// Asks the switcher until it takes the change: it refuses while a fade runs.
Routine LeaveForEventScreen() {
  HouseController::state = EHouseState::Closing;
  // There is no limit on the tries: a refusal and an absent switcher both lead to another try in
  // the next frame, and the routine ends only when the change is accepted.
  for (;;) {
    if (SceneController* switcher = SceneController::Instance();
        switcher && switcher->TryChangeScene(EventController::kScene))
      co_return;
    co_await NextFrame();
  }
}

Routine CollectionEventSteps::JumpToEventScreen(Ref<HouseController>) {
  if (!HouseController::NeedToChangeToEventScene) co_return;
  // Cleared before leaving, since the flag is static and outlives this house: left set, it would
  // send the player to the event screen again on the next return home. The event windows set it as
  // they close.
  HouseController::NeedToChangeToEventScene = false;
  co_await LeaveForEventScreen();
}

// Pays the tiers reached but not yet collected, one box each. CollectedTierReward is both the
// number of tiers paid and the zero-based index of the next: with 2 collected and 4 reached, the
// loop pays tiers 2 and 3 and stops at 4.
Routine CollectionEventSteps::CheckForEventRewards(Ref<HouseController> house) {
  CollectionEventState* event = Profile().CollectionEvent();
  const CollectionEventData* data = event ? GameData::GetCollectionEventById(event->EventId()) : nullptr;
  if (!house || !data || event->EventFinished() || event->EventEndInfoShown() || !HomeLock::IsReady() ||
      event->CollectedTierReward() >= GameData::EventCountCurrentRewardTier(*data, event->Tokens()))
    co_return;
  Ref<Dashboard> dashboard = house->dashboard;
  if (!dashboard) co_return;
  // A copy, because the event pointer is read anew on each pass and the id must tell whether it is
  // still the same event.
  const std::string id = event->EventId();
  HouseController::state = EHouseState::EventReward;
  bool newPieceSeen = false;
  HomeLock::SetState(EState::EventReward);
  dashboard->ShowOnly({kEventButtonGroup});
  co_await Seconds(kBeforeBoxes);

  std::vector<Ref<RewardContainer>> boxes = dashboard->events.CreateRewardContainers(*data, *event);
  // The wait grows with the boxes: three of them take 3 * 0.25 = 0.75 seconds.
  co_await Seconds(kPerBox * static_cast<float>(boxes.size()));
  for (;;) {
    // The profile may have been replaced by a sync during the last presentation.
    event = Profile().CollectionEvent();
    // Stops when the event was replaced by another, when the boxes have run out or when the
    // dashboard went away. Tiers not reached by then stay uncollected in the profile, so a later
    // start-up finds them again.
    if (!event || event->EventId() != id || boxes.empty() || !dashboard) break;
    int tier = event->CollectedTierReward();
    if (tier >= GameData::EventCountCurrentRewardTier(*data, event->Tokens())) break;
    auto type = GameData::EventRewardTypeOnStage(*data, tier);
    std::vector<Resource> rewards = Game::DrawEventTierReward(type, *data);
    // The number is the reward type, not the tier index: a tier of type 1 in event "x" is tagged
    // "x_tier1", so tiers of the same type share a tag.
    std::string tag = fmt::format("{}_tier{}", id, static_cast<int>(type));
    for (const Resource& item : rewards) {
      Log::Info("Reward add item: {}, quantity: {}", item.Name(), item.Quantity());
      Game::AddPendingResource(item);
      Game::AddResourceToPlayerState(item, "collection_event_reward_tier", tag, false);
    }
    // No wait stands between the crediting above and the save below, so the items and the raised
    // counter are written together. Raising it after the presentation would let a quit in between
    // pay the tier twice.
    event->SetCollectedTierReward(tier + 1);
    StateAnalytics::CollectionEvent(*event, "progress", static_cast<int>(type));
    SaveNow();

    Ref<RewardContainer> box = boxes.front();
    // A missing box or card template only drops the display of the items; the tier is already
    // paid.
    if (box && dashboard->eventCardTemplate) {
      for (const Resource& item : rewards) {
        // Only event pieces get a card of their own; the full list of rewards goes into the box
        // below.
        if (item.Type() != EResource::EventPiece) continue;
        Object& card = Instantiate(*dashboard->eventCardTemplate);
        card.SetName(item.Name());
        card.SetActive(false);
        Object& icon = card.At("item_icon");
        icon.Need<ABSpriteReference>().Set(dashboard->events.CollectionEventAtlas(), item.Variant());
        // The piece has been credited by now, so a first copy counts 1, not 0: held 0 before gives
        // 1 and the "new" marks, held 1 before gives 2 and none. The variant has to be a number,
        // as std::stoi throws on other text.
        bool first = event->CountPieces(std::stoi(item.Variant())) == 1;
        newPieceSeen |= first;
        icon.At("new_bkg").SetActive(first);
        icon.At("new_text").SetActive(first);
        box->AddSpecialItem(card);
      }
      box->Add(rewards);
    }
    dashboard->ShowOnly({kEventButtonGroup});
    co_await Seconds(kBoxShown);
    if (!dashboard) break;
    dashboard->HideAllDashboardUIComponents();
    if (box) co_await InventoryView::AddRewardsToInventory(box, EInventoryEvent::Normal);
    // One box is dropped for each tier paid, even if its object is gone, so that front() is the
    // next tier's box on the next pass.
    boxes.erase(boxes.begin());
    if (!dashboard) break;
    dashboard->ShowAllDashboardUIComponents();
    if (house) house->MarkEnterLocationWindowShown();
  }
  // Set once after the loop, if at least one pass brought a piece the player did not have.
  if (newPieceSeen && dashboard && dashboard->eventButton)
    if (Object* mark = dashboard->eventButton->Find("notification_icon")) mark->SetActive(true);
  // Each break out of the loop arrives here, so the lock taken before it is given back however the
  // loop ends. A return added inside the loop would have to release it too.
  HomeLock::Ready();
}

Routine CollectionEventSteps::EventEndOrMainReward(Ref<HouseController> house) {
  const CollectionEventState* event = Profile().CollectionEvent();
  // The first half of the end: the event is over but its end has not been shown, so the event
  // screen has to come first. Once that is marked, this test fails and a later start-up falls
  // through to the main reward.
  if (event && !event->EventEndInfoShown() && !event->EventFinished() && StoredEventOver(*event)) {
    co_await Seconds(kBeforeEventScreen);
    co_await LeaveForEventScreen();
    co_return;
  }
  co_await ShowMainEventReward(house);
}

Routine CollectionEventSteps::ShowMainEventReward(Ref<HouseController> house) {
  HouseController::state = EHouseState::EventReward;
  const CollectionEventState* event = Profile().CollectionEvent();
  // Needs the end to be shown and the event not yet finished; this pair of marks is what tells the
  // second half from the first.
  if (!house || !HomeLock::IsReady() || !event || !event->EventEndInfoShown() || event->EventFinished()) co_return;
  Ref<Dashboard> dashboard = house->dashboard;
  if (!dashboard) co_return;
  HomeLock::SetState(EState::EventMainReward);
  co_await dashboard->events.ShowEventMainReward();
  // Saved after the presentation here, as the routine awaited above works on the event itself.
  SaveNow();
  HomeLock::Ready();
}

void SmallEventSteps::Register(HouseSteps& steps) {
  using S = EStartupStep;
  steps.Register(S::SmallEventStart, Step(&StartSmallEventIfDue));
  steps.Register(S::SmallEventReward, Step(&CheckForSmallEventReward));
  steps.Register(S::SmallEventEnd, Step(&CheckForSmallEventMainReward));
}

Routine SmallEventSteps::StartSmallEventIfDue(Ref<HouseController> house) {
  LocalState& session = LocalState::Instance();
  // SmallEventStarted starts the event without the tests of level, time and a running event;
  // otherwise all three must hold. It is cleared below, before the start, so it works once.
  bool due = session.SmallEventStarted || (Profile().Global().LevelsCompleted() >= kLevelsForSmallEvent &&
                                           !Game::IsSmallEventActive() && Game::IsTimeForSmallEvent());
  if (!house || !due) co_return;
  session.SmallEventStarted = false;
  house->SkipPlayLevelWindow();
  // Started and saved before the dialogue, which therefore presents an event that already exists.
  Game::StartSmallEvent(Game::PickNewSmallEventId());
  SaveNow();
  co_await ShowSmallEvent(house);
  EventButtonSorter::SortAll();
}

Routine SmallEventSteps::ShowSmallEvent(Ref<HouseController> house) {
  HouseController::state = EHouseState::WaitingForDashboard;
  const SmallEventState* small = Profile().SmallEvent();
  if (!house || !HomeLock::IsReady() || !small) co_return;
  Ref<Dashboard> dashboard = house->dashboard;
  if (!dashboard) co_return;
  HomeLock::SetState(EState::ShowSmallEvent);
  // Without a dialogue the event's objects are still set up below; the lines are optional, the
  // objects are not.
  if (auto dialog = DialogueView::Dialog::PrepareDialog(small->Id(), false))
    co_await dashboard->quests.ShowDialog(*dialog, {});
  if (dashboard) dashboard->events.SetupAndShowSmallEventSceneObjects();
  HomeLock::Ready();
}

// One reward a start-up, whatever the tokens.
Routine SmallEventSteps::CheckForSmallEventReward(Ref<HouseController> house) {
  SmallEventState* small = Profile().SmallEvent();
  if (!house || !HomeLock::IsReady() || !small || small->EventFinished() ||
      small->Tokens() < (small->CollectedRewards() + 1) * GameData::TokensNeededForRewardInSmallEvent)
    co_return;
  Ref<Dashboard> dashboard = house->dashboard;
  if (!dashboard) co_return;
  HouseController::state = EHouseState::EventReward;
  HomeLock::SetState(EState::SmallEventReward);
  dashboard->ShowOnly({kSmallEventButtonGroup});
  RewardContainer* made = InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, kRegularBoxVersion);
  // Held by Ref, since the container may be destroyed during the waits. When none could be made it
  // stays empty, and the reward is credited without a presentation.
  Ref<RewardContainer> box;
  if (made) {
    box = *made;
    Object& o = made->object();
    if (Object* shelf = dashboard->smallEventButton ? dashboard->smallEventButton->Find("rewards_root") : nullptr)
      o.SetParent(shelf, false);
    o.transform().SetLocalPosition(glm::vec3(0));
    // Starts at nothing and grows to a quarter size in half a second; the one-second wait that
    // follows leaves time for the whole tween.
    o.transform().SetLocalScale(glm::vec3(0));
    o.SetActive(true);
    Engine::Current().tweens().Scale(o, glm::vec3(kBoxScale), kBoxPop);
  }
  co_await Seconds(kBoxShown);
  if (dashboard) dashboard->HideAllDashboardUIComponents();
  // Read again after the wait, as the profile's event may have been replaced. If there is none
  // now, nothing has been credited yet and only the lock has to be released.
  small = Profile().SmallEvent();
  if (!small) co_return HomeLock::Ready();
  std::string tag = GameData::GetHeroNameFromId(small->Id()) + "_tokens";
  std::vector<Resource> rewards = Game::DrawSmallEventReward();
  for (const Resource& item : rewards) {
    Log::Info("Reward add item: {}, quantity: {}", item.Name(), item.Quantity());
    Game::AddPendingResource(item);
    Game::AddResourceToPlayerState(item, "small_event_reward", tag, false);
  }
  // Rises by one even if the tokens cover several boxes; the rest come due on later start-ups. It
  // is saved together with the items above.
  small->SetCollectedRewards(small->CollectedRewards() + 1);
  SaveNow();
  if (box) {
    box->Add(rewards);
    co_await InventoryView::AddRewardsToInventory(box, EInventoryEvent::Normal);
  }
  if (house) house->MarkEnterLocationWindowShown();
  HomeLock::Ready();
}

// Draws and credits the final reward as it finishes the event, before the dialogue: a quit during the
// dialogue then loses nothing.
Routine SmallEventSteps::CheckForSmallEventMainReward(Ref<HouseController> house) {
  SmallEventState* small = Profile().SmallEvent();
  if (!house || !HomeLock::IsReady() || !small || small->EventFinished() || !small->HasExpired()) co_return;
  HomeLock::SetState(EState::CheckSmallEventMainReward);
  const std::string id = small->Id();
  // Without tokens the event is finished and saved silently: no reward, no dialogue, no box.
  bool tokensLeft = small->Tokens() > 0;
  // Kept outside the block because the same draw is shown in the box after the dialogue; drawing
  // again there would show items other than those credited.
  std::vector<Resource> rewards;
  if (tokensLeft) {
    rewards = Game::DrawSmallEventReward();
    std::string tag = GameData::GetHeroNameFromId(id) + "_final";
    for (const Resource& item : rewards) {
      Game::AddPendingResource(item);
      Game::AddResourceToPlayerState(item, "small_event_reward", tag, false);
    }
  }
  // Finished in the same stretch without waits as the crediting, so the save below holds both and
  // the final reward is not drawn a second time.
  small->FinishEvent();
  StateAnalytics::GameEvent("small_event_end", "");
  SaveNow();
  if (!tokensLeft) co_return HomeLock::Ready();

  HouseController::state = EHouseState::WaitingForDashboard;
  Ref<Dashboard> dashboard = house->dashboard;
  // The dialogue needs both its lines and a dashboard; without either the box is still presented,
  // as its items are already the player's.
  if (auto dialog = DialogueView::Dialog::PrepareDialog(id, true); dialog && dashboard)
    co_await dashboard->quests.ShowDialog(*dialog, {});
  if (dashboard && dashboard->smallEventButton) dashboard->smallEventButton->SetActive(false);
  co_await InventoryView::Present(ERewardContainerType::Box_1, kFinalBoxVersion, rewards, EInventoryEvent::Normal);
  EventButtonSorter::SortAll();
  HomeLock::Ready();
}

void TrophyChecks::Register(HouseSteps& steps) {
  steps.Register(EMainLoopCheck::AwardStatus,
                 HouseSteps::Flow([](HouseController& house) { return CheckAwardStatus(house); }));
}

// Handles a trophy that has run out first; only one still running gets as far as the free-entry
// offer. The offer does not take the lock here.
Routine TrophyChecks::CheckAwardStatus(Ref<HouseController> house) {
  EventTrophyState* trophy = Profile().EventTrophy();
  if (!house || !HomeLock::IsReady() || !Game::IsTrophyActive() || !trophy) co_return;
  Ref<Dashboard> dashboard = house->dashboard;
  if (trophy->HasExpired()) {
    HomeLock::SetState(EState::AwardExpiration);
    trophy->SetAwardExpired(true);
    // Comes before the button's refresh, so that the button shows the due moment kept here.
    if (trophy->Id() == "vacation") EventController::KeepHourlyCoinsDueAfterVacation();
    // These trophies changed what the hourly coins pay or when: the button shows it as it is now.
    if (ChangesHourlyCoins(trophy->Id()))
      if (auto* button = AllScenes().FindComponent<CollectingButton>(true)) button->ForceRefreshButton();
    SaveNow();
    house->SkipPlayLevelWindow();
    // Put back after the animation, because this check runs in the main loop and interrupts
    // whatever state the house was in.
    EHouseState before = HouseController::state;
    HouseController::state = EHouseState::WaitingForDashboard;
    if (dashboard) co_await dashboard->events.ShowAwardExpiredAnimation();
    HouseController::state = before;
    HomeLock::Ready();
    co_return;
  }
  if (!TrophyInfoWindow::GrantsFreeEntry(trophy->Id())) co_return;
  // The bonus of the last use is still running. With a last use at 10000 and a value of 3600,
  // nothing is offered until 13600; at 13600 the comparison is false and the offer can follow.
  if (trophy->LastUseTimestamp() + GameData::GetTrophyBonusValue(trophy->Id(), 0) > Helpers::Now()) co_return;
  if (trophy->IsTimeForBonus() && dashboard) co_await dashboard->trophyInfo.OpenTrophyInfoWindow();
}

}  // namespace ambrel
