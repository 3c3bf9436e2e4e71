// What obstacles do to play: the turn after every move, the matching press on an obstacle card, and
// the rules that drop locks with no key of their kind left. Keys and power-ups are collected here too.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Card;
class Object;
class TableAccess;

class Obstacles {
 public:
  explicit Obstacles(const TableAccess& access) : access(access) {}

  void HandleObstacleCardsNextMoveAction();
  Routine MatchObstacle(Ref<Card> card);
  bool SpreadToNextCard(Card& source);
  void RemoveObstacleFromCard(Card& card, float delay);
  void RemoveLocksIfNoKeysRemain();
  void RemoveKeysIfNoLocksRemain();
  void RemoveSpreadingLocksFromAllCards();
  void SendTopCardFromHolderToHazard(Card& card);
  void DestroyRandomCardOnDeck();

  void CollectRevealedPowerups();
  void CollectRevealedStandaloneKeys();
  Routine CollectPowerup(Ref<Card> card);
  Routine RemoveKeyObstacle(Ref<Card> card);
  Routine RemoveSpreadingKey(Ref<Card> card);

  // One spawn at a time over all Spawners.
  Routine SpawnNextCard(Ref<Card> source);
  int GetFirstFreeSpawnIndex() const;
  bool readyForNextSpawn = true;
  // Destructions and spawns that an obstacle has set off and whose outcome is still to be judged.
  int pendingActions = 0;

 private:
  // Deck cards destroyed after a delay; a spoiling Rotten card shows its puff over the deck.
  Routine AfterLevelDelay(float seconds, int destructions, bool spoiled = false);
  Routine CollectKey(Ref<Card> card, bool spreading);
  void FlySpreadingKeyAway(Object& key);
  const TableAccess& access;
};

}  // namespace ambrel
