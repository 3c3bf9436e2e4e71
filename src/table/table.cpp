/*
 * Keeps the deck and the waste pile laid out and guards the level's state. Cards enter the deck
 * through AddCardToDeckHolder, which gives every resting card a new slot, because a slot depends
 * on the number of cards. Slots are measured from deckAnchor, so cards placed after DropBottomRow
 * follow the moved row.
 */
#include "table/table.h"

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "table/card.h"
#include "table/level_base.h"

namespace ambrel {

bool Table::IsEnding() const {
  return state == ELevelState::FinalBonuses || state == ELevelState::Finishing || state == ELevelState::Finished;
}

// FinalBonuses, Finishing and Finished follow one another; nothing leads from them back into play.
void Table::SetState(ELevelState next) {
  auto stage = [](ELevelState s) {
    return s == ELevelState::FinalBonuses ? 1 : s == ELevelState::Finishing ? 2 : s == ELevelState::Finished ? 3 : 0;
  };
  // Finishing (2) to Ready (0) is silently refused, while Ready to Shuffling (0 to 0) and
  // FinalBonuses to Finished (1 to 3) pass. The enum's own order wouldn't do, as Shuffling is
  // numbered after Finished.
  if (stage(next) < stage(state)) return;
  state = next;
}

// Index 0 is the bottom and the top card lies on the anchor: with three cards and the anchor at x
// = -1.5, the places are -1.7, -1.6 and -1.5.
glm::vec3 Table::DeckCardPosition(int index, int total) const {
  return {deckAnchor.x - kDeckSpacing * static_cast<float>(total - 1 - index), deckAnchor.y,
          kDeckZ - 0.01f * static_cast<float>(index)};
}

void Table::DropBottomRow(float drop) {
  // The drop is absolute: 0.5 followed by 0.8 moves the row by 0.3, and repeating 0.8 does
  // nothing.
  float by = drop - bottomRowDrop;
  if (by == 0) return;
  bottomRowDrop = drop;
  deckAnchor.y -= by;
  wasteAnchor.y -= by;
  for (CardHolder* pile : {&deck, &waste})
    for (Card* c : pile->Cards()) {
      Transform& t = c->object().transform();
      t.SetWorldPosition(t.WorldPosition() - glm::vec3(0, by, 0));
    }
}

glm::vec3 Table::DeckCardPosition(const Card& card) const {
  int i = deck.IndexOf(&card);
  return DeckCardPosition(i < 0 ? 0 : i, deck.Count());
}

void Table::AddCardToWasteHolder(Card& card) {
  constexpr float kShadowsAfterDraw = 0.5f;
  waste.Add(card);
  CheckCardsShadows(kShadowsAfterDraw, false);
}

void Table::CheckCardsShadows(float delay, bool showTopCardShadow) {
  Card* top = waste.TopCard();
  for (Card* c : waste.Cards())
    if (c != top) c->ShowShadow(false, delay);
  for (Card* c : deck.Cards()) c->ShowShadow(true);
  // Without the flag the top card's shadow is left as it is, not switched off.
  if (top && showTopCardShadow) top->ShowShadow(true);
}

void Table::AddCardToDeckHolder(Card& card, int index) {
  bool onTop = index < 0 || index >= deck.Count();
  if (onTop) {
    if (Card* top = deck.TopCard()) top->EnableHover(false);
    deck.Add(card);
  } else {
    deck.Insert(card, index);
  }
  auto& cards = deck.Cards();
  for (int i = 0; i < deck.Count(); ++i) {
    Card& c = *cards[static_cast<std::size_t>(i)];
    // A card in flight keeps its flight, which asks for its slot through a callback.
    if (!c.IsFlyingToDeck()) {
      c.CancelAnimations(true);
      c.MoveToDeckSlot(DeckCardPosition(i, deck.Count()));
    }
    c.SetSortingOrder(base.TopSortingOrder());
  }
  // Callers that throw the card in must set their starting pose after this call, as it resets the
  // rotation.
  card.object().transform().SetLocalEulerAngles(glm::vec3(0));
  card.SetState(CardBase::EState::Deck);
  card.object().SetActive(true);
  card.Cover(false);
  card.EnableHover(onTop);
}

void Table::FillDeckHolder(int cardCount) {
  for (int r = cardCount; r >= 1; --r) {
    Card* card = nullptr;
    // The fixed cards end up on top: for five cards with three fixed, two random ones go in first.
    if (base.HasFixedDeck() && base.fixedDeckCards.Count() >= r)
      card = base.fixedDeckCards.PopFromBottom();
    else
      card = &base.PullNewRandomCard();
    AddCardToDeckHolder(*card, -1);
  }
}

Card& Table::AddRandomCardToDeckHolder() {
  Card& card = base.PullNewRandomCard();
  int index = deck.Empty() ? -1 : base.Rand().Range(0, deck.Count() - 1);
  AddCardToDeckHolder(card, index);
  return card;
}

Card& Table::FlyRandomCardToDeckHolder(glm::vec3 origin) {
  constexpr float kStartScale = 0.5f;
  Card& card = AddRandomCardToDeckHolder();
  Ref<Card> ref = card;
  // Set after the insertion, which has already sent the card to its slot.
  card.object().transform().SetWorldPosition(origin);
  card.object().transform().SetLocalScale(glm::vec3(kStartScale));
  card.KickToDeck([this, ref] { return ref ? DeckCardPosition(*ref) : deckAnchor; });
  return card;
}

void Table::AlignCardsInDeck() {
  auto& cards = deck.Cards();
  for (int i = 0; i < deck.Count(); ++i) {
    Card& c = *cards[static_cast<std::size_t>(i)];
    if (c.IsFlyingToDeck()) continue;
    c.CancelAnimations(true);
    c.MoveToDeckSlot(DeckCardPosition(i, deck.Count()));
  }
}

void Table::ResetStreak() {
  streakLength = 0;
  previousCardRank = CardBase::ERank::None;
  previousCardSuit = CardBase::ESuit::None;
}

}  // namespace ambrel
