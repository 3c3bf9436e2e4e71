// Deals one authored layout onto the table and keeps the covering between the cards: a card covers
// every earlier table card whose shape it overlaps. It owns the level's cards, the table pile, the
// pile of cards not in play (a fresh 52-card deck whenever it runs dry) and the layout's fixed deck.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "state/layout_data.h"
#include "table/card_holder.h"

namespace ambrel {

class Card;
class Challenge;
class Object;
class Random;

class LevelBase {
 public:
  static constexpr int kSortingOrderSpacing = 2;

  // Makes the object of a new card, inactive and in state Away.
  using CardFactory = std::function<Card&(const std::string& name)>;

  explicit LevelBase(CardFactory factory) : makeCard(std::move(factory)) {}
  void SetRandom(Random& source) { random = &source; }

  CardHolder tableCards, awayCards, fixedDeckCards;
  std::vector<Card*> allCards;
  std::string themeId = "paris";
  bool editorMode = false;
  // The old files' frame while a layout is dealt: ordinary slots from the top left corner of a
  // 19.2 by 14.4 table, y down and angles clockwise.
  bool useOldLevelFormat = false;

  void LoadLevelDataFromLayout(const LayoutData& layout);
  const LayoutData* Layout() const { return layout; }
  Random& Rand() { return *random; }
  int CardsInDeck() const { return cardsInDeck; }
  int CardsDealtToTheTable() const { return cardsDealtToTheTable; }
  void CountDealtCard() { ++cardsDealtToTheTable; }
  int CardsWithSingleKey() const { return singleKeys; }
  int CardsWithSingleLock() const { return singleLocks; }
  int CardsWithMultiKey() const { return multiKeys; }
  int CardsWithMultiLocks() const { return multiLocks; }
  bool HasFixedDeck() const { return hasFixedDeck; }

  // The deal of a level start.
  void SetupCards();
  void GenerateFullDeck();
  Card& CreateDeckCard(CardBase::ESuit suit, CardBase::ERank rank);
  Card& CreateSpecialCard();
  void DealCardsFromLevelData();
  void ForceFixedDeckIfNeeded();
  void ForceFixedChallengeCardsIfNeeded(bool isNeeded);
  Card* AddCardToTable(Card* card, float x, float y, float angle);
  Card& PullNewRandomCard();
  // The order of a card above everything placed so far: 2, 4, 6 ...
  int TopSortingOrder() { return lastCardSortingOrder += kSortingOrderSpacing; }
  void ResetTopSortingOrder() { lastCardSortingOrder = 0; }
  static float NormalizedAngle(int angle);

  // Covering. Only cards that lay under `card` take part, whether or not it is still in the pile.
  void CoverCardsUnder(Card& card);
  void RevealCardsUnder(Card& card);
  void DecreaseCoveredCounterForCardsUnder(Card& card);
  // The table cards that lie under `card`: earlier in the pile while it is there, lower in drawing order
  // once it has left.
  std::vector<Card*> CardsUnder(Card& card) const;
  void RefreshCardsOverlaps();
  // Covering of a card that has just gone back into the table pile.
  void CheckOverlapsAndCover(Card& card);
  void ForgetCard(Card& card);
  // Each table card's depth: one more than that of the last card peeled off over it, peeling uncovered
  // cards (and locks under one card) pass by pass. False when the passes ran out.
  bool CalculateCardsCoveredDepth();
  // A covered table card that overlaps the card and lies deeper holds a key, directly or through a chain
  // of such cards; each card is visited once a search (`cardsUsedInStandaloneKeySearch`). The first call
  // keeps its answer in the card and gives a kept answer at once.
  bool IsKeyUnderCard(Card& card, bool firstCall);
  std::vector<Card*> cardsUsedInStandaloneKeySearch;

  // The editor's work on a dealt table.
  Card& AddRandomCardToTable(float x, float y, float angle);
  void ReturnToAwayCards(Card& card);
  void MoveCardBefore(Card& beforeThisCard, Card& card);
  void RefreshTableCardsSortingOrder();

 private:
  static bool IsStandaloneObstacleTypeOf(const LayoutCard& slot);

  CardFactory makeCard;
  Random* random = nullptr;
  const LayoutData* layout = nullptr;
  int nextCardId = 1;
  int cardsInDeck = 0;
  bool hasFixedDeck = false;
  int singleKeys = 0, singleLocks = 0, multiKeys = 0, multiLocks = 0;
  int lastCardSortingOrder = 0;
  int cardsDealtToTheTable = 0;
};

}  // namespace ambrel
