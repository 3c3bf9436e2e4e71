/*
 * Builds the table from a layout and keeps track of which card lies over which. SetupCards fills
 * awayCards first, deals the slots from it in layout order, then makes the fixed deck; the layout
 * and the random source must be set before. A later card in tableCards lies over an earlier one
 * that it overlaps. Cover and reveal calls adjust the cards' counters step by step,
 * RefreshCardsOverlaps recounts them, and the depth and key searches read the result.
 */
#include "table/level_base.h"

#include <algorithm>
#include <functional>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/card.h"
#include "table/challenge.h"

namespace ambrel {

using ESuit = CardBase::ESuit;
using ERank = CardBase::ERank;

constexpr float kOldFrameHalfWidth = 9.6f, kOldFrameHalfHeight = 7.2f;

void LevelBase::LoadLevelDataFromLayout(const LayoutData& data) {
  layout = &data;
  cardsInDeck = data.cardsInDeck;
}

void LevelBase::SetupCards() {
  nextCardId = 1;
  lastCardSortingOrder = 0;
  GenerateFullDeck();
  DealCardsFromLevelData();
  ForceFixedDeckIfNeeded();
}

// Adds 52 new cards to whatever awayCards still holds, so after a second call a suit and rank can
// occur twice.
void LevelBase::GenerateFullDeck() {
  for (int s = 1; s <= 4; ++s)
    for (int r = 1; r <= 13; ++r) {
      Card& card = CreateDeckCard(static_cast<ESuit>(s), static_cast<ERank>(r));
      awayCards.Add(card);
      allCards.push_back(&card);
    }
}

Card& LevelBase::CreateDeckCard(ESuit suit, ERank rank) {
  Card& card = makeCard("card" + std::to_string(nextCardId++));
  card.SetSuitAndRank(suit, rank);
  card.SetBackSprite(themeId);
  card.SetState(CardBase::EState::Away);
  return card;
}

Card& LevelBase::CreateSpecialCard() {
  Card& card = makeCard("card_special");
  card.SetBackSprite(themeId);
  card.SetState(CardBase::EState::Away);
  allCards.push_back(&card);
  return card;
}

// Turns a card that would stand upside down by half a turn, which leaves a rectangle's outline as
// it was: 135 becomes 315, -135 becomes 45, while 90 and 270 stay.
float LevelBase::NormalizedAngle(int angle) {
  if ((angle >= 91 && angle <= 269) || (angle >= -269 && angle <= -91)) angle += 180;
  return static_cast<float>(angle);
}

Card& LevelBase::PullNewRandomCard() {
  if (awayCards.Empty()) GenerateFullDeck();
  return *awayCards.PopRandom(*random);
}

void LevelBase::DealCardsFromLevelData() {
  if (!layout) return;
  auto isFixed = [](const LayoutCard& slot) { return slot.suit != ESuit::None && slot.rank != ERank::None; };
  // A slot that no deck holds (a joker asked by suit and rank, or a suit or rank that no card has) is
  // dealt a random card instead.
  auto dealable = [](const LayoutCard& slot) {
    return slot.suit >= ESuit::Clubs && slot.suit <= ESuit::Spades && slot.rank >= ERank::Ace &&
           slot.rank <= ERank::King;
  };
  // Named cards are set aside before any slot is dealt; otherwise a random slot early in the
  // layout could draw a card that a later slot names.
  std::vector<Card*> reserved;
  for (auto& slot : layout->cards) {
    if (!isFixed(slot) || !dealable(slot) || IsStandaloneObstacleTypeOf(slot)) continue;
    if (slot.powerupType != CardBase::EPowerup::None) continue;
    Card* card = awayCards.PopSpecific(slot.suit, slot.rank);
    // Two slots may name the same card: the second finds it gone, so another 52 are added and it
    // takes the new copy.
    if (!card) {
      GenerateFullDeck();
      card = awayCards.PopSpecific(slot.suit, slot.rank);
    }
    reserved.push_back(card);
  }
  cardsDealtToTheTable = 0;
  for (auto& slot : layout->cards) {
    float x = static_cast<float>(slot.x) / 100, y = static_cast<float>(slot.y) / 100;
    if (CardBase::IsStandaloneObstacleType(slot.obstacle)) {
      Card& card = CreateSpecialCard();
      AddCardToTable(&card, x, y, static_cast<float>(slot.angle));
      card.AddObstacle(slot.obstacle, slot.obstacleCount);
      if (slot.obstacle == CardBase::EObstacle::SingleKey) ++singleKeys;
      card.SetSortingOrder(TopSortingOrder());
      ++cardsDealtToTheTable;
      continue;
    }
    float angle = editorMode ? static_cast<float>(slot.angle) : NormalizedAngle(slot.angle);
    if (slot.powerupType != CardBase::EPowerup::None) {
      Card& card = CreateSpecialCard();
      AddCardToTable(&card, x, y, angle);
      card.AddPowerup(slot.powerupType, slot.powerupCount);
      card.SetSortingOrder(TopSortingOrder());
      Log::Info("Add powerup: " + CardBase::PowerupNameFor(slot.powerupType) + "  at " + card.DebugInfo(true));
      continue;
    }
    // Only ordinary slots get here, so special cards keep the centred frame. An old slot at x
    // 1060, y 220 lands at 10.6 - 9.6 = 1.0 and 7.2 - 2.2 = 5.0.
    if (useOldLevelFormat) {
      x = static_cast<float>(slot.x) / 100 - kOldFrameHalfWidth;
      y = kOldFrameHalfHeight - static_cast<float>(slot.y) / 100;
      angle = -angle;
    }
    if (awayCards.Empty()) GenerateFullDeck();
    Card* card = nullptr;
    if (isFixed(slot) && dealable(slot)) {
      // The search cannot miss: the first pass reserved one card for each named slot that gets
      // here. Erasing it leaves a double for the next slot of that name.
      auto it = std::find_if(reserved.begin(), reserved.end(),
                             [&](Card* c) { return c->Suit() == slot.suit && c->Rank() == slot.rank; });
      card = *it;
      reserved.erase(it);
      card->fixedCard = true;
    } else {
      card = awayCards.PopRandom(*random);
    }
    AddCardToTable(card, x, y, angle);
    if (slot.obstacle != CardBase::EObstacle::None) {
      card->AddObstacle(slot.obstacle, slot.obstacleCount);
      singleLocks += slot.obstacle == CardBase::EObstacle::SingleLocks;
      multiLocks += slot.obstacle == CardBase::EObstacle::MultiLocks;
      multiKeys += slot.obstacle == CardBase::EObstacle::MultiKey;
    }
    for (auto& point : layout->spawningPoints)
      if (point.x == slot.x && point.y == slot.y && point.angle == slot.angle) card->isSpawningPoint = true;
    ++cardsDealtToTheTable;
    card->SetSortingOrder(TopSortingOrder());
  }
  Log::Info("cardsDealtToTheTable: " + std::to_string(cardsDealtToTheTable));
}

bool LevelBase::IsStandaloneObstacleTypeOf(const LayoutCard& slot) {
  return CardBase::IsStandaloneObstacleType(slot.obstacle);
}

void LevelBase::ForceFixedDeckIfNeeded() {
  if (!layout || layout->deckCards.empty()) return;
  Log::Info("Generating fixed deck");
  hasFixedDeck = true;
  for (auto& entry : layout->deckCards) {
    Card& card = CreateDeckCard(entry.suit, entry.rank);
    fixedDeckCards.Add(card);
    allCards.push_back(&card);
  }
}

void LevelBase::ForceFixedChallengeCardsIfNeeded(bool isNeeded) {
  if (!isNeeded || !layout || layout->challengeSequence.empty()) return;
  Challenge challenge(layout->challengeSequence);
  // Each step takes a table card of its own, the first free one that fits. When none is free, a card
  // that an earlier, broader step took ("any red") goes to this one if that step can move to another: a
  // step that took the only card a later step can use still leaves that step served.
  auto missingSteps = [&] {
    const std::vector<Card*>& cards = tableCards.Cards();
    // For each table card the step that holds it; steps count from 1, so 0 means free.
    std::vector<int> owner(cards.size(), 0);
    auto fits = [&](std::size_t c, int step) {
      return cards[c]->Rank() != ERank::None && challenge.ValidateCardForStep(*cards[c], step);
    };
    // Say step 1 (any red) holds the only ace of hearts and step 2 asks for exactly that: step 1
    // is placed again on another red card and step 2 gets the ace. A failed attempt changes no
    // owner.
    std::function<bool(int, std::vector<bool>&)> place = [&](int step, std::vector<bool>& tried) {
      for (std::size_t c = 0; c < cards.size(); ++c)
        if (owner[c] == 0 && fits(c, step)) {
          owner[c] = step;
          return true;
        }
      for (std::size_t c = 0; c < cards.size(); ++c) {
        if (tried[c] || !fits(c, step)) continue;
        // Marked before the step holding it is asked to move, so a chain of moves cannot come back
        // to this card and the recursion ends.
        tried[c] = true;
        if (place(owner[c], tried)) {
          owner[c] = step;
          return true;
        }
      }
      return false;
    };
    std::vector<int> missing;
    for (int s = 1; s <= challenge.StepCount(); ++s) {
      std::vector<bool> tried(cards.size(), false);
      if (!place(s, tried)) missing.push_back(s);
    }
    std::vector<Card*> used;
    for (std::size_t c = 0; c < cards.size(); ++c)
      if (owner[c] != 0) used.push_back(cards[c]);
    return std::pair(used, missing);
  };
  auto [used, missing] = missingSteps();
  if (missing.empty()) {
    Log::Info("[CH] Cards needed in challenge are on table!!");
    return;
  }
  std::string list;
  for (int s : missing) list += (list.empty() ? "" : " | ") + std::to_string(s);
  Log::Info("[CH] First check: Challenge cards missing on table!!! Step missing: " + list);

  // Away cards for the missing steps; a step that a fresh deck cannot satisfy is given up.
  std::vector<Card*> picked;
  for (int sweep = 0; !missing.empty() && sweep < 2; ++sweep) {
    // Walked backwards, since a served step is erased and the indices still to come must stay
    // valid.
    for (int i = static_cast<int>(missing.size()) - 1; i >= 0; --i) {
      for (Card* c : awayCards.Cards()) {
        if (c->Rank() == ERank::None || !challenge.ValidateCardForStep(*c, missing[static_cast<std::size_t>(i)]) ||
            std::find(picked.begin(), picked.end(), c) != picked.end())
          continue;
        picked.push_back(c);
        missing.erase(missing.begin() + i);
        break;
      }
    }
    if (!missing.empty()) GenerateFullDeck();
  }
  std::vector<Card*> eligible;
  for (Card* c : tableCards.Cards())
    if (std::find(used.begin(), used.end(), c) == used.end() && !c->IsStandaloneObstacle() && !c->HasPowerup())
      eligible.push_back(c);
  std::size_t swaps = std::min(picked.size(), eligible.size());
  for (std::size_t i = 0; i < swaps; ++i) {
    auto k = static_cast<std::size_t>(random->Range(0, static_cast<int>(eligible.size()) - 1));
    Card* table = eligible[k];
    eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(k));
    Card* away = picked[i];
    auto suit = table->Suit();
    auto rank = table->Rank();
    // Only suit and rank change places: the table card keeps its position and obstacle, and the
    // old face goes to the away pile instead of being lost.
    table->SetSuitAndRank(away->Suit(), away->Rank());
    away->SetSuitAndRank(suit, rank);
  }
  if (missingSteps().second.empty())
    Log::Info("[CH] Second check: Fixed! Cards needed in challenge are on table!!");
  else
    Log::Warning("[CH] Second check: Still challenge cards missing on table!!");
}

// Appends the card, so it lies over those already there. Covering comes last because the overlap
// test needs the final position and angle. The drawing order is left to the caller.
Card* LevelBase::AddCardToTable(Card* card, float x, float y, float angle) {
  if (!card) return nullptr;
  tableCards.Add(*card);
  card->Reset();
  card->SetPosition(x, y, tableCards.Count());
  card->object().transform().SetLocalEulerAngles({0, 0, angle});
  card->SetRest(card->RestPosition(), angle);
  card->SetState(CardBase::EState::Table);
  card->object().SetActive(true);
  CoverCardsUnder(*card);
  return card;
}

std::vector<Card*> LevelBase::CardsUnder(Card& card) const {
  std::vector<Card*> under;
  bool inPile = tableCards.Contains(&card);
  for (Card* other : tableCards.Cards()) {
    if (other == &card) break;
    // For a card that has left the pile the break above never comes, so drawing order decides:
    // with order 6 gone, cards of 2 and 4 are tested and one of 8 is passed over.
    if (!inPile && other->SortingOrder() >= card.SortingOrder()) continue;
    if (Card::ShapesOverlap(*other, card)) under.push_back(other);
  }
  return under;
}

void LevelBase::CoverCardsUnder(Card& card) {
  for (Card* other : CardsUnder(card)) {
    other->Cover(false);
    card.hasCardsUnder = true;
  }
}

void LevelBase::RevealCardsUnder(Card& card) {
  for (Card* other : CardsUnder(card)) other->Reveal(false);
}

void LevelBase::DecreaseCoveredCounterForCardsUnder(Card& card) {
  for (Card* other : CardsUnder(card)) other->DecreaseCoveredCounter();
}

void LevelBase::RefreshCardsOverlaps() {
  // Counted afresh without showing anything in between, so that no covered card is revealed for an
  // instant (a covered spawner would spawn).
  std::vector<int> counts(tableCards.Cards().size(), 0);
  auto& cards = tableCards.Cards();
  // Each pair is tested once, with j the upper card. Three cards that all overlap get the counts
  // 2, 1 and 0, and only the last is revealed.
  for (std::size_t i = 0; i < cards.size(); ++i)
    for (std::size_t j = i + 1; j < cards.size(); ++j)
      if (Card::ShapesOverlap(*cards[i], *cards[j])) {
        ++counts[i];
        cards[j]->hasCardsUnder = true;
      }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    Card& c = *cards[i];
    if (counts[i] == 0) {
      c.ForceReveal(true);
    } else {
      while (c.Covered() > counts[i]) c.DecreaseCoveredCounter();
      while (c.Covered() < counts[i]) c.Cover(false);
    }
  }
}

// The card may have come back to the middle of the pile, so both sides are checked. It must
// already be in the pile with its overlaps not yet counted, because counters are only added to.
void LevelBase::CheckOverlapsAndCover(Card& card) {
  auto& cards = tableCards.Cards();
  bool after = false;
  for (Card* other : cards) {
    if (other == &card) {
      after = true;
      continue;
    }
    if (!Card::ShapesOverlap(*other, card)) continue;
    if (after)
      card.Cover(false);
    else
      other->Cover(false);
  }
}

// Works on copies of the counters, so the real covering stays as it is. For A under B under C, C
// keeps depth 0, B gets 1 when C is peeled, and A gets 2 when B goes in the next pass.
bool LevelBase::CalculateCardsCoveredDepth() {
  constexpr int kMaxPasses = 10000;
  struct Entry {
    Card* card;
    int covered;
  };
  std::vector<Entry> entries;
  for (Card* c : tableCards.Cards()) {
    entries.push_back({c, c->Covered()});
    c->coveredDepth = 0;
  }
  for (int pass = 0; !entries.empty(); ++pass) {
    // A pass that peels nothing leaves the entries unchanged, and later ones would do the same;
    // the limit ends that, with the depths only partly worked out.
    if (pass >= kMaxPasses) {
      Log::Error("Infinity loop in CalculateCardsCoveredDepth()");
      return false;
    }
    std::vector<bool> remove(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      remove[i] = entries[i].covered == 0 || (entries[i].card->HasLock() && entries[i].covered == 1);
    // From the top of the pile down: erasing entry i leaves the lower indices valid, and only
    // cards before i can lie under it.
    for (std::size_t i = entries.size(); i-- > 0;) {
      if (!remove[i]) continue;
      Card& peeled = *entries[i].card;
      for (std::size_t k = i; k-- > 0;) {
        if (!Card::ShapesOverlap(*entries[k].card, peeled)) continue;
        entries[k].covered = std::max(0, entries[k].covered - 1);
        entries[k].card->coveredDepth = peeled.coveredDepth + 1;
      }
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      remove.erase(remove.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return true;
}

// Needs the depths of CalculateCardsCoveredDepth. The visited list is not emptied here, so it must
// be empty when a new search begins, or cards left in it are passed over.
bool LevelBase::IsKeyUnderCard(Card& card, bool firstCall) {
  if (firstCall && card.isKeyUnderCalculated) return card.keyUnder;
  bool found = false;
  auto& visited = cardsUsedInStandaloneKeySearch;
  for (Card* other : tableCards.Cards()) {
    if (other == &card || !other->IsCovered() || other->coveredDepth <= card.coveredDepth) continue;
    if (std::find(visited.begin(), visited.end(), other) != visited.end()) continue;
    if (!Card::ShapesOverlap(*other, card)) continue;
    visited.push_back(other);
    if (other->HasKey() || IsKeyUnderCard(*other, false)) {
      found = true;
      break;
    }
  }
  // An inner call's answer is not kept: it leaves out cards already visited on other branches, so
  // it may be no for a card that does have a key under it.
  if (firstCall) {
    card.keyUnder = found;
    card.isKeyUnderCalculated = true;
  }
  return found;
}

Card& LevelBase::AddRandomCardToTable(float x, float y, float angle) {
  Card& card = PullNewRandomCard();
  AddCardToTable(&card, x, y, angle);
  card.SetSortingOrder(kSortingOrderSpacing * cardsDealtToTheTable);
  ++cardsDealtToTheTable;
  return card;
}

void LevelBase::ReturnToAwayCards(Card& card) {
  awayCards.Add(card);
  // Done while the card is still in the pile, so that CardsUnder goes by pile position and not by
  // drawing order.
  RevealCardsUnder(card);
  tableCards.TryRemove(&card);
  card.SetState(CardBase::EState::Away);
}

void LevelBase::MoveCardBefore(Card& beforeThisCard, Card& card) {
  tableCards.TryRemove(&card);
  // Looked up after the removal, which may have shifted it: moving A before D in A B C D finds D
  // at 2 and gives B C A D.
  int index = tableCards.IndexOf(&beforeThisCard);
  if (index >= 0) tableCards.Insert(card, index);
}

void LevelBase::RefreshTableCardsSortingOrder() {
  auto& cards = tableCards.Cards();
  for (std::size_t i = 0; i < cards.size(); ++i) cards[i]->SetZOrder(static_cast<int>(i));
}

// Only drops pointers to the card: it is not destroyed here, and cards it covered are not
// revealed.
void LevelBase::ForgetCard(Card& card) {
  tableCards.TryRemove(&card);
  awayCards.TryRemove(&card);
  std::erase(allCards, &card);
}

}  // namespace ambrel
