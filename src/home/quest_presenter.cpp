/*
 * Runs the quest flows of the home overlay as routines that wait on time, windows and taps. The
 * quest window and the two completion flows take the home lock by setting a state and give it back
 * with Ready, so every exit after taking it has to reach that call. The new quest flows take no
 * lock themselves. A new quest's item passes from EnvelopeOpenAnim through flyingQuestItem to
 * FlyQuestItemToButton, with the dialogue between them. Windows and views can disappear during a
 * wait, which is why they are tested again afterwards.
 */
#include "home/quest_presenter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/asset_references.h"
#include "app/camera_aspect.h"
#include "app/dashboard_controller.h"
#include "app/dialogue_view.h"
#include "app/localized_label.h"
#include "app/tween_ex.h"
#include "app/ui_font.h"
#include "app/ui_sound.h"
#include "app/window_base_old.h"
#include "engine/color.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "home/booster_button.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/room_controller.h"
#include "home/rooms_view.h"
#include "home/trophy_slot.h"
#include "rewards/coin_counter.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

// The window's scene has to hold the nodes task1 to task4, as setup addresses each by name. Tasks
// beyond the fourth are not listed.
constexpr int kQuestWindowRows = 4;
// The task rows stand under their heading; a short list is centred on the reward's column beside it.
constexpr float kTaskRowTop = 1.35f, kTaskRowStep = 1.05f, kRewardColumnMiddle = 0.2f;
constexpr float kFlowStartPause = 0.1f;
constexpr float kBubbleOpenWait = 0.5f;
constexpr float kHeroDialogPause = 0.5f;
constexpr float kTapWindowSettle = 0.5f;
constexpr float kAfterItemFlight = 2.0f;
constexpr float kCoinSpread = 1.5f;
constexpr float kCoinInterval = 0.02f;
constexpr float kTrophyBonusDelay = 0.5f;
constexpr float kTrophyBonusPop = 0.75f;
constexpr float kTrophyBonusIconScale = 0.4f;
constexpr float kTrophyBonusAmountScale = 1.3f;
constexpr float kCoinStageWait = 1.0f;
constexpr float kCoinPanelWait = 0.5f;
constexpr float kCoinFlightWait = 1.5f;
constexpr float kNewQuestPause = 0.3f;
constexpr float kQuestButtonSettle = 0.75f;
constexpr float kIconFlight = 0.75f;
constexpr float kIconCrossFade = 0.5f;
constexpr float kAfterIconFlight = 1.0f;
constexpr float kEnvelopeArrival = 2.0f;
constexpr float kTapHintFade = 0.5f;
constexpr float kEnvelopeOpenDelay = 0.5f;
constexpr float kFlapFade = 0.3f;
constexpr float kItemRiseFrom = -0.8f;
constexpr float kItemRiseTo = 2.5f;
constexpr float kItemRise = 1.0f;
constexpr float kItemOnEnvelope = 1.5f;
constexpr float kItemFlightDelay = 0.5f;
constexpr float kItemFlight = 0.75f;
// Above the speech bubble, which the item lands on.
constexpr int kFlyingItemOrder = 310;
constexpr const char* kCurrentTaskColor = "#593127";
constexpr const char* kOtherTaskColor = "#ac9b8a";
constexpr float kScreenEdgeMargin = 0.3f;

GlobalState& Global() { return Player::State().Global(); }

// An item near the screen's edge would push the words under its hand past it: they slide inward.
void KeepOnScreen(Object& label) {
  auto* text = label.Get<TextRenderer>();
  const FontData* font = UiFont::Get();
  if (!text || !font) return;
  glm::vec3 at = label.transform().LocalPosition();
  // Back to the centre of its parent first, so a slide from an earlier showing doesn't add to this
  // one.
  label.transform().SetLocalPosition({0, at.y, at.z});
  const TextLayout& laid = text->Layout(*font);
  // The farthest the label's middle may stand from world x 0. On a scene 10 wide, a label 4 wide
  // gets 5 - 2 - 0.3 = 2.7, so one at x = 4 moves to 2.7. A label wider than the scene gives a
  // negative room, which the clamp below raises to 0, and it is centred.
  float room = CameraAspect::RealSceneWidthNow() / 2 - (laid.max.x - laid.min.x) / 2 - kScreenEdgeMargin;
  glm::vec3 world = label.transform().WorldPosition();
  world.x = std::clamp(world.x, -std::max(room, 0.0f), std::max(room, 0.0f));
  label.transform().SetWorldPosition(world);
}

int QuestCoins() {
  // The bonuses build on each other: with both trophies active, the second is worked out from an
  // amount that already includes the first.
  int amount = Game::QuestRewardValue();
  for (const char* trophy : {"cinco_de_mayo", "renaissance_fair"})
    if (Game::IsThisTrophyActive(trophy)) amount += GameData::GetTrophyBonusValue(trophy, amount);
  return amount;
}

// A flight from the object's place to `target` that stays on the screen as it is now; the caller adds
// the easing and what happens on arrival.
Tween FlyOnCurve(Object& object, glm::vec3 target, float time) {
  glm::vec2 view{CameraAspect::RealSceneWidthNow() / 2, CameraAspect::VisibleSceneHeightNow() / 2};
  return Engine::Current().tweens().Curve(object, target, time, view);
}

}  // namespace

// A booster's unlock ceremony finishes first: it holds the entry window, which this press would close.
void QuestPresenter::OpenQuestWindowButton() {
  if (BoosterButton::isAnyBoosterUnlocking || dashboard.entry.RefusedDuringOpening()) return;
  // An open location window has the lock, so it is closed and the lock released before the check
  // below; otherwise this press would do nothing.
  if (dashboard.locationWindow && dashboard.locationWindow->IsWindowOpen()) {
    dashboard.locationWindow->CloseWindow();
    HomeLock::Ready();
  }
  if (HomeLock::IsReady()) dashboard.StartRoutine(QuestWindowFlow());
}

void QuestPresenter::CloseQuestWindow() {
  if (dashboard.questWindow) dashboard.questWindow->CloseWindow();
}

Routine QuestPresenter::QuestWindowFlow() {
  const QuestState* active = dashboard.QuestToPlay();
  if (!HomeLock::IsReady() || !active) co_return;
  HomeLock::SetState(EState::QuestWindow);
  dashboard.HideAllDashboardUIComponents();
  // The window's text and tasks come from the idle quest's record while one is running, but the
  // progress always comes from the active state. If no record is found, the lock is released again
  // without a window.
  const QuestData* quest = Global().IsIdleQuestStarted() ? GameData::GetIdleQuestData(Game::CurrentIdleQuest())
                                                         : GameData::GetQuestById(active->Id());
  if (quest) {
    SetupQuestWindow(*quest, *active);
    dashboard.questWindow->ShowWindow();
    // The lock is held until the window's object is inactive or gone, not just until closing
    // begins.
    co_await Until([this] { return !dashboard.questWindow || !dashboard.questWindow->object().ActiveSelf(); });
  }
  HomeLock::Ready();
}

// A trophy that doubles the quest's coins joins the window a moment after it opens, and the amount
// grows to the doubled one.
void QuestPresenter::ShowQuestTrophyBonus(Object& root) {
  bool doubles = false;
  for (const char* trophy : {"cinco_de_mayo", "renaissance_fair"}) doubles |= Game::IsThisTrophyActive(trophy);
  if (!doubles || !dashboard.trophySlot) return;
  // Held as Refs because the window may be closed and destroyed before the delay or the pop has
  // ended; each step looks its object up again.
  Ref<Object> icon = root.At("trophy_icon"), amount = root.At("reward_coin/reward_amount_text");
  Ref<TrophySlot> slot = dashboard.trophySlot;
  Tweens& tw = Engine::Current().tweens();
  tw.Call(root, kTrophyBonusDelay, [icon, amount, slot] {
    Object* i = icon.Get();
    if (!i) return;
    if (ABSpriteReference* picture = slot ? slot->GetTrophyIconRef() : nullptr)
      i->Need<ABSpriteReference>().Set(*picture);
    i->SetActive(true);
    i->transform().SetLocalScale(glm::vec3(0));
    Engine::Current()
        .tweens()
        .Scale(*i, glm::vec3(kTrophyBonusIconScale), kTrophyBonusPop)
        .Ease(Ease::OutBounce)
        .OnComplete([amount] {
          Object* a = amount.Get();
          if (!a) return;
          // The full sum is worked out when the trophy has popped in. It uses the same function as
          // the payout, so the window promises what PayOutQuestCoins later shows if the trophies
          // stay the same.
          a->Need<TextRenderer>().SetText(std::to_string(QuestCoins()));
          a->transform().SetLocalScale(glm::vec3(kTrophyBonusAmountScale));
          Engine::Current().tweens().Scale(*a, glm::vec3(1), kTrophyBonusPop).Ease(Ease::OutBounce);
        });
  });
}

void QuestPresenter::SetupQuestWindow(const QuestData& quest, const QuestState& state) {
  Object& root = dashboard.questWindow->Root();
  // Hidden at every setup, since an earlier opening may have left it visible; the trophy bonus
  // turns it on again when it applies.
  root.At("trophy_icon").SetActive(false);
  if (ABSpriteReference* icon = dashboard.QuestIcon()) root.At("reward_icon").Need<ABSpriteReference>().Set(*icon);
  std::string title = Global().IsIdleQuestStarted() ? std::string(Dashboard::kIdleQuestSet) + "_quest_window_title"
                                                    : "item_" + GameData::GetQuestName(quest);
  root.At("quest_title").Need<LocalizedLabel>().SetKey(title);
  Object& amount = root.At("reward_coin/reward_amount_text");
  // Starts at the plain reward without trophies, so that the bonus can be seen raising it.
  amount.Need<TextRenderer>().SetText(std::to_string(Game::QuestRewardValue()));
  ShowQuestTrophyBonus(root);
  int steps = Game::RequiredTaskSteps(state.Id());
  const LocationData* here = Game::GetCurrentLocation();
  for (int row = 1; row <= kQuestWindowRows; ++row) root.At("task" + std::to_string(row)).SetActive(false);
  int rows = std::min(static_cast<int>(quest.tasks.size()), kQuestWindowRows);
  // One row stands at 0.2; two start at 0.2 + 1.05 / 2 = 0.725, with the second at -0.325. Four
  // would start at 1.775, which the cap lowers to 1.35, so long lists grow downward from under the
  // heading.
  float firstRow = std::min(kTaskRowTop, kRewardColumnMiddle + static_cast<float>(rows - 1) * kTaskRowStep / 2);
  for (int i = 0; i < rows; ++i) {
    Object& row = root.At("task" + std::to_string(i + 1));
    glm::vec3 at = row.transform().LocalPosition();
    row.transform().SetLocalPosition({at.x, firstRow - static_cast<float>(i) * kTaskRowStep, at.z});
    const std::string& location = quest.tasks[static_cast<std::size_t>(i)].location;
    auto& label = row.At("text").Need<LocalizedLabel>();
    bool done = state.IsTaskCompleted(i);
    if (done) {
      label.SetKey("location_" + location);
    } else {
      std::string shown = fmt::format("{} {}/{}", Strings::Get("location_" + location), state.GetTaskCounter(i), steps);
      // The text is composed here, such as "Garden 1/3", and given to the label through a
      // callback. The callback owns a copy, because the label may call it after this loop has
      // moved on.
      label.SetKey("empty", [shown](const std::string&) { return shown; });
      bool current = here && here->Id() == location;
      row.At("text").Need<TextRenderer>().color =
          Color::Parse(current ? kCurrentTaskColor : kOtherTaskColor).value_or(Color{});
    }
    row.At("checked_icon").SetActive(done);
    row.SetActive(true);
  }
}

Routine QuestPresenter::PayOutQuestCoins(glm::vec3 around) {
  // Without a counter the routine ends at once and the caller goes straight on to release the
  // lock. Otherwise the stages take 1 + 0.5 + 0.5 + 1.5 = 3.5 seconds.
  if (!dashboard.coinCounter) co_return;
  dashboard.coinCounter->GenerateCoins(QuestCoins(), around, kCoinSpread, kCoinSpread, kCoinInterval, true);
  co_await Seconds(kCoinStageWait);
  dashboard.ShowOnly({Dashboard::kCoinsGroup});
  co_await Seconds(kCoinPanelWait);
  dashboard.coinCounter->HideCoinValue();
  co_await Seconds(kCoinPanelWait);
  dashboard.coinCounter->FlyToCounter();
  co_await Seconds(kCoinFlightWait);
}

// The coins were credited before this runs: an interrupted presentation loses nothing.
Routine QuestPresenter::OnQuestCompleted(QuestData quest) {
  co_await Until([] { return HomeLock::IsReady(); });
  // Taken straight after the wait with no pause between, so no other flow can slip in between the
  // check and the lock.
  HomeLock::SetState(EState::QuestCompleted);
  waitingForUserTap = true;
  co_await Seconds(kFlowStartPause);
  dashboard.HideAllDashboardUIComponents();
  co_await ShowDialogWindow(quest, true, 0);

  dashboard.ShowOnly({Dashboard::kQuestButtonGroup});
  std::string name = GameData::GetQuestName(quest);
  RoomController* room = dashboard.Room(dashboard.GetActiveRoomNb(quest));
  // Without a room the origin stands in, and the tap hint and the coins both appear around it.
  glm::vec3 spot = room ? room->GetItemHintPosition(name) : glm::vec3(0);
  if (room) room->HintItem(name);
  if (dashboard.tapWindow) {
    Object& tap = dashboard.tapWindow->object().At("shade/tap_to_continue");
    // Only x and y follow the item; the hint keeps its own depth in the window.
    tap.transform().SetWorldPosition({spot.x, spot.y, tap.transform().WorldPosition().z});
    dashboard.tapWindow->ShowWindow();
    KeepOnScreen(tap.At("label"));
  }
  // A tap during this pause counts: it clears the flag, and the wait below then ends at once.
  co_await Seconds(kTapWindowSettle);
  co_await Until([this] { return !waitingForUserTap; });

  if (dashboard.tapWindow) dashboard.tapWindow->CloseWindow();
  dashboard.HideAllDashboardUIComponents();
  if (room) {
    glm::vec3 from =
        dashboard.questButton ? dashboard.questButton->At("icon").transform().WorldPosition() : glm::vec3(0);
    ABSpriteReference* icon = dashboard.QuestIcon();
    // The icon's names have to be read before the quest button's icon is emptied below. The
    // collecting runs beside this flow, which allows it a fixed two seconds and doesn't wait for
    // its end.
    dashboard.StartRoutine(room->CollectRewardItem(quest, icon ? icon->atlas : "", icon ? icon->sprite : "", from));
    room->StopHint();
  }
  if (ABSpriteReference* icon = dashboard.QuestIcon()) icon->Unset();
  co_await Seconds(kAfterItemFlight);
  co_await PayOutQuestCoins(spot);
  HomeLock::Ready();
}

Routine QuestPresenter::OnIdleQuestCompleted(QuestData quest) {
  co_await Until([] { return HomeLock::IsReady(); });
  HomeLock::SetState(EState::IdleQuestCompleted);
  co_await Seconds(kFlowStartPause);
  dashboard.HideAllDashboardUIComponents();
  // No tap and no room here: the dialogue leads straight to the coins, which spread around the
  // origin.
  co_await ShowIdleDialogWindow(quest, 0, true);
  co_await Seconds(kFlowStartPause);
  co_await PayOutQuestCoins(glm::vec3(0));
  HomeLock::Ready();
}

Routine QuestPresenter::WaitForBubble() {
  // Ends as soon as the bubble starts to close, so a caller may go on while it is still on screen.
  // A flow that wants to open it again must also wait until its object is inactive.
  co_await Until([this] {
    return !dashboard.dialogueView || !dashboard.dialogueView->object().ActiveSelf() ||
           dashboard.dialogueView->IsDialogueClosing;
  });
}

Routine QuestPresenter::ShowDialogWindow(QuestData quest, bool post, int betweenLocations) {
  if (!dashboard.dialogueView) co_return;
  // The icon is handed to the dialogue before it is emptied below; in the other order the bubble
  // would be given an empty picture.
  dashboard.dialogueView->Open(quest, post, dashboard.QuestIcon(), betweenLocations);
  co_await Seconds(kBubbleOpenWait);
  // Before the quest the icon waits for its item, which flies over from the bubble.
  if (!post)
    if (ABSpriteReference* icon = dashboard.QuestIcon()) icon->Unset();
  co_await WaitForBubble();
  if (post) co_return;
  dashboard.ShowOnly({Dashboard::kQuestButtonGroup});
  dashboard.RefreshQuestProgressBar();
  co_await Seconds(kQuestButtonSettle);
  co_await FlyQuestItemToButton();
}

// The envelope's item lands on the quest button and becomes its icon; without one the icon is set
// at once.
Routine QuestPresenter::FlyQuestItemToButton() {
  // Taking the item empties the member, so a later quest that comes without an envelope can't pick
  // up this one again.
  Ref<Object> item = std::exchange(flyingQuestItem, {});
  ABSpriteReference* icon = dashboard.QuestIcon();
  if (!item || !icon || !dashboard.questButton) {
    dashboard.RefreshQuestIcon();
    // The same pause as after a flight, so callers wait equally long on both paths.
    co_await Seconds(kAfterIconFlight);
    co_return;
  }
  // Brought down from the high order it needed above the bubble to the ordinary layer of the
  // scene.
  if (auto* sprite = item->Get<SpriteRenderer>()) {
    sprite->layer = Layer::Default;
    sprite->order = 0;
  }
  item->SetParent(dashboard.questButton.Get(), true);
  UiSound::Play(dashboard.sfxFlyPhoto);
  Object& target = dashboard.questButton->At("icon");
  Ref<Object> iconObject(target);
  FlyOnCurve(*item, target.transform().WorldPosition(), kIconFlight)
      .Ease(Ease::InOutQuad)
      .OnComplete([item, iconObject] {
        if (!item || !iconObject) return;
        if (auto* from = item->Get<ABSpriteReference>())
          if (auto* to = iconObject->Get<ABSpriteReference>()) to->Set(*from);
        // After landing, the icon fades in for half a second, and only then does the item above it
        // fade out for another half, so the place is never empty. The item is destroyed at one
        // second, when both fades are over.
        TweenEx::Alpha(*item, 1, 0, kIconCrossFade).Delay(kIconCrossFade);
        TweenEx::Alpha(*iconObject, 0, 1, kIconCrossFade);
        Destroy(*item, kIconCrossFade * 2);
      });
  // Counted from the start of the flight: the item lands at 0.75, and the flow goes on 0.25
  // seconds later while the cross-fade is still running.
  co_await Seconds(kAfterIconFlight);
}

Routine QuestPresenter::ShowIdleDialogWindow(QuestData quest, int betweenLocations, bool endQuest) {
  if (!dashboard.dialogueView) co_return;
  co_await Seconds(kBubbleOpenWait);
  dashboard.RefreshQuestIcon();
  dashboard.RefreshQuestProgressBar();
  dashboard.dialogueView->OpenIdleVersion(quest, betweenLocations, endQuest);
  co_await WaitForBubble();
}

Routine QuestPresenter::ShowNewQuestWindow(QuestData quest) {
  co_await Seconds(kNewQuestPause);
  dashboard.HideAllDashboardUIComponents();
  co_await ShowDialogWindow(quest, false, 0);
}

Routine QuestPresenter::ShowNewIdleQuest(QuestData quest) {
  dashboard.HideAllDashboardUIComponents();
  co_await ShowIdleDialogWindow(quest, 0, false);
}

Routine QuestPresenter::ShowNewQuestEnvelopWindow(QuestData quest) {
  if (!dashboard.envelopeWindow) {
    // The plain dialogue takes the place of the envelope. No item has been lifted out, so the
    // button's icon is simply refreshed at its end.
    co_await ShowNewQuestWindow(quest);
    co_return dashboard.JumpToActiveRoom(dashboard.GetActiveRoomNb(quest), false);
  }
  dashboard.HideAllDashboardUIComponents();
  // Set before the window appears, so a tap during the two seconds of its arrival is kept and
  // opens the envelope right after them.
  waitingForUserTap = true;
  Object& envelope = dashboard.envelopeWindow->object();
  // Closed again, as it was before the last quest's envelope opened.
  envelope.At("root/envelope/item_icon").SetActive(true);
  envelope.At("root/envelope/envelope_top_closed").SetActive(true);
  envelope.At("root/envelope/envelope_top_opened").SetActive(false);
  envelope.At("shade/tap_to_continue").SetActive(true);
  dashboard.envelopeWindow->ShowWindow(WindowBaseOld::EOpenEffect::FlyIn);
  UiSound::Play(dashboard.sfxEnvelopeFly);
  co_await Seconds(kEnvelopeArrival);
  // The button's icon is brought up to date first, as the envelope copies its picture from there.
  dashboard.RefreshQuestIcon();
  if (ABSpriteReference* icon = dashboard.QuestIcon())
    envelope.At("root/envelope/item_icon").Need<ABSpriteReference>().Set(*icon);
  co_await Until([this] { return !waitingForUserTap; });
  Object& tap = envelope.At("shade/tap_to_continue");
  TweenEx::AlphaTree(tap, 1, 0, kTapHintFade);
  // Once the hint has faded it is switched off and its alpha put back to 1; without that it would
  // still be transparent when the next envelope switches it on.
  Engine::Current().tweens().Call(tap, kTapHintFade, [&tap] {
    tap.SetActive(false);
    TweenEx::ProcessTree(tap, [](Object& o) {
      if (auto* r = o.Get<Renderable>()) r->SetAlpha(1);
    });
  });
  co_await EnvelopeOpenAnim();
  // Starts while the item is still in the air. Its dialogue ends by flying that item on to the
  // quest button.
  co_await ShowNewQuestWindow(quest);
  // The pager glides over, so a new room is seen opening.
  dashboard.JumpToActiveRoom(dashboard.GetActiveRoomNb(quest), false);
}

// The flap opens, the item rises out of the envelope and flies on to the speech bubble, where the
// opening dialogue takes it over.
Routine QuestPresenter::EnvelopeOpenAnim() {
  co_await Seconds(kEnvelopeOpenDelay);
  Object& envelope = dashboard.envelopeWindow->object().At("root/envelope");
  UiSound::Play(dashboard.sfxEnvelopeOpen);
  Object& closed = envelope.At("envelope_top_closed");
  Object& opened = envelope.At("envelope_top_opened");
  TweenEx::AlphaTree(closed, 1, 0, kFlapFade);
  opened.SetActive(true);
  TweenEx::AlphaTree(opened, 0, 1, kFlapFade);
  Object& item = envelope.At("item_icon");
  // The rise takes one second and the flap's fade only 0.3, so the closed flap is long invisible
  // when it is switched off at the end.
  TweenEx::MoveLocalY(item, kItemRiseFrom, kItemRiseTo, kItemRise).Ease(Ease::InOutSine).OnComplete([&closed] {
    closed.SetActive(false);
  });
  // Measured from the start of the rise, so the item rests above the envelope for half a second.
  co_await Seconds(kItemOnEnvelope);

  // A copy makes the flight, because the envelope's own item belongs to a window that is about to
  // close and is needed again for the next quest.
  Object& flying = Instantiate(item);
  flying.SetName("item_icon");
  if (auto* sprite = flying.Get<SpriteRenderer>()) {
    sprite->layer = Layer::UI;
    sprite->order = kFlyingItemOrder;
  }
  flying.transform().SetWorldPosition(item.transform().WorldPosition());
  // The copy has to look the same size as the original, so it takes the scale the original had
  // with all its parents included.
  flying.transform().SetLocalScale(item.transform().LossyScale());
  item.SetActive(false);
  flyingQuestItem = flying;
  Object* bubbleItem = dashboard.dialogueView ? dashboard.dialogueView->GetItemFromDialogue() : nullptr;
  // With no bubble item to aim at, the target is the copy's own place and it stays where it is
  // until the button flight.
  glm::vec3 target = bubbleItem ? bubbleItem->transform().WorldPosition() : flying.transform().WorldPosition();
  Engine::Current().tweens().Scale(flying, glm::vec3(1), kItemFlight).Ease(Ease::OutQuad).Delay(kItemFlightDelay);
  FlyOnCurve(flying, target, kItemFlight).Ease(Ease::InOutQuad).Delay(kItemFlightDelay);
  UiSound::Play(dashboard.sfxFlyPhoto);
  // The routine ends here without waiting for the landing, 1.25 seconds away. The caller opens the
  // dialogue after a pause of 0.3, so the bubble is there before the item reaches it.
  dashboard.envelopeWindow->CloseWindow();
}

bool QuestPresenter::HasDialogBetweenLocations(int task) const {
  // The arguments below must match those in ShowDialogBetweenLocations, or the answer would no
  // longer tell whether that dialogue has lines.
  const QuestData* quest = GameData::GetQuestData(Game::CurrentQuest());
  return quest &&
         !DialogueView::PrepareDialogueLines(GameData::GetQuestName(*quest), false, task, false, false, false).empty();
}

Routine QuestPresenter::ShowDialogBetweenLocations(int task) {
  const QuestData* quest = GameData::GetQuestData(Game::CurrentQuest());
  if (!quest || !dashboard.dialogueView) co_return;
  // A dialogue just before it may still be closing the bubble, which would drop this one.
  co_await Until([this] { return !dashboard.dialogueView || !dashboard.dialogueView->object().ActiveSelf(); });
  // The wait above also ends when the view is gone, so it is tested again before use.
  if (!dashboard.dialogueView) co_return;
  dashboard.HideAllDashboardUIComponents();
  dashboard.dialogueView->Open(
      DialogueView::PrepareDialogueLines(GameData::GetQuestName(*quest), false, task, false, false, false),
      dashboard.QuestIcon());
  co_await Seconds(kBubbleOpenWait);
  co_await WaitForBubble();
}

Routine QuestPresenter::ShowDialog(DialogueView::Dialog dialog, std::vector<std::string> visibleGroups) {
  co_await Seconds(kHeroDialogPause);
  dashboard.HideAllDashboardUIComponents();
  // An empty list must not reach ShowOnly here; everything then simply stays hidden.
  if (!visibleGroups.empty()) dashboard.ShowOnly(visibleGroups);
  co_await Seconds(kHeroDialogPause);
  if (!dashboard.dialogueView) co_return;
  dashboard.dialogueView->OpenNewVersion(dialog);
  co_await WaitForBubble();
  // The hero layout has to be undone for the next ordinary dialogue. The reset runs on the bubble
  // itself, so this flow ends without waiting for it, and it is skipped if the bubble has gone.
  if (DialogueView* bubble = dashboard.dialogueView.Get()) bubble->StartRoutine(bubble->ResetToOldVersion());
}

}  // namespace ambrel
