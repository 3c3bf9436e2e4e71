// An ordered pile of cards: the deck, the waste pile, the table, the cards not in play. The last card
// is the top. It references the cards and owns none; every change but Clear raises OnQuantityChange.
#pragma once

#include <vector>

#include "engine/event.h"
#include "state/card_base.h"

namespace ambrel {

class Card;
class Random;

class CardHolder {
 public:
  Event<> OnQuantityChange;

  const std::vector<Card*>& Cards() const { return cards; }
  int Count() const { return static_cast<int>(cards.size()); }
  bool Empty() const { return cards.empty(); }
  bool Contains(const Card* card) const;
  int IndexOf(const Card* card) const;
  Card* TopCard() const { return cards.empty() ? nullptr : cards.back(); }
  Card* BottomCard() const { return cards.empty() ? nullptr : cards.front(); }

  // Returns the card that was on top before, so a caller learns what the new card lies on.
  Card* Add(Card& card);
  void Insert(Card& card, int index);
  Card* PopFromTop();
  Card* PopFromBottom();
  Card* PopRandom(Random& random);
  // The first card from the bottom with exactly that suit and rank.
  Card* PopSpecific(CardBase::ESuit suit, CardBase::ERank rank);
  bool TryRemove(const Card* card);
  void Clear() { cards.clear(); }
  // Lowest sorting order first.
  void Sort();

 private:
  Card* Take(std::size_t index);
  std::vector<Card*> cards;
};

}  // namespace ambrel
