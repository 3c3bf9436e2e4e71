// Five new cards for an empty deck, bought from the level screen.
#pragma once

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

 private:
  SolitaireController& level;
};

}  // namespace ambrel
