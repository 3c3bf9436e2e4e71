/*
 * A shuffle runs in two halves with a timer between them. Shuffle first records the table (its
 * slots with their locks and blocked marks, its keys and its card count), and only then takes the
 * cards off their piles and sends them away. Update, which the controller calls while the state is
 * Shuffling, counts the delay down to FinishShuffle. That deals the gathered cards from the
 * record, lets PlaceKeys return the keys, and sets the state back to Ready. The record has to last
 * between the halves, because by then the old table can no longer be read.
 */
#include "table/shuffler.h"

#include <cmath>
#include <limits>

#include "app/dashboard_controller.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

using CS = CardBase::EState;

namespace {

// Each card waits a random time of up to kMaxDelay and heads for a random height within
// kAwayHeight either way, so the cards do not leave as one block. kShufflingDelay must stay long
// enough for the last card to get away.
constexpr float kMaxDelay = 0.7f, kAwayHeight = 7.2f;

// The tolerance scales with the larger value: around 5.0, two values may differ by about 0.000005.
// A card that has really moved does not pass.
bool Near(float a, float b) {
  float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) <= tolerance;
}

}  // namespace

// Angles are compared round the circle: 359.5 against 0 is brought to -0.5 and matches. A card
// away from its dealt place gives null, so callers must test the result. The pointer leads into
// slots and holds only until that vector changes.
Shuffler::ShufflePosition* Shuffler::FindShufflePosition(std::vector<ShufflePosition>& slots, const Card& card) const {
  auto rest = card.RestPosition();
  for (auto& slot : slots) {
    float d = std::fmod(card.RestAngle() - slot.angle, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    if (Near(rest.x, slot.x) && Near(rest.y, slot.y) && std::abs(d) < 1) return &slot;
  }
  return nullptr;
}

bool Shuffler::Shuffle(bool ignoreStats) {
  if (!ignoreStats && level.host().ShufflesHeld() <= 0) return false;
  const LayoutData* layout = level.base.Layout();
  if (!layout) return false;
  std::vector<ShufflePosition> slots;
  for (auto& slot : layout->cards) {
    // The slot as dealt: a turned face was set upright.
    float angle = CardBase::IsStandaloneObstacleType(slot.obstacle) ? static_cast<float>(slot.angle)
                                                                    : LevelBase::NormalizedAngle(slot.angle);
    // Layout coordinates are hundredths of a table unit, so an x of 250 becomes 2.5.
    slots.push_back({static_cast<float>(slot.x) / 100, static_cast<float>(slot.y) / 100, angle});
  }
  std::vector<ShuffleKey> keys;
  int tableCount = 0;
  std::vector<Card*> gathered;
  auto& cards = level.base.tableCards.Cards();
  // This pass must come before the gathering, since cover counts, overlaps and the pile's order
  // are read from the table as it still lies.
  for (Card* c : level.base.allCards) {
    if (c->State() != CS::Table) continue;
    ++tableCount;
    if (c->HasLock())
      if (auto* slot = FindShufflePosition(slots, *c)) slot->lockType = c->ObstacleType();
    if (c->HasKey()) keys.push_back({c->ObstacleType(), c->Covered()});
    // Cards before c in the pile lie beneath it, so the walk stops at c itself; a slot gets marked
    // when a later card overlaps the one lying there.
    for (Card* under : cards) {
      if (under == c) break;
      if (Card::ShapesOverlap(*under, *c))
        if (auto* slot = FindShufflePosition(slots, *under)) slot->isBlocked = true;
    }
  }
  // RefreshDeckRestoreButton reads this flag, since the state is not Shuffling yet while the deck
  // is being emptied.
  gathering = true;
  for (Card* c : std::vector<Card*>(level.base.allCards)) {
    if (c->State() == CS::Shuffle || c->State() == CS::Away) continue;
    c->CancelAnimations(true);
    c->object().transform().SetLocalScale(glm::vec3(1));
    level.base.tableCards.TryRemove(c);
    level.table.waste.TryRemove(c);
    level.table.deck.TryRemove(c);
    gathered.push_back(c);
  }
  gathering = false;
  if (gathered.empty()) return false;
  Log::Info("Shuffle: initiated");
  for (Card* c : gathered) {
    shuffledCards.Add(*c);
    Random& random = level.base.Rand();
    float toY = random.Range(-kAwayHeight, kAwayHeight);
    c->ShuffleAway(random.Range(0.0f, kMaxDelay), toY);
  }
  // The recorded moves belong to the table just taken up, so they cannot be stepped back through
  // after the new deal.
  level.undo.ClearUndo();
  if (DashboardController* groups = level.Groups()) groups->HideUIComponents({"$down_deck_restore"});
  level.judge.HideNoMoreMoves(false);
  if (!ignoreStats) {
    level.host().SpendShuffle();
    ++level.summary.shufflesUsed;
  }
  level.host().PlaySound("shuffle");
  shuffleTableCount = tableCount;
  shufflingDelay = kShufflingDelay;
  shufflePositions = std::move(slots);
  shuffleKeys = std::move(keys);
  level.SetState(ELevelState::Shuffling);
  return true;
}

void Shuffler::Update(float dt) {
  shufflingDelay -= dt;
  if (shufflingDelay <= 0) FinishShuffle();
}

// The record is cleared only after the deal, which reads it to its end. The intro is started
// before the state turns Ready; the controller's Update then brings the cards in during play.
void Shuffler::FinishShuffle() {
  Log::Info("Shuffle: redistributing cards, attempt #0");
  DistributeShuffledCards();
  level.judge.CheckLevelResult();
  shufflePositions.clear();
  shuffleKeys.clear();
  level.start.StartIntro();
  level.table.ResetStreak();
  level.SetState(ELevelState::Ready);
  Log::Info("Shuffle: completed");
}

// Power-up cards go back on the table and bare key cards leave the game; magnets and snowmen go to
// the deck; the other slots get ranked cards, new random ones when too few were gathered.
void Shuffler::DistributeShuffledCards() {
  Random& random = level.base.Rand();
  auto& slots = shufflePositions;
  // Drops slots until one is left for each card that lay on the table: 30 slots and 22 cards mean
  // 8 drops. Locked and blocked slots are kept, so the loop may end early with more slots than
  // cards.
  for (int n = static_cast<int>(slots.size()) - shuffleTableCount; n > 0 && !slots.empty(); --n) {
    std::vector<int> free;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
      if (slots[static_cast<std::size_t>(i)].lockType == CardBase::EObstacle::None &&
          !slots[static_cast<std::size_t>(i)].isBlocked)
        free.push_back(i);
    if (free.empty()) break;
    // Erasing keeps the order of the remaining slots, which the sorting order below depends on.
    slots.erase(slots.begin() + free[static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size()) - 1))]);
  }
  std::vector<Card*> powerups, ranked, deckOnly;
  for (Card* c : shuffledCards.Cards()) {
    // Obstacles come off before the sorting, as locks and keys are already on record. A card left
    // without a rank had nothing but its obstacle and vanishes.
    c->RemoveObstacle(false, 0);
    if (c->HasPowerup())
      powerups.push_back(c);
    else if (c->isMagnetCard || c->isSnowmanCard || c->Rank() == CardBase::ERank::Joker)
      deckOnly.push_back(c);
    else if (c->Rank() == CardBase::ERank::None)
      level.access.Vanish(*c, 0);
    else
      ranked.push_back(c);
  }
  shuffledCards.Clear();
  level.base.ResetTopSortingOrder();
  std::size_t tableSlots = std::min(slots.size(), static_cast<std::size_t>(shuffleTableCount));
  // Power-up cards take their places first, even if there are more of them than tableSlots; what
  // finds no slot below goes to the deck.
  std::vector<Card*> onTable = powerups;
  while (onTable.size() < tableSlots) {
    if (ranked.empty()) {
      onTable.push_back(&level.base.PullNewRandomCard());
      continue;
    }
    auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(ranked.size()) - 1));
    onTable.push_back(ranked[k]);
    ranked.erase(ranked.begin() + static_cast<std::ptrdiff_t>(k));
  }
  for (std::size_t i = 0; i < onTable.size(); ++i) {
    // Picks from the places not yet dealt: with 5 cards and i at 2, k stays within 2 to 4.
    auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(onTable.size() - i) - 1)) + i;
    std::swap(onTable[i], onTable[k]);
    Card& card = *onTable[i];
    if (i >= slots.size()) {
      ranked.push_back(&card);
      continue;
    }
    auto& slot = slots[i];
    level.base.AddCardToTable(&card, slot.x, slot.y, slot.angle);
    // A later slot lies higher, in steps of two: slot 3 gets order 6.
    card.SetSortingOrder(2 * static_cast<int>(i));
    if (slot.lockType != CardBase::EObstacle::None) card.AddObstacle(slot.lockType, 0);
    card.wasBlockedBeforeShuffle = slot.isBlocked;
  }
  for (Card* c : deckOnly) ranked.push_back(c);
  while (!ranked.empty()) {
    auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(ranked.size()) - 1));
    Card& card = *ranked[k];
    ranked.erase(ranked.begin() + static_cast<std::ptrdiff_t>(k));
    card.Reset();
    level.table.AddCardToDeckHolder(card, -1);
    if (card.Rank() == CardBase::ERank::Joker) card.Reveal(true);
  }
  // Keys come last because they are placed by how deeply the newly dealt cards are covered.
  PlaceKeys();
}

void Shuffler::PlaceKeys() {
  Random& random = level.base.Rand();
  // The candidates are gathered afresh for each key, so a card that has just taken one is passed
  // over. For a key once covered by 1 card, cards covered by 0 or 1 are good and one covered by 2
  // is only a fallback.
  for (auto& key : shuffleKeys) {
    std::vector<Card*> good, fallback;
    for (Card* c : level.base.tableCards.Cards()) {
      if (c->HasKey() || c->HasLock() || c->HasPowerup() || c->wasBlockedBeforeShuffle) continue;
      (c->Covered() <= key.covered ? good : fallback).push_back(c);
    }
    Log::Info("Shuffle: looking to place key {} that was covered by {}. Found {} candidates.",
              CardBase::ObstacleNameFor(key.keyType), key.covered, good.size());
    auto& from = good.empty() ? fallback : good;
    if (good.empty()) Log::Info("Shuffle: FAILSAFE! no good candidates found, picking anything that looks tolerable.");
    // With no candidate of either kind, this key is not placed again.
    if (from.empty()) continue;
    Card& card = *from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size()) - 1))];
    card.AddObstacle(key.keyType, 0);
    if (card.IsStandaloneObstacle()) card.SwitchToBack();
  }
}

}  // namespace ambrel
