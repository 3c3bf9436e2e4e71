// The quest side of the overlay: the quest window, the presentations of a finished quest, and the
// character dialogues that tell the story around them.
#include <random>

#include <fmt/format.h>

#include "app/dashboard_controller.h"
#include "app/localized_label.h"
#include "app/tween_ex.h"
#include "app/window_base_old.h"
#include "engine/color.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "home/dashboard.h"
#include "home/dialogue_view.h"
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
constexpr float kCoinSpread = 1.5f;
constexpr float kCoinInterval = 0.02f;
constexpr float kCoinStageWait = 1.0f;
constexpr float kCoinPanelWait = 0.5f;
constexpr float kCoinFlightWait = 1.5f;
constexpr float kNewQuestPause = 0.3f;
constexpr int kGenericIdleEnds = 5;
constexpr int kIdleBreakEvery = 15;
constexpr const char* kCurrentTaskColor = "#593127";
constexpr const char* kOtherTaskColor = "#ac9b8a";

GlobalState& Global() { return Player::State().Global(); }

int QuestCoins() {
  int amount = Game::QuestRewardValue();
  for (const char* trophy : {"cinco_de_mayo", "renaissance_fair"})
    if (Game::IsThisTrophyActive(trophy)) amount += GameData::GetTrophyBonusValue(trophy, amount);
  return amount;
}

std::mt19937& Draws() {
  thread_local std::mt19937 draws{std::random_device{}()};
  return draws;
}

}  // namespace

void Dashboard::OpenQuestWindowButton() {
  if (RefusedDuringOpening()) return;
  if (locationWindow && locationWindow->IsWindowOpen()) {
    locationWindow->CloseWindow();
    HomeLock::Ready();
  }
  if (HomeLock::IsReady()) StartRoutine(QuestWindowFlow());
}

void Dashboard::CloseQuestWindow() {
  if (questWindow) questWindow->CloseWindow();
}

Routine Dashboard::QuestWindowFlow() {
  if (!HomeLock::IsReady() || !questToPlay) co_return;
  HomeLock::SetState(EState::QuestWindow);
  HideAllDashboardUIComponents();
  const QuestData* quest = Global().IsIdleQuestStarted() ? GameData::GetIdleQuestData(Game::CurrentIdleQuest())
                                                         : GameData::GetQuestById(questToPlay->Id());
  if (quest) {
    SetupQuestWindow(*quest, *questToPlay);
    questWindow->ShowWindow();
    co_await Until([this] { return !questWindow || !questWindow->object().ActiveSelf(); });
  }
  HomeLock::Ready();
}

void Dashboard::SetupQuestWindow(const QuestData& quest, const QuestState& state) {
  Object& root = questWindow->Root();
  root.At("trophy_icon").SetActive(false);
  if (questButton) {
    const auto& icon = questButton->At("icon").Need<SpriteRenderer>();
    root.At("reward_icon").Need<SpriteRenderer>().SetSprite(icon.picture.atlas, icon.picture.sprite);
  }
  std::string title = Global().IsIdleQuestStarted() ? std::string(kIdleQuestSet) + "_quest_window_title"
                                                    : "item_" + GameData::GetQuestName(quest);
  root.At("quest_title").Need<LocalizedLabel>().SetKey(title);
  root.At("reward_coin/reward_amount_text").Need<TextRenderer>().SetText(std::to_string(QuestCoins()));
  int steps = Game::RequiredTaskSteps(questToPlay ? questToPlay->Id() : quest.name);
  const LocationData* here = Game::GetCurrentLocation();
  for (int row = 1; row <= kQuestWindowRows; ++row) root.At("task" + std::to_string(row)).SetActive(false);
  for (int i = 0; i < static_cast<int>(quest.tasks.size()) && i < kQuestWindowRows; ++i) {
    Object& row = root.At("task" + std::to_string(i + 1));
    const std::string& location = quest.tasks[static_cast<std::size_t>(i)].location;
    auto& label = row.At("text").Need<LocalizedLabel>();
    bool done = state.IsTaskCompleted(i);
    if (done) {
      label.SetKey("location_" + location);
    } else {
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
Routine Dashboard::OnQuestCompleted(const QuestData& quest) {
  co_await Until([] { return HomeLock::IsReady(); });
  HomeLock::SetState(EState::QuestCompleted);
  waitingForUserTap = true;
  co_await Seconds(kFlowStartPause);
  HideAllDashboardUIComponents();
  co_await ShowDialogWindow(ClosingLines(quest, static_cast<int>(Draws()())));

  ShowOnly({kQuestButtonGroup});
  std::string name = GameData::GetQuestName(quest);
  RoomController* room = Room(GetActiveRoomNb(quest));
  glm::vec3 spot = room ? room->GetItemHintPosition(name) : glm::vec3(0);
  if (room) room->HintItem(name);
  if (tapWindow) {
    Object& tap = tapWindow->object().At("shade/tap_to_continue");
    tap.transform().SetWorldPosition({spot.x, spot.y, tap.transform().WorldPosition().z});
    tapWindow->ShowWindow();
  }
  co_await Seconds(kTapWindowSettle);
  co_await Until([this] { return !waitingForUserTap; });

  if (tapWindow) tapWindow->CloseWindow();
  HideAllDashboardUIComponents();
  if (room) {
    glm::vec3 from = questButton ? questButton->At("icon").transform().WorldPosition() : glm::vec3(0);
    StartRoutine(room->CollectRewardItem(name, quest.replacableSceneItemName, from));
    room->StopHint();
  }
  if (questButton) questButton->At("icon").Need<SpriteRenderer>().SetSprite("", "");
  co_await Seconds(kAfterItemFlight);
  co_await PayOutQuestCoins(spot);
  HomeLock::Ready();
}

Routine Dashboard::OnIdleQuestCompleted(const QuestData& quest) {
  co_await Until([] { return HomeLock::IsReady(); });
  HomeLock::SetState(EState::IdleQuestCompleted);
  co_await Seconds(kFlowStartPause);
  HideAllDashboardUIComponents();
  std::uniform_int_distribution<int> pick(1, kGenericIdleEnds);
  std::vector<std::string> lines{std::string(kIdleQuestSet) + "_generic_end_" + std::to_string(pick(Draws()))};
  if (NeedsSetEndLine()) lines.push_back(std::string(kIdleQuestSet) + "_set_end");
  co_await Seconds(kBubbleOpenWait);
  RefreshQuestIcon();
  RefreshQuestProgressBar();
  co_await ShowDialogWindow(std::move(lines));
  co_await Seconds(kFlowStartPause);
  co_await PayOutQuestCoins(glm::vec3(0));
  HomeLock::Ready();
}

std::vector<std::string> Dashboard::ClosingLines(const QuestData& quest, int draw) {
  std::vector<std::string> lines = DialogueView::PrepareDialogueLines(GameData::GetQuestName(quest) + ".end.");
  std::vector<std::string> pool =
      DialogueView::PrepareDialogueLines(quest.replacableSceneItemName.empty() ? "generic_post_dialog_" : "replace_");
  if (!pool.empty()) lines.push_back(pool[static_cast<std::size_t>(draw) % pool.size()]);
  if (NeedsSetEndLine()) lines.push_back(std::string(kIdleQuestSet) + "_set_end");
  return lines;
}

std::string Dashboard::IdleDialogueId(const QuestData& quest) {
  return fmt::format("{}_{:04}", kIdleQuestSet, GameData::GetIdleQuestNumber(quest));
}

bool Dashboard::NeedsSetEndLine() {
  const GlobalState& global = Global();
  return Game::CurrentQuest() <= GameData::LastQuestInStory && global.IsIdleQuestStarted() &&
         global.IdleLevelsCompleted() % kIdleBreakEvery == 0;
}

Routine Dashboard::WaitForBubble() {
  co_await Until([this] { return !dialogueView || !dialogueView->IsOpen(); });
}

Routine Dashboard::ShowDialogWindow(std::vector<std::string> lineKeys) {
  if (lineKeys.empty() || !dialogueView) co_return;
  dialogueView->Open(std::move(lineKeys));
  co_await Seconds(kBubbleOpenWait);
  co_await WaitForBubble();
}

Routine Dashboard::ShowNewQuestWindow(const QuestData& quest) {
  co_await Seconds(kNewQuestPause);
  HideAllDashboardUIComponents();
  std::vector<std::string> lines = DialogueView::PrepareDialogueLines(GameData::GetQuestName(quest) + ".begin.");
  if (NeedsSetEndLine()) lines.push_back(std::string(kIdleQuestSet) + "_set_end");
  co_await ShowDialogWindow(std::move(lines));
  ShowOnly({kQuestButtonGroup});
  RefreshQuestIcon();
  RefreshQuestProgressBar();
  JumpToActiveRoom(GetActiveRoomNb(quest));
}

Routine Dashboard::ShowNewIdleQuest(const QuestData& quest, bool setBegins) {
  HideAllDashboardUIComponents();
  std::vector<std::string> lines;
  if (setBegins) lines.push_back(std::string(kIdleQuestSet) + "_set_begin");
  for (std::string& key : DialogueView::PrepareDialogueLines(IdleDialogueId(quest) + ".begin."))
    lines.push_back(std::move(key));
  if (NeedsSetEndLine()) lines.push_back(std::string(kIdleQuestSet) + "_set_end");
  co_await Seconds(kBubbleOpenWait);
  RefreshQuestIcon();
  RefreshQuestProgressBar();
  co_await ShowDialogWindow(std::move(lines));
}

Routine Dashboard::ShowDialogBetweenLocations(std::vector<std::string> lineKeys) {
  HideAllDashboardUIComponents();
  co_await ShowDialogWindow(std::move(lineKeys));
}

}  // namespace ambrel
