// Five new cards for an empty deck, bought from the level screen.
#pragma once

#include "engine/routine.h"

namespace ambrel {

class SolitaireController;

class DeckRestorer {
 public:
  static constexpr int kDeckRestoreCardsCount = 5;
  static constexpr float kIntroStep = 0.06f;

  explicit DeckRestorer(SolitaireController& level) : level(level) {}

  // Whether a restore would be taken now: ask before charging for it.
  bool CanRestoreDeck() const;
  bool RestoreDeck();
  // The seasonal trophy's free restore, once a level: the trophy's number of cards, nothing charged and
  // no ignored finish counted.
  void RestoreDeckByTrophy();
  // The trophy's restore when the deck has run empty: the slot's show, then its cards.
  Routine UseDeckRestoringTrophy();
  // Free trophy restores left in this level.
  int trophyUseCounter = 0;

 private:
  void BringIn(int before, bool countIgnored, int cards);
  SolitaireController& level;
};

}  // namespace ambrel
