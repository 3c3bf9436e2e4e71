// A drawn magnet card pulls one card a rank away from the waste top it covered onto the waste pile:
// from the table as a real match, else from the deck, deeper in the waste pile, or from the cards not
// in play. Then it vanishes.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Card;
class SolitaireController;

class Magnet {
 public:
  static constexpr float kDelay = 0.5f;

  explicit Magnet(SolitaireController& level) : level(level) {}

  // The choice when a magnet card lands on `previous`, the old waste top.
  void OnMagnetDrawn(Card& magnet, Card* previous);
  Card* FindBestCardForMagnet(const Card* base) const;
  Routine UseMagnetOnCard(Ref<Card> covered, Ref<Card> chosen, Ref<Card> magnet, float delay);

 private:
  SolitaireController& level;
};

}  // namespace ambrel
