/*
 * Handles the presses on the help slots. Each button first checks that the table can use the help,
 * then describes it as an Item and lets Take settle the payment, and only on true asks the level
 * to perform it. The two bought counters live as long as this component and feed the next undo and
 * deck restore price. The trophy routine is separate: it only dresses up the deck-restore slot for
 * a few seconds.
 */
#include "level_end/quick_buys.h"

#include "app/asset_references.h"
#include "app/tween_ex.h"
#include "engine/clock.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "rewards/item_slots.h"
#include "services/analytics.h"
#include "state/game_data.h"
#include "state/player.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(QuickBuys);
AMBREL_HANDLER(QuickBuys, UndoButton);
AMBREL_HANDLER(QuickBuys, JokerButton);
AMBREL_HANDLER(QuickBuys, DeckRestoreButton);
AMBREL_HANDLER(QuickBuys, ShuffleButton);

namespace {
GlobalState& Global() { return Player::State().Global(); }
// A seasonal trophy's free deck restore, seen from the slot.
constexpr float kTrophyAppear = 0.6f, kSpin = -350, kSpinTime = 1.25f, kEarthdayGone = 1.45f, kEarthdayBack = 2.05f;
constexpr float kFlyOut = 1.0f, kPulse = 1.3f, kPulseTime = 0.2f, kPause = 0.4f, kFlyBack = 0.7f;
// The Gone and Back times count from the start of the trophy routine, so its waits are differences
// between them.
constexpr float kNewYearGone = 2.7f, kNewYearBack = 3.3f, kGrow = 2, kVanish = 0.5f;
constexpr glm::vec3 kOut1{0, 2, 0}, kOut2{5, 0, 0}, kOver{0, 0, 0}, kBack{-3, -1.5f, 0};
}  // namespace

// One help as the quick buy sees it: what is owned, what one costs, where it is counted and reported.
struct QuickBuys::Item {
  EResource resource;
  const char* place;
  int (GlobalState::*owned)() const;
  void (GlobalState::*setOwned)(int);
  int price;
  int LevelSummaryData::* used;  // null where the table counts the use itself
  int LevelSummaryData::* spent;
  int* bought;  // null where the price does not rise
};

void QuickBuys::Fields(FieldVisitor& f) {
  f("level", level);
  f("jokerSlot", jokerSlot);
  f("undoSlot", undoSlot);
  f("deckRestoreSlot", deckRestoreSlot);
  f("shuffleButton", shuffleButton);
  f("flyingItem", flyingItem);
}

// The subscription reports only later changes, so the shuffles already held need one refresh by
// hand.
void QuickBuys::Start() {
  GlobalState::OnShufflesChange().Subscribe(*this, [this] { RefreshShuffleButton(); });
  RefreshShuffleButton();
}

void QuickBuys::RefreshShuffleButton() {
  Object* button = shuffleButton.Get();
  if (!button) return;
  int held = Global().Shuffles();
  button->SetActive(held > 0);
  if (Object* count = button->Find("count"))
    if (auto* text = count->Get<TextRenderer>()) text->SetText(std::to_string(held));
}

bool QuickBuys::TableReady() const { return level && level->State() == ELevelState::Ready; }

// Reads level without a check, so TableReady must have passed first; Take, its one caller, is
// reached only from buttons that tested it.
bool QuickBuys::AnyCardBusy() const {
  for (Card* c : level->base.allCards)
    if (c && c->IsTweening()) return true;
  return false;
}

// Tries an owned item, then coins, then the shop. Exactly one of the first two is charged, and a
// false return means that neither stock nor coins changed. With none owned, 500 coins and a price
// of 300, the player keeps 200 and 300 is added to the spent total; with 299 coins nothing is
// taken.
bool QuickBuys::Take(const Item& item) {
  GlobalState& g = Global();
  LevelSummaryData& summary = level->summary;
  int owned = (g.*item.owned)();
  if (owned > 0) {
    (g.*item.setOwned)(owned - 1);
    if (item.used) ++(summary.*item.used);
    Analytics::ResourceEvent(item.resource, -1, item.place, summary.levelId);
    return true;
  }
  if (g.Coins() >= item.price) {
    g.SetCoins(g.Coins() - item.price);
    if (item.used) ++(summary.*item.used);
    summary.*item.spent += item.price;
    Analytics::ResourceEvent(EResource::Coins, -item.price, item.place, summary.levelId);
    // The price was fixed when the Item was built, so this raises the count for the next press,
    // not for this one.
    if (item.bought) ++*item.bought;
    return true;
  }
  // The shop waits for the cards to settle, as a press meanwhile would.
  if (!AnyCardBusy() && showCoinsShop) showCoinsShop();
  return false;
}

void QuickBuys::UndoButton() {
  // Tested before Take, since nothing here gives an item or coins back once they are taken.
  if (!TableReady() || !level->undo.IsUndoAvailable()) return;
  Item undo{EResource::Undo,
            "solitaire_undo",
            &GlobalState::Undos,
            &GlobalState::SetUndos,
            GameData::GetCurrentUndoPrice(undosBoughtOnLevel),
            &LevelSummaryData::undosUsed,
            &LevelSummaryData::coinsSpentOnUndo,
            &undosBoughtOnLevel};
  // Take returns true for an owned undo and for a bought one alike; only a purchase moves the
  // counter, so comparing it tells whether the slot needs the new count.
  int before = undosBoughtOnLevel;
  if (!Take(undo)) return;
  if (undosBoughtOnLevel != before)
    if (UndoSlot* slot = undoSlot.Get()) slot->UpdateBoughtUndos(undosBoughtOnLevel);
  level->undo.UseUndo();
}

void QuickBuys::JokerButton() {
  if (!TableReady()) return;
  // A joker already on top of the waste makes another pointless: the card shakes and nothing is
  // charged.
  if (Card* top = level->table.WasteTopCard(); top && top->Rank() == CardBase::ERank::Joker) {
    top->Shake(false);
    return;
  }
  Item joker{EResource::Joker,
             "solitaire_joker",
             &GlobalState::Jokers,
             &GlobalState::SetJokers,
             GameData::GetCurrentJokerPrice(),
             &LevelSummaryData::jokersUsed,
             &LevelSummaryData::coinsSpentOnJoker,
             nullptr};
  if (Take(joker)) level->moves.FlyJokerToHolder();
}

void QuickBuys::DeckRestoreButton() {
  // The deck must be empty and the restorer willing before Take may charge.
  if (!TableReady() || !level->table.deck.Empty() || !level->restorer.CanRestoreDeck()) return;
  // The table counts the restore in the summary when it refills the deck.
  Item restore{EResource::DeckRestore,
               "solitaire_deck_restore",
               &GlobalState::DeckRestores,
               &GlobalState::SetDeckRestores,
               GameData::GetCurrentDeckRestorePrice(deckRestoresBoughtOnLevel),
               nullptr,
               &LevelSummaryData::coinsSpentOnDeckRestore,
               &deckRestoresBoughtOnLevel};
  int before = deckRestoresBoughtOnLevel;
  if (!Take(restore)) return;
  if (deckRestoresBoughtOnLevel != before)
    if (DeckRestoreSlot* slot = deckRestoreSlot.Get()) slot->UpdateBoughtDeckRestores(deckRestoresBoughtOnLevel);
  level->restorer.RestoreDeck();
}

void QuickBuys::ShuffleButton() {
  // There is no way to pay coins here, so Take is not used: without a held shuffle the press does
  // nothing.
  if (!TableReady() || level->host().ShufflesHeld() <= 0) return;
  level->shuffler.Shuffle(false);
}

// The strings come by value because the routine outlives the call that starts it. What must last
// across the waits is held in Refs and tested again after each one, as the slot or the button may
// be gone by then.
Routine QuickBuys::LendDeckRestoreToTrophy(std::string trophyId, std::string atlas) {
  DeckRestoreSlot* slot = deckRestoreSlot.Get();
  Object* button = slot ? slot->object().Find("button") : nullptr;
  if (!button) co_return;
  bool earthday = trophyId == "earthday";
  Ref<DeckRestoreSlot> slotRef = *slot;
  Ref<Object> buttonRef = *button;
  slot->ChangeToTrophy(atlas, "trophy");
  if (Object* price = button->Find("price")) price->SetActive(false);
  // Earthday hides the whole slot later on, so its button stops taking presses from the start; the
  // last step switches the collider on again for both trophies.
  if (Collider* collider = button->Get<Collider>(); earthday && collider) collider->SetEnabled(false);
  co_await Seconds(kTrophyAppear);
  Ref<Object> trophy;
  // Without a flying item the trophy Ref stays empty: the animation steps are skipped, but the
  // waits still run and the slot still gets its look back.
  if (Object* item = flyingItem.Get(); item && buttonRef) {
    Object& copy = Instantiate(*item);
    copy.SetName("deck_restore_trophy");
    copy.transform().SetWorldPosition(buttonRef->transform().WorldPosition());
    copy.transform().SetLocalScale(glm::vec3(1));
    copy.SetActive(true);
    if (Object* trail = copy.Find("Trail")) trail->SetActive(!earthday);
    if (auto* ref = copy.Get<ABSpriteReference>()) ref->Set(atlas, "trophy");
    trophy = copy;
  }
  // Done only after the copy stands in the same place, so the trophy seems to leave the slot.
  if (Object* b = buttonRef.Get())
    if (auto* ref = b->Get<ABSpriteReference>()) ref->Unset();
  auto& tweens = Engine::Current().tweens();
  // Growing and fading take 0.5 s and the wait after each call is 0.6 s, so the copy is gone
  // before the slot changes back.
  auto vanish = [&tweens](Ref<Object> t) {
    if (!t) return;
    tweens.Scale(*t, glm::vec3(kGrow), kVanish);
    TweenEx::Alpha(*t, 1, 0, kVanish).OnComplete([t] {
      if (t) Destroy(*t);
    });
  };
  if (earthday) {
    if (DeckRestoreSlot* s = slotRef.Get()) s->SetActive(false);
    if (trophy) tweens.TurnBy(*trophy, {0, 0, kSpin}, kSpinTime).Ease(Ease::InBack);
    // Waits 1.45 - 0.6 = 0.85 s. The 1.25 s spin is still running then, so the trophy fades while
    // it turns.
    co_await Seconds(kEarthdayGone - kTrophyAppear);
    vanish(trophy);
    if (DeckRestoreSlot* s = slotRef.Get()) s->SetActive(true);
    co_await Seconds(kEarthdayBack - kEarthdayGone);
  } else {
    if (trophy) {
      glm::vec3 start = trophy->transform().WorldPosition();
      Ref<Object> t = trophy;
      // The way back starts from this callback, after the way out has ended. Flight 1.0, pause 0.4
      // and return 0.7 make 2.1 s, just the wait of 2.7 - 0.6 below, so the trophy vanishes as it
      // arrives. The 0.2 s pulse fits into the pause.
      tweens.Bezier(*trophy, kOut1, kOut2, kOver, kFlyOut).Ease(Ease::InOutSine).OnComplete([t, start] {
        if (!t) return;
        auto& tw = Engine::Current().tweens();
        tw.Scale(*t, glm::vec3(kPulse), kPulseTime / 2).Loops(2, LoopType::Yoyo);
        tw.Bezier(*t, kBack, kBack, start, kFlyBack).Ease(Ease::OutSine).Delay(kPause);
      });
    }
    co_await Seconds(kNewYearGone - kTrophyAppear);
    vanish(trophy);
    co_await Seconds(kNewYearBack - kNewYearGone);
  }
  // The deck restore's look again, its price shown when none is owned.
  if (DeckRestoreSlot* s = slotRef.Get()) s->ChangeToDeckRestore();
  if (Object* b = buttonRef.Get())
    if (Collider* collider = b->Get<Collider>()) collider->SetEnabled(true);
}

}  // namespace ambrel
