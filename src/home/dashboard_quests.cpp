// The quest side of the overlay: the quest window, the presentations of a finished quest, and the
// character dialogues that tell the story around them.
#include <fmt/format.h>

#include "app/asset_references.h"
#include "app/dashboard_controller.h"
#include "app/dialogue_view.h"
#include "app/localized_label.h"
#include "app/tween_ex.h"
#include "app/window_base_old.h"
#include "engine/color.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/room_controller.h"
#include "rewards/coin_counter.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

constexpr float kFlowStartPause = 0.1f;
constexpr float kBubbleOpenWait = 0.5f;
constexpr float kTapWindowSettle = 0.5f;
constexpr float kAfterItemFlight = 2.0f;
// Spread in both directions for the heap of coins that PayOutQuestCoins drops around the item's
// spot.
constexpr float kCoinSpread = 1.5f;
constexpr float kCoinInterval = 0.02f;
// The coin waits add up to 3.5 seconds in PayOutQuestCoins: 1.0 for the heap, 0.5 twice around the
// panel and 1.5 for the flight. The home lock stays taken throughout.
constexpr float kCoinStageWait = 1.0f;
constexpr float kCoinPanelWait = 0.5f;
constexpr float kCoinFlightWait = 1.5f;
constexpr float kNewQuestPause = 0.3f;
constexpr float kQuestButtonSettle = 0.75f;
constexpr const char* kCurrentTaskColor = "#593127";
constexpr const char* kOtherTaskColor = "#ac9b8a";

GlobalState& Global() { return Player::State().Global(); }

// The bonuses compound: the second trophy's bonus is worked out from an amount that already holds
// the first one's, so the order of the names matters when both are active. The quest window and
// the payout both call this, so the amount promised and the coins shown follow one rule.
int QuestCoins() {
  int amount = Game::QuestRewardValue();
  for (const char* trophy : {"cinco_de_mayo", "renaissance_fair"})
    if (Game::IsThisTrophyActive(trophy)) amount += GameData::GetTrophyBonusValue(trophy, amount);
  return amount;
}

}  // namespace

void Dashboard::OpenQuestWindowButton() {
  if (RefusedDuringOpening()) return;
  // An open level entry window gives way to the quest window. Its lock is released here at once,
  // because the test below would otherwise refuse the press.
  if (locationWindow && locationWindow->IsWindowOpen()) {
    locationWindow->CloseWindow();
    HomeLock::Ready();
  }
  if (HomeLock::IsReady()) StartRoutine(QuestWindowFlow());
}

void Dashboard::CloseQuestWindow() {
  if (questWindow) questWindow->CloseWindow();
}

// Holds the lock from before the set-up until the window object is inactive. The tests are
// repeated here because the routine reads QuestToPlay() without a further check.
Routine Dashboard::QuestWindowFlow() {
  if (!HomeLock::IsReady() || !QuestToPlay()) co_return;
  HomeLock::SetState(EState::QuestWindow);
  HideAllDashboardUIComponents();
  // A started idle quest takes precedence over the story quest, and SetupQuestWindow makes the
  // same choice for the title.
  const QuestData* quest = Global().IsIdleQuestStarted() ? GameData::GetIdleQuestData(Game::CurrentIdleQuest())
                                                         : GameData::GetQuestById(QuestToPlay()->Id());
  if (quest) {
    SetupQuestWindow(*quest, *QuestToPlay());
    questWindow->ShowWindow();
    co_await Until([this] { return !questWindow || !questWindow->object().ActiveSelf(); });
  }
  // Stands outside the branch so that the lock is also given back when no quest data was found;
  // otherwise every flow that waits for Ready would hang.
  HomeLock::Ready();
}

void Dashboard::SetupQuestWindow(const QuestData& quest, const QuestState& state) {
  Object& root = questWindow->Root();
  root.At("trophy_icon").SetActive(false);
  if (ABSpriteReference* icon = QuestIcon()) root.At("reward_icon").Need<ABSpriteReference>().Set(*icon);
  std::string title = Global().IsIdleQuestStarted() ? std::string(kIdleQuestSet) + "_quest_window_title"
                                                    : "item_" + GameData::GetQuestName(quest);
  root.At("quest_title").Need<LocalizedLabel>().SetKey(title);
  root.At("reward_coin/reward_amount_text").Need<TextRenderer>().SetText(std::to_string(QuestCoins()));
  int steps = Game::RequiredTaskSteps(QuestToPlay() ? QuestToPlay()->Id() : quest.name);
  const LocationData* here = Game::GetCurrentLocation();
  // Rows left from an earlier quest are hidden first. A quest with two tasks then shows task1 and
  // task2 and leaves the rest hidden; tasks beyond kQuestWindowRows are not shown.
  for (int row = 1; row <= kQuestWindowRows; ++row) root.At("task" + std::to_string(row)).SetActive(false);
  for (int i = 0; i < static_cast<int>(quest.tasks.size()) && i < kQuestWindowRows; ++i) {
    Object& row = root.At("task" + std::to_string(i + 1));
    const std::string& location = quest.tasks[static_cast<std::size_t>(i)].location;
    auto& label = row.At("text").Need<LocalizedLabel>();
    bool done = state.IsTaskCompleted(i);
    if (done) {
      label.SetKey("location_" + location);
    } else {
      // Built as name, counter and required steps, for example "Garden 2/5" for a counter of 2 and
      // 5 steps. The label's callback captures the finished string by value, since the local is
      // gone after this pass of the loop.
      std::string shown = fmt::format("{} {}/{}", Strings::Get("location_" + location), state.GetTaskCounter(i), steps);
      label.SetKey("empty", [shown](const std::string&) { return shown; });
      bool current = here && here->Id() == location;
      row.At("text").Need<TextRenderer>().color =
          Color::Parse(current ? kCurrentTaskColor : kOtherTaskColor).value_or(Color{});
    }
    row.At("checked_icon").SetActive(done);
    row.SetActive(true);
  }
}

// Presents coins only and changes no balance. Without a counter it ends at once, so the calling
// flow goes straight on to release the lock.
Routine Dashboard::PayOutQuestCoins(glm::vec3 around) {
  if (!coinCounter) co_return;
  coinCounter->GenerateCoins(QuestCoins(), around, kCoinSpread, kCoinSpread, kCoinInterval, true);
  co_await Seconds(kCoinStageWait);
  ShowOnly({kCoinsGroup});
  co_await Seconds(kCoinPanelWait);
  coinCounter->HideCoinValue();
  co_await Seconds(kCoinPanelWait);
  coinCounter->FlyToCounter();
  co_await Seconds(kCoinFlightWait);
}

// The coins were credited before this runs: an interrupted presentation loses nothing.
Routine Dashboard::OnQuestCompleted(QuestData quest) {
  // Nothing suspends between this wait and taking the lock, so no other routine can slip in
  // between the two.
  co_await Until([] { return HomeLock::IsReady(); });
  HomeLock::SetState(EState::QuestCompleted);
  waitingForUserTap = true;
  co_await Seconds(kFlowStartPause);
  HideAllDashboardUIComponents();
  co_await ShowDialogWindow(quest, true, 0);

  ShowOnly({kQuestButtonGroup});
  std::string name = GameData::GetQuestName(quest);
  // Without a room the spot stays at the origin, the item steps are skipped, and the tap and the
  // coins still follow.
  RoomController* room = Room(GetActiveRoomNb(quest));
  glm::vec3 spot = room ? room->GetItemHintPosition(name) : glm::vec3(0);
  if (room) room->HintItem(name);
  if (tapWindow) {
    Object& tap = tapWindow->object().At("shade/tap_to_continue");
    // Only x and y move to the item; the hint keeps its own depth.
    tap.transform().SetWorldPosition({spot.x, spot.y, tap.transform().WorldPosition().z});
    tapWindow->ShowWindow();
  }
  // The tap window stays up for at least half a second. A tap within that time still counts,
  // because the flag stays lowered until the next wait reads it.
  co_await Seconds(kTapWindowSettle);
  co_await Until([this] { return !waitingForUserTap; });

  if (tapWindow) tapWindow->CloseWindow();
  HideAllDashboardUIComponents();
  if (room) {
    // The item flies from the quest button's icon, so the start point is read before the icon is
    // cleared below.
    glm::vec3 from = questButton ? questButton->At("icon").transform().WorldPosition() : glm::vec3(0);
    // Started, not awaited: the flight runs alongside this routine, which allows it a fixed two
    // seconds before the coins.
    StartRoutine(room->CollectRewardItem(name, quest.replacableSceneItemName, from));
    room->StopHint();
  }
  if (ABSpriteReference* icon = QuestIcon()) icon->Unset();
  co_await Seconds(kAfterItemFlight);
  co_await PayOutQuestCoins(spot);
  HomeLock::Ready();
}

// The counterpart of OnQuestCompleted without a room item or a tap: after the dialogue the coins
// appear around the origin.
Routine Dashboard::OnIdleQuestCompleted(QuestData quest) {
  co_await Until([] { return HomeLock::IsReady(); });
  HomeLock::SetState(EState::IdleQuestCompleted);
  co_await Seconds(kFlowStartPause);
  HideAllDashboardUIComponents();
  co_await ShowIdleDialogWindow(quest, 0, true);
  co_await Seconds(kFlowStartPause);
  co_await PayOutQuestCoins(glm::vec3(0));
  HomeLock::Ready();
}

ABSpriteReference* Dashboard::QuestIcon() const {
  return questButton ? questButton->At("icon").Get<ABSpriteReference>() : nullptr;
}

// Also ends when the bubble merely begins to close, so the next step overlaps its closing
// animation. A missing or inactive view counts as finished.
Routine Dashboard::WaitForBubble() {
  co_await Until(
      [this] { return !dialogueView || !dialogueView->object().ActiveSelf() || dialogueView->IsDialogueClosing; });
}

Routine Dashboard::ShowDialogWindow(QuestData quest, bool post, int betweenLocations) {
  if (!dialogueView) co_return;
  dialogueView->Open(quest, post, QuestIcon(), betweenLocations);
  // WaitForBubble passes at once for an inactive view, so the bubble gets half a second to open
  // first.
  co_await Seconds(kBubbleOpenWait);
  co_await WaitForBubble();
  // After a finished quest the caller arranges the head-up display itself. Only a new quest goes
  // on to reveal the button with its fresh icon and progress.
  if (post) co_return;
  ShowOnly({kQuestButtonGroup});
  RefreshQuestIcon();
  RefreshQuestProgressBar();
  co_await Seconds(kQuestButtonSettle);
}

// The number and the flag stand in the opposite order to ShowDialogWindow. Since int and bool
// convert silently, swapped arguments would still compile.
Routine Dashboard::ShowIdleDialogWindow(QuestData quest, int betweenLocations, bool endQuest) {
  if (!dialogueView) co_return;
  co_await Seconds(kBubbleOpenWait);
  RefreshQuestIcon();
  RefreshQuestProgressBar();
  dialogueView->OpenIdleVersion(quest, betweenLocations, endQuest);
  co_await WaitForBubble();
}

Routine Dashboard::ShowNewQuestWindow(QuestData quest) {
  co_await Seconds(kNewQuestPause);
  HideAllDashboardUIComponents();
  co_await ShowDialogWindow(quest, false, 0);
  // The pages move only after the dialogue, to the room that holds the new quest's item.
  JumpToActiveRoom(GetActiveRoomNb(quest));
}

Routine Dashboard::ShowNewIdleQuest(QuestData quest) {
  HideAllDashboardUIComponents();
  co_await ShowIdleDialogWindow(quest, 0, false);
}

// Asks for the lines with the same arguments as ShowDialogBetweenLocations, and the two must stay
// in step. That routine does not test for an empty list itself.
bool Dashboard::HasDialogBetweenLocations(int task) const {
  const QuestData* quest = GameData::GetQuestData(Game::CurrentQuest());
  return quest &&
         !DialogueView::PrepareDialogueLines(GameData::GetQuestName(*quest), false, task, false, false, false).empty();
}

Routine Dashboard::ShowDialogBetweenLocations(int task) {
  const QuestData* quest = GameData::GetQuestData(Game::CurrentQuest());
  if (!quest || !dialogueView) co_return;
  HideAllDashboardUIComponents();
  dialogueView->Open(
      DialogueView::PrepareDialogueLines(GameData::GetQuestName(*quest), false, task, false, false, false),
      QuestIcon());
  co_await Seconds(kBubbleOpenWait);
  co_await WaitForBubble();
}

}  // namespace ambrel
