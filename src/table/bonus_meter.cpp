/*
 * Holds the streak's suits and the stock of jokers. Every change is made to the meter's own state
 * first and then told to the view, if one is set, so a view that reads the meter back finds the
 * new values.
 */
#include "table/bonus_meter.h"

namespace ambrel {

void BonusMeter::Restart(bool withDelay) {
  suits.clear();
  if (view) view->Restarted(withDelay);
}

// A bump on a full meter shows the last icon again: the count stays at the length.
void BonusMeter::Bump(CardBase::ESuit suit) {
  if (Counter() < maxCounter)
    suits.push_back(suit);
  else if (!suits.empty())
    suits.back() = suit;
  if (view && !suits.empty()) view->Bumped(Counter() - 1, suit);
}

void BonusMeter::CollectReward() {
  Restart(true);
  if (view) view->RewardCollected();
}

void BonusMeter::EnableStreakReward() {
  streakReward = true;
  if (view) view->RewardsShown(true);
}

void BonusMeter::DisableStreakReward() {
  streakReward = false;
  if (view) view->RewardsShown(false);
}

void BonusMeter::UndoUsed(std::vector<CardBase::ESuit> held) {
  suits = std::move(held);
  if (view) view->Rebuilt(suits);
}

// Only the step up from an empty stock tells the view: 0 to 2 shows the mark and plays a blow, 2
// to 3 just raises the count.
void BonusMeter::AddJokers(int quantity) {
  bool wasEmpty = jokerQuantity <= 0;
  jokerQuantity += quantity;
  if (!wasEmpty || !view) return;
  view->JokersShown(true);
  view->JokerBlown();
}

void BonusMeter::RemoveJoker() {
  --jokerQuantity;
  if (jokerQuantity <= 0) {
    jokerQuantity = 0;
    if (view) view->JokersShown(false);
  }
  if (view) view->JokerBlown();
}

void BonusMeter::ShorterStreakEnabled() {
  maxCounter = 5;
  if (view) view->Shortened();
}

}  // namespace ambrel
