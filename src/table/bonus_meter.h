// The streak meter: one icon a match, by suit, up to its length. A full meter pays a bonus card into the
// deck; it also remembers whether that reward is armed, so that undoing the filling match and playing it
// again does not pay twice.
#pragma once

#include <string>
#include <vector>

#include "state/card_base.h"

namespace ambrel {

class BonusMeter {
 public:
  static constexpr int kStreakSize = 6;

  // The meter takes part only while shown (the first lesson hides it).
  bool shown = true;

  int Counter() const { return static_cast<int>(suits.size()); }
  int StreakSize() const { return maxCounter; }
  bool IsFull() const { return Counter() == maxCounter; }
  bool HasJoker() const { return jokerQuantity > 0; }
  bool HasStreakReward() const { return streakReward; }
  const std::vector<CardBase::ESuit>& Suits() const { return suits; }

  void Restart() {
    suits.clear();
    emptiedByCollect = false;
  }
  void Bump(CardBase::ESuit suit);
  void CollectReward() {
    Restart();
    emptiedByCollect = true;
    ++collections;
  }
  // For the look: a collected meter empties one icon after another and shows its reward card anew.
  bool EmptiedByCollect() const { return emptiedByCollect; }
  int Collections() const { return collections; }
  void EnableStreakReward() { streakReward = true; }
  void DisableStreakReward() { streakReward = false; }
  // The suits of the matches that the meter holds now, oldest first.
  std::vector<CardBase::ESuit> GetDataForUndo() const { return suits; }
  void UndoUsed(std::vector<CardBase::ESuit> held) { suits = std::move(held); }
  void AddJokers(int quantity) { jokerQuantity += quantity; }
  void RemoveJoker() { jokerQuantity = jokerQuantity > 1 ? jokerQuantity - 1 : 0; }
  void ShorterStreakEnabled() { maxCounter = 5; }

 private:
  std::vector<CardBase::ESuit> suits;
  int maxCounter = kStreakSize;
  int jokerQuantity = 0;
  bool streakReward = true;
  bool emptiedByCollect = false;
  int collections = 0;
};

}  // namespace ambrel
