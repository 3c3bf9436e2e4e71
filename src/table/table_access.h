// The one way in for the effects that act on a running table (boosters, trophies, pets, tokens), and
// for the table's own obstacles: the piles, the covering between the cards, the level's state and result,
// and the screen around the level. Whatever an effect does to the cards goes through here, so that the
// rules of covering and of the state are kept in one place.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/routine.h"
#include "state/names.h"

namespace ambrel {

class BonusMeter;
class Card;
class CardHolder;
class Challenge;
class DashboardController;
class LevelHost;
class Object;
class Random;
class SolitaireController;
enum class ELevelState;
class LayoutData;
struct LevelEffects;
struct LevelSummaryData;

class TableAccess {
 public:
  explicit TableAccess(SolitaireController& level) : level(level) {}

  // The piles: the table in deal order, the deck and the waste pile bottom first.
  CardHolder& TablePile() const;
  CardHolder& Deck() const;
  CardHolder& Waste() const;
  Card* DeckTop() const;
  Card* WasteTop() const;
  // Every card of the level, in whatever pile or none.
  const std::vector<Card*>& AllCards() const;
  glm::vec3 WastePosition() const;
  // Where the card lies in the deck now; the deck's place when it is in none.
  glm::vec3 DeckSlot(const Card* card) const;
  const LayoutData* Layout() const;

  // Cards in and out. A card put into the deck lies face down (an effect's own cards turn up again);
  // one that is already flying there keeps its flight.
  void AddToDeck(Card& card, int index) const;
  // A uniformly random place under the deck's top card; -1 (the only card) for an empty deck.
  int RandomDeckIndex() const;
  void AddToWaste(Card& card) const;
  // Under every card of the waste pile, where it takes no part in play.
  void AddToWasteBottom(Card& card) const;
  // From now on the cards that can be played on the waste top glow, after every judgement.
  void EnableHints() const;
  // A random card thrown from `origin` into the deck at a random depth.
  Card& FlyRandomCardToDeck(glm::vec3 origin) const;
  // A new card of the level in no pile (a joker, a magnet, a snowman ...), face up and inactive.
  Card& MakeCard(const std::string& name) const;
  Card& PullNewRandomCard() const;
  // The joker that a full meter or an effect adds: into the deck under its top card, face up.
  Card& CreateJokerCard() const;
  // A card just put into the deck flies there from `start`, small and tilted at first; `almostDone` runs
  // near the end of the flight, and the deck is aligned at its end.
  void FlyToDeckFrom(Card& card, glm::vec3 start, std::function<void()> almostDone = {}, float slowdown = 1) const;
  void AddToTable(Card& card, float x, float y, float angle) const;
  // Out of the pile that holds it: the table, else the waste pile, else the deck. False when in none.
  bool TakeOutOfPiles(Card& card) const;
  // Out of play for good, destroyed after the delay.
  void Vanish(Card& card, float delay) const;
  int TopSortingOrder() const;
  void AlignDeck() const;
  void CheckShadows(float delay, bool showTopCardShadow) const;

  // Covering.
  std::vector<Card*> CardsUnder(Card& card) const;
  // Whether a key lies under the card, through the cards it covers deeper in its stack; the answer is
  // kept in the card for the rest of the level. The depths are counted first.
  bool IsKeyUnderCard(Card& card) const;
  // The cards under it that now lie free turn up.
  void RevealCardsUnder(Card& card) const;
  // The card leaves the table pile; every card dealt before it that it overlaps loses one cover, and
  // none of them turns up yet.
  void TakeOffTable(Card& card) const;
  // Every uncovered table card that shows its back turns up, with its flip.
  void RevealUncoveredCards() const;

  // Obstacles: the card's obstacle goes with its animation, and then the locks whose keys are all gone
  // and the keys whose locks are all gone. A standalone key leaves the table.
  void RemoveObstacleAndCheckLocks(Card& card) const;
  // A key card is collected once play is free: a single or multi key, or a spreading key with all its
  // locks. Started, not awaited.
  void RemoveKeyObstacle(Card& card) const;
  void RemoveSpreadingKey(Card& card) const;
  // The obstacle cards take their turn, as after a move.
  void NextMoveOfObstacles() const;
  // The uncovered power-up cards, then the first uncovered standalone key card, are collected.
  void CollectRevealed() const;

  // The level's state and result.
  ELevelState State() const;
  void SetState(ELevelState state) const;
  bool IsEnding() const;
  // The result check after a change of the table: won, blocked or open.
  void Judge() const;
  // Effects still to change the table, which hold back a Blocked verdict while they run.
  int& PendingEffects() const;
  void ClearUndo() const;
  // The player's draw from the deck (refused in the states that refuse it); the card drawn, or none.
  Card* Draw() const;

  // The level and the screen around it.
  LevelHost& Host() const;
  Random& Rand() const;
  LevelSummaryData& Summary() const;
  BonusMeter& Meter() const;
  // The challenge of a challenge level while it is being played; none otherwise.
  Challenge* ActiveChallenge() const;
  bool IsChallengeLevel() const;
  // The boosters still to play at this level's start, the first next.
  std::vector<EBooster>& ActiveBoosters() const;
  bool IsAnalyzing() const;
  LevelEffects& Effects() const;
  Object& LevelObject() const;
  // The level screen's head-up groups ("$..." objects), in the scene's order; none without a screen.
  DashboardController* Groups() const;
  std::vector<Object*> GroupObjects() const;
  // An object of the table's screen: under the level first, else anywhere in its scene.
  Object* ScreenObject(std::string_view path) const;
  // Runs on the level, and ends with it.
  void StartRoutine(Routine routine) const;

 private:
  SolitaireController& level;
};

}  // namespace ambrel
