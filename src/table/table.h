// The cards in play besides the table pile: the deck and the waste pile, with the deck's layout on
// screen, and the level's state, which only moves forward once the level is being finished.
#pragma once

#include <glm/vec3.hpp>

#include "state/card_base.h"
#include "table/card_holder.h"

namespace ambrel {

class LevelBase;

enum class ELevelState {
  None = 0,
  Intro,
  Boosters,
  Ready,
  NoMoreMoves,
  FinalBonuses,
  Finishing,
  Finished,
  Shuffling,
  Powerup,
  QuickShop,
  Obstacle,
  CollectingResources,
  DeckRestoring,
  AttachTokens,
  AwardAction,
  ChallengesQuitWindow,
  Purchase,
  Shop,
  PetAction,
  SnowmanEffect,
  ChallengesTutorial
};

class Table {
 public:
  static constexpr float kDeckSpacing = 0.1f, kDeckZ = 15, kWasteZ = 14.99f;

  explicit Table(LevelBase& base) : base(base) {}

  CardHolder deck, waste;
  glm::vec3 deckAnchor{-1.5f, -3.8f, 0};
  glm::vec3 wasteAnchor{0.75f, -3.8f, 0};

  ELevelState State() const { return state; }
  // Once the level is being finished the state only moves on; everything else is refused there.
  void SetState(ELevelState next);
  // The analyzer's restart of a level starts the state afresh.
  void RestartState(ELevelState next) { state = next; }
  bool IsEnding() const;

  int streakLength = 0;
  int longestStreak = 0;
  int superStreaksCount = 0;
  int streakReward = 0;
  int consolationPrize = 0;
  int drawnCardsCount = 0;
  CardBase::ERank previousCardRank = CardBase::ERank::None;
  CardBase::ESuit previousCardSuit = CardBase::ESuit::None;
  float deckClickTimer = 0;
  bool firstMoveCompleted = false;

  Card* DeckTopCard() const { return deck.TopCard(); }
  Card* WasteTopCard() const { return waste.TopCard(); }
  glm::vec3 WastePosition() const { return {wasteAnchor.x, wasteAnchor.y, kWasteZ}; }
  glm::vec3 DeckCardPosition(int index, int total) const;
  glm::vec3 DeckCardPosition(const Card& card) const;

  // Pushes a card on the waste pile; the cards under it drop their shadows a moment later.
  void AddCardToWasteHolder(Card& card);
  // After the delay every waste card but the top drops its shadow; every deck card shows one, and so
  // does the waste top when asked.
  void CheckCardsShadows(float delay, bool showTopCardShadow);
  void AddCardToDeckHolder(Card& card, int index);
  void FillDeckHolder(int cardCount);
  Card& AddRandomCardToDeckHolder();
  // A random card thrown from `origin` into the deck at a random depth.
  Card& FlyRandomCardToDeckHolder(glm::vec3 origin);
  void AlignCardsInDeck();
  void ResetStreak();
  // Sets the deck and the waste pile this far below their places in the 16:9 band, the cards on them
  // included, so that the row keeps to the bottom of a taller screen.
  void DropBottomRow(float drop);

 private:
  LevelBase& base;
  ELevelState state = ELevelState::Ready;
  float bottomRowDrop = 0;
};

}  // namespace ambrel
