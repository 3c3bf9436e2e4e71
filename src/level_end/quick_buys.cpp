#include "level_end/quick_buys.h"

#include "engine/component_types.h"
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
}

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

bool QuickBuys::AnyCardBusy() const {
  for (Card* c : level->base.allCards)
    if (c && c->IsTweening()) return true;
  return false;
}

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
    if (item.bought) ++*item.bought;
    return true;
  }
  // The shop waits for the cards to settle, as a press meanwhile would.
  if (!AnyCardBusy() && showCoinsShop) showCoinsShop();
  return false;
}

void QuickBuys::UndoButton() {
  if (!TableReady() || !level->undo.IsUndoAvailable()) return;
  Item undo{EResource::Undo,
            "solitaire_undo",
            &GlobalState::Undos,
            &GlobalState::SetUndos,
            GameData::GetCurrentUndoPrice(undosBoughtOnLevel),
            &LevelSummaryData::undosUsed,
            &LevelSummaryData::coinsSpentOnUndo,
            &undosBoughtOnLevel};
  int before = undosBoughtOnLevel;
  if (!Take(undo)) return;
  if (undosBoughtOnLevel != before)
    if (UndoSlot* slot = undoSlot.Get()) slot->UpdateBoughtUndos(undosBoughtOnLevel);
  level->undo.UseUndo();
}

void QuickBuys::JokerButton() {
  if (!TableReady()) return;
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
  if (!TableReady() || level->host().ShufflesHeld() <= 0) return;
  level->shuffler.Shuffle(false);
}

}  // namespace ambrel
