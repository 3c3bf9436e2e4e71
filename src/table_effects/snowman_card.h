// The snowman card of the snowman_time trophy: put into the deck at the level start, it throws one or
// two snowballs at open table cards when drawn. A hit card loses its obstacle, or (without one, or with a
// multi-key) is knocked into the deck; then the snowman hops out of view and the card is gone. The
// table refuses taps meanwhile (state SnowmanEffect).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Card;
class Object;
class TableAccess;
class TrophyFigure;

class SnowmanCard {
 public:
  static constexpr float kFigureWait = 0.5f, kFigureGrow = 1.25f, kFigureScale = 0.5f, kFigureFade = 0.5f;
  static constexpr float kBeforeCard = 0.3f, kCardScale = 0.3f, kCardTilt = -25;
  static constexpr float kMarked = 0.4f, kBallsMade = 0.2f, kBetweenBalls = 0.15f, kBallFlight = 0.45f;
  static constexpr float kHopUp = 0.4f, kHopUpSeconds = 0.2f, kHopDown = 3.6f, kHopDownSeconds = 0.45f;
  static constexpr float kHopTurn = 60, kHopTurnSeconds = 0.7f, kHopWait = 0.65f;
  static constexpr float kBounceAside = 4, kBounceHeight = 1.5f, kBallLife = 1.5f, kAfterHit = 0.5f;

  SnowmanCard(const TableAccess& access, TrophyFigure& trophy) : access(access), trophy(trophy) {}

  // The flying item with a trail ("Trail") that each snowball is copied from.
  Ref<Object> snowballTemplate;

  // The trophy's level start: its figure grows and shrinks away and leaves the snowman card in the deck.
  Routine ExecuteSnowman();
  Card& CreateSnowmanCardAndFlyToDeck(glm::vec3 startPosition);
  // The drawn snowman card, on the waste pile now.
  Routine SnowmanCardEffect(Ref<Card> snowmanCard);
  Routine SnowballAnim(Ref<Object> snowball, glm::vec3 targetPos, Ref<Card> cardToKick, float timeToFly);
  void HandleKickToDeckForSnowman(Card& card);
  // The one or two cards the snowman aims at: in a challenge level those the challenge does not need
  // next, and two different cards whenever there are two.
  std::vector<Card*> ChooseTargets();

 private:
  Object* MakeSnowball(glm::vec3 at);
  const TableAccess& access;
  TrophyFigure& trophy;
};

}  // namespace ambrel
