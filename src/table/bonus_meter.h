// The streak meter: one icon a match, by suit, up to its length. A full meter pays a bonus card into the
// deck; it also remembers whether that reward is armed, so that undoing the filling match and playing it
// again does not pay twice.
#pragma once

#include <string>
#include <vector>

#include "state/card_base.h"

namespace ambrel {

// The meter's picture, told of every change as it happens so that it can play it.
class BonusMeterView {
 public:
  virtual ~BonusMeterView() = default;
  // The icon of `suit` came up at `position`, counted from 0.
  virtual void Bumped(int position, CardBase::ESuit suit) = 0;
  // Every icon goes; a collected meter lets them go one after another.
  virtual void Restarted(bool withDelay) = 0;
  virtual void RewardCollected() = 0;
  // The marks of the reward to come: shown while the reward is armed.
  virtual void RewardsShown(bool shown) = 0;
  // The icons of `suits` at once, as an undo left them.
  virtual void Rebuilt(const std::vector<CardBase::ESuit>& suits) = 0;
  // The joker mark comes or goes with the meter's stock of jokers; a blow plays as one is given.
  virtual void JokersShown(bool shown) = 0;
  virtual void JokerBlown() = 0;
  virtual void Shortened() = 0;
};

class BonusMeter {
 public:
  static constexpr int kStreakSize = 6;

  // The meter takes part only while shown (the first lesson hides it).
  bool shown = true;
  BonusMeterView* view = nullptr;

  int Counter() const { return static_cast<int>(suits.size()); }
  int StreakSize() const { return maxCounter; }
  bool IsFull() const { return Counter() == maxCounter; }
  bool HasJoker() const { return jokerQuantity > 0; }
  int Jokers() const { return jokerQuantity; }
  bool HasStreakReward() const { return streakReward; }
  const std::vector<CardBase::ESuit>& Suits() const { return suits; }

  void Restart(bool withDelay = false);
  void Bump(CardBase::ESuit suit);
  void CollectReward();
  void EnableStreakReward();
  void DisableStreakReward();
  // The suits of the matches that the meter holds now, oldest first.
  std::vector<CardBase::ESuit> GetDataForUndo() const { return suits; }
  void UndoUsed(std::vector<CardBase::ESuit> held);
  void AddJokers(int quantity);
  void RemoveJoker();
  void ShorterStreakEnabled();

 private:
  std::vector<CardBase::ESuit> suits;
  int maxCounter = kStreakSize;
  int jokerQuantity = 0;
  bool streakReward = true;
};

}  // namespace ambrel
