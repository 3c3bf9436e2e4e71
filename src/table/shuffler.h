// The shuffle: every card in play flies off and is dealt again onto the slots the table used, locks
// kept on their slots, keys moved to suitable new cards, the rest into a new face-down deck.
#pragma once

#include <vector>

#include "state/card_base.h"
#include "table/card_holder.h"

namespace ambrel {

class Card;
class SolitaireController;

class Shuffler {
 public:
  static constexpr float kShufflingDelay = 2.8f;

  struct ShufflePosition {
    float x = 0, y = 0, angle = 0;
    CardBase::EObstacle lockType = CardBase::EObstacle::None;
    bool isBlocked = false;
  };
  struct ShuffleKey {
    CardBase::EObstacle keyType = CardBase::EObstacle::None;
    int covered = 0;
  };

  explicit Shuffler(SolitaireController& level) : level(level) {}

  // False, charging nothing, when there is nothing to gather or no shuffle to spend.
  bool Shuffle(bool ignoreStats);
  void Update(float dt);
  void FinishShuffle();
  void DistributeShuffledCards();
  // The slot where the card lies as dealt, or none.
  ShufflePosition* FindShufflePosition(std::vector<ShufflePosition>& slots, const Card& card) const;

  CardHolder shuffledCards;
  std::vector<ShufflePosition> shufflePositions;
  std::vector<ShuffleKey> shuffleKeys;
  int shuffleTableCount = 0;
  float shufflingDelay = 0;
  // The cards are being taken off their piles: an emptied deck now is no deck run out.
  bool gathering = false;

 private:
  void PlaceKeys();
  SolitaireController& level;
};

}  // namespace ambrel
