/*
 * Puts new cards into the deck in two ways, bought or as a trophy's free gift, both ending in
 * BringIn, which staggers the cards' intro and schedules the first draw. The callers read the deck
 * count before BringIn fills the deck, so that count marks where the new cards begin. Only the
 * bought way asks CanRestoreDeck and touches the level's restore counters.
 */
#include "table/deck_restorer.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

bool DeckRestorer::CanRestoreDeck() const {
  for (Card* c : level.base.allCards)
    if (!c->IsReadyForInput() || c->IsTweening()) return false;
  return true;
}

bool DeckRestorer::RestoreDeck() {
  if (!CanRestoreDeck()) return false;
  BringIn(level.table.deck.Count(), true, kDeckRestoreCardsCount);
  ++level.summary.deckRestoresUsed;
  --level.autoplayDeckRestoreAmount;
  return true;
}

void DeckRestorer::RestoreDeckByTrophy() {
  std::string trophy = level.host().DeckRestoringTrophy();
  if (trophy.empty()) return;
  BringIn(level.table.deck.Count(), false, level.host().TrophyDeckRestoreCards(trophy));
  level.summary.modifiers.push_back(trophy);
}

Routine DeckRestorer::UseDeckRestoringTrophy() {
  constexpr float kEarthdayShow = 1.45f, kNewYearShow = 2.8f;
  std::string trophy = level.host().DeckRestoringTrophy();
  if (trophy.empty() || trophyUseCounter <= 0) co_return;
  // Spent before the wait, so a second call during the show returns at once.
  trophyUseCounter = 0;
  level.SetState(ELevelState::DeckRestoring);
  level.host().ShowDeckRestoringTrophy(trophy);
  co_await Seconds(trophy == "earthday" ? kEarthdayShow : kNewYearShow);
  if (level.table.IsEnding()) co_return;
  RestoreDeckByTrophy();
}

// The new cards come in one by one; the first is drawn by itself once they are all in.
void DeckRestorer::BringIn(int before, bool countIgnored, int cards) {
  level.SetState(ELevelState::DeckRestoring);
  // The flag is inverted on the way: a bought restore passes false here, a trophy's passes true.
  level.judge.HideNoMoreMoves(!countIgnored);
  level.table.FillDeckHolder(cards);
  float delay = 0;
  auto& deck = level.table.deck.Cards();
  for (std::size_t i = static_cast<std::size_t>(before); i < deck.size(); ++i) {
    deck[i]->object().SetActive(false);
    deck[i]->introDelay = delay;
    delay += kIntroStep;
  }
  // Half a second after the wait of every new card has run out: 0.8 s for five.
  Engine::Current().tweens().Call(level.object(), delay + 0.5f, [this] {
    // Checked when the call fires, since the deck or waste may have changed in the meantime.
    if (!level.table.deck.Empty() && level.table.waste.Empty()) level.moves.SendDeckTopCardToHolder();
  });
  level.undo.ClearUndo();
  level.host().PlaySound("deck_turn");
}

}  // namespace ambrel
