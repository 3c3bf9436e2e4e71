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
  level.SetState(ELevelState::DeckRestoring);
  level.judge.HideNoMoreMoves(false);
  int before = level.table.deck.Count();
  level.table.FillDeckHolder(kDeckRestoreCardsCount);
  float delay = 0;
  auto& deck = level.table.deck.Cards();
  for (std::size_t i = static_cast<std::size_t>(before); i < deck.size(); ++i) {
    deck[i]->object().SetActive(false);
    deck[i]->introDelay = delay;
    delay += kIntroStep;
  }
  ++level.summary.deckRestoresUsed;
  // The first new card is drawn by itself once they are all in.
  Engine::Current().tweens().Call(level.object(), delay - kIntroStep + 0.5f, [this] {
    if (!level.table.deck.Empty() && level.table.waste.Empty()) level.moves.SendDeckTopCardToHolder();
  });
  level.undo.ClearUndo();
  level.host().PlaySound("deck_turn");
  return true;
}

}  // namespace ambrel
