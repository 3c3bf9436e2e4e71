#include "table/bonus_meter.h"

namespace ambrel {

// A bump on a full meter shows the last icon again: the count stays at the length.
void BonusMeter::Bump(CardBase::ESuit suit) {
  if (Counter() < maxCounter)
    suits.push_back(suit);
  else if (!suits.empty())
    suits.back() = suit;
}

}  // namespace ambrel
