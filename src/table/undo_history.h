// The last moves that can be taken back: each step is a snapshot of the card that moved, with the
// streak and the meter as they were. Whatever the table cannot take back clears the buffer.
#pragma once

#include <deque>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"
#include "state/card_base.h"

namespace ambrel {

class Card;
class SolitaireController;

class UndoHistory {
 public:
  static constexpr int kMaxSteps = 20;

  struct CardData {
    Ref<Card> card;
    CardBase::EState state = CardBase::EState::Table;
    glm::vec3 position{0};
    float angle = 0;
    CardBase::ESuit suit = CardBase::ESuit::None;
    CardBase::ERank rank = CardBase::ERank::None;
    int sortingOrder = 0;
  };
  struct Step {
    CardData cardData;
    int streakLength = 0;
    std::vector<CardBase::ESuit> bonusStreakSuits;
  };

  explicit UndoHistory(SolitaireController& level) : level(level) {}

  Event<> OnUndoStepBufferChange;
  bool forceDisableUndo = false;

  void StoreUndo(Card& card);
  bool IsUndoAvailable() const;
  // False, with nothing changed, when there is nothing to take back: ask before charging for it.
  bool UseUndo();
  void ClearUndo();
  const std::deque<Step>& Buffer() const { return buffer; }

 private:
  void UndoMatch(Card& card, const CardData& data);
  void UndoDraw(Card& card, const CardData& data);
  void ReturnAboveSpawnedCards(Card& card);
  SolitaireController& level;
  std::deque<Step> buffer;
};

}  // namespace ambrel
