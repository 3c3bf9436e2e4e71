/*
 * Keeps an ordered pile of card pointers whose back is the top. The pop methods and TryRemove pick
 * an index and hand it to Take, which erases the card and tells the listeners. Searches compare
 * pointers, not suit or rank, except in PopSpecific.
 */
#include "table/card_holder.h"

#include <algorithm>

#include "engine/clock.h"
#include "table/card.h"

namespace ambrel {

bool CardHolder::Contains(const Card* card) const { return IndexOf(card) >= 0; }

int CardHolder::IndexOf(const Card* card) const {
  auto it = std::find(cards.begin(), cards.end(), card);
  return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
}

Card* CardHolder::Add(Card& card) {
  Card* previous = TopCard();
  cards.push_back(&card);
  OnQuantityChange.Raise();
  return previous;
}

void CardHolder::Insert(Card& card, int index) {
  // An index out of range is clamped: below zero goes to the bottom, past the end on top.
  cards.insert(cards.begin() + std::clamp(index, 0, Count()), &card);
  OnQuantityChange.Raise();
}

// Needs a valid index, which callers ensure. Listeners run after the erase and already see the
// smaller pile.
Card* CardHolder::Take(std::size_t index) {
  Card* card = cards[index];
  cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(index));
  OnQuantityChange.Raise();
  return card;
}

Card* CardHolder::PopFromTop() { return cards.empty() ? nullptr : Take(cards.size() - 1); }
Card* CardHolder::PopFromBottom() { return cards.empty() ? nullptr : Take(0); }

Card* CardHolder::PopRandom(Random& random) {
  if (cards.empty()) return nullptr;
  return Take(static_cast<std::size_t>(random.Range(0, Count() - 1)));
}

Card* CardHolder::PopSpecific(CardBase::ESuit suit, CardBase::ERank rank) {
  for (std::size_t i = 0; i < cards.size(); ++i)
    if (cards[i]->Suit() == suit && cards[i]->Rank() == rank) return Take(i);
  return nullptr;
}

bool CardHolder::TryRemove(const Card* card) {
  int i = IndexOf(card);
  if (i < 0) return false;
  Take(static_cast<std::size_t>(i));
  return true;
}

void CardHolder::Sort() {
  // std::sort is not stable, so cards of equal sorting order may swap places.
  std::sort(cards.begin(), cards.end(), [](Card* a, Card* b) { return a->SortingOrder() < b->SortingOrder(); });
}

}  // namespace ambrel
