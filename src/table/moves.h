// The road of one tap on the table: the gate, the draw from the deck, the dispatch of a press on a
// table card, the plain match with its streak and coins, and the shaking of missed matches.
#pragma once

#include "engine/routine.h"

namespace ambrel {

class Card;
class SolitaireController;

class Moves {
 public:
  static constexpr float kDeckClickTimerStep = 0.45f;
  static constexpr int kStreakCoinsBase = 9;

  explicit Moves(SolitaireController& level) : level(level) {}

  void CardClicked(Card& card);
  // The drawn card, or none when the draw is refused (the state, the cool-down, an empty deck).
  Card* SendDeckTopCardToHolder();
  void TouchCard(Card& card);
  void MatchCard(Card& card);
  void PostMatch();
  void ShakeMissedMatchesFor(const Card& card);
  void MoveTableCardToWasteHolder(Card& card);
  void FlyJokerToHolder();
  void OnBonusCardFlyCompleted(Card& card);

 private:
  void SendToHolder(Card& card);
  SolitaireController& level;
};

}  // namespace ambrel
