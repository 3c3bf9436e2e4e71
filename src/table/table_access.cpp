/*
 * Passes the requests of effects on to the parts of a running level: its piles, card rules,
 * obstacles, judge and screen. It holds nothing but a reference to the controller, so it must not
 * outlive the level, and copies of it act on the same level. Some methods bundle several steps
 * whose order matters, such as putting a joker into the deck or taking a card out of play.
 */
#include "table/table_access.h"

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

// The piles are handed out by reference. A caller that changes one directly must see to slots,
// shadows and cover counts itself, which AddToDeck, AddToWaste and TakeOffTable otherwise do.
CardHolder& TableAccess::TablePile() const { return level.base.tableCards; }
CardHolder& TableAccess::Deck() const { return level.table.deck; }
CardHolder& TableAccess::Waste() const { return level.table.waste; }
Card* TableAccess::DeckTop() const { return level.table.DeckTopCard(); }
Card* TableAccess::WasteTop() const { return level.table.WasteTopCard(); }
const std::vector<Card*>& TableAccess::AllCards() const { return level.base.allCards; }
glm::vec3 TableAccess::WastePosition() const { return level.table.WastePosition(); }
const LayoutData* TableAccess::Layout() const { return level.base.Layout(); }

glm::vec3 TableAccess::DeckSlot(const Card* card) const {
  // The test is needed because DeckCardPosition would give a card outside the deck the bottom
  // slot.
  if (!card || !level.table.deck.Contains(card)) return level.table.deckAnchor;
  return level.table.DeckCardPosition(*card);
}

void TableAccess::AddToDeck(Card& card, int index) const { level.table.AddCardToDeckHolder(card, index); }

// Holds only for the deck as it is now, so use the index before the deck changes. An empty deck
// gives -1, which AddToDeck takes as the top.
int TableAccess::RandomDeckIndex() const {
  auto& deck = level.table.deck;
  return deck.Empty() ? -1 : level.base.Rand().Range(0, deck.Count() - 1);
}

void TableAccess::AddToWaste(Card& card) const { level.table.AddCardToWasteHolder(card); }

void TableAccess::AddToWasteBottom(Card& card) const {
  // Index 0 is the bottom; in an empty waste pile the card becomes the top as well.
  level.table.waste.Insert(card, 0);
  level.table.CheckCardsShadows(0, true);
}

void TableAccess::EnableHints() const { level.hintBoosterEnabled = true; }

Card& TableAccess::FlyRandomCardToDeck(glm::vec3 origin) const { return level.table.FlyRandomCardToDeckHolder(origin); }

Card& TableAccess::MakeCard(const std::string& name) const {
  Card& card = level.base.CreateSpecialCard();
  card.object().SetName(name);
  return card;
}

Card& TableAccess::PullNewRandomCard() const { return level.base.PullNewRandomCard(); }

Card& TableAccess::CreateJokerCard() const {
  Card& card = MakeCard("joker");
  card.SetSuitAndRank(CardBase::ESuit::Wildcard, CardBase::ERank::Joker);
  AddToDeck(card, RandomDeckIndex());
  // Must follow AddToDeck, which covers the card.
  card.Reveal(true);
  return card;
}

// The card must already be in the deck: its target is its slot there, and AddToDeck would reset
// the tilt set here.
void TableAccess::FlyToDeckFrom(Card& card, glm::vec3 start, std::function<void()> almostDone, float slowdown) const {
  constexpr float kStartScale = 0.3f, kStartTilt = -25;
  Transform& t = card.object().transform();
  t.SetWorldPosition(start);
  t.SetLocalScale(glm::vec3(kStartScale));
  t.SetLocalEulerAngles({0, 0, kStartTilt});
  Ref<Card> ref = card;
  Table& table = level.table;
  // The slot is worked out when the flight asks for it, so it follows a deck that grows or shrinks
  // meanwhile. If the card is gone, the deck's anchor stands in.
  card.FlyToDeck([&table, ref] { return ref ? table.DeckCardPosition(*ref) : table.deckAnchor; },
                 [&table, done = std::move(almostDone)] {
                   if (done) done();
                   // Comes after almostDone, so that cards it adds to or takes from the deck are
                   // lined up too.
                   table.AlignCardsInDeck();
                 },
                 slowdown);
}

void TableAccess::AddToTable(Card& card, float x, float y, float angle) const {
  level.base.AddCardToTable(&card, x, y, angle);
  level.base.CountDealtCard();
}

// Stops at the first pile that held the card. Cover counts and deck slots are not updated here;
// TakeOffTable and AlignDeck do that.
bool TableAccess::TakeOutOfPiles(Card& card) const {
  return level.base.tableCards.TryRemove(&card) || level.table.waste.TryRemove(&card) ||
         level.table.deck.TryRemove(&card);
}

// The card lives on until the delay is over, so it leaves the deck, the waste pile and the level's
// records first, and then loses its host. Nothing closes the gap in the deck; call AlignDeck for
// that.
void TableAccess::Vanish(Card& card, float delay) const {
  level.table.deck.TryRemove(&card);
  level.table.waste.TryRemove(&card);
  level.base.ForgetCard(card);
  card.SetState(CardBase::EState::Away);
  card.SetHost(nullptr);
  Destroy(card.object(), delay);
}
int TableAccess::TopSortingOrder() const { return level.base.TopSortingOrder(); }
void TableAccess::AlignDeck() const { level.table.AlignCardsInDeck(); }
void TableAccess::CheckShadows(float delay, bool showTopCardShadow) const {
  level.table.CheckCardsShadows(delay, showTopCardShadow);
}

bool TableAccess::IsKeyUnderCard(Card& card) const {
  // The search needs fresh depths and an empty set of used cards, or the cards of an earlier
  // search would still count as used.
  level.base.CalculateCardsCoveredDepth();
  level.base.cardsUsedInStandaloneKeySearch.clear();
  return level.base.IsKeyUnderCard(card, true);
}

std::vector<Card*> TableAccess::CardsUnder(Card& card) const { return level.base.CardsUnder(card); }
void TableAccess::RevealCardsUnder(Card& card) const { level.base.RevealCardsUnder(card); }

// Turns nothing up, so that several cards can be taken off before RevealCardsUnder or
// RevealUncoveredCards is called.
void TableAccess::TakeOffTable(Card& card) const {
  level.base.tableCards.TryRemove(&card);
  level.base.DecreaseCoveredCounterForCardsUnder(card);
}

void TableAccess::RevealUncoveredCards() const {
  for (Card* c : level.base.tableCards.Cards())
    if (!c->IsCovered() && !c->IsFrontVisible()) c->Reveal(false);
}

void TableAccess::RemoveObstacleAndCheckLocks(Card& card) const {
  // The card's own obstacle must go first: if it was the last key, the locks left without one are
  // found by the next check.
  level.obstacles.RemoveObstacleFromCard(card, 0);
  level.obstacles.RemoveLocksIfNoKeysRemain();
  level.obstacles.RemoveKeysIfNoLocksRemain();
}

// Returns once the routine is started, so the key's removal may still be under way when the caller
// goes on.
void TableAccess::RemoveKeyObstacle(Card& card) const { level.StartRoutine(level.obstacles.RemoveKeyObstacle(card)); }
void TableAccess::RemoveSpreadingKey(Card& card) const { level.StartRoutine(level.obstacles.RemoveSpreadingKey(card)); }

void TableAccess::NextMoveOfObstacles() const { level.obstacles.HandleObstacleCardsNextMoveAction(); }

void TableAccess::CollectRevealed() const {
  level.obstacles.CollectRevealedPowerups();
  level.obstacles.CollectRevealedStandaloneKeys();
}

ELevelState TableAccess::State() const { return level.State(); }
void TableAccess::SetState(ELevelState state) const { level.SetState(state); }
bool TableAccess::IsEnding() const { return level.table.IsEnding(); }
void TableAccess::Judge() const { level.judge.HandleNoMoreMovesAndLevelEnd(); }
// A reference to the judge's own counter: an effect raises it before it starts and must lower it
// on every way out, or the Blocked verdict stays held back.
int& TableAccess::PendingEffects() const { return level.judge.pendingEffects; }
void TableAccess::ClearUndo() const { level.undo.ClearUndo(); }
Card* TableAccess::Draw() const { return level.moves.SendDeckTopCardToHolder(); }

LevelHost& TableAccess::Host() const { return level.host(); }
Random& TableAccess::Rand() const { return level.base.Rand(); }
LevelSummaryData& TableAccess::Summary() const { return level.summary; }
BonusMeter& TableAccess::Meter() const { return level.bonusMeter; }
// The level keeps ownership, and a challenge that exists but isn't active is reported as null.
Challenge* TableAccess::ActiveChallenge() const { return level.ChallengeActive() ? level.challenge.get() : nullptr; }
bool TableAccess::IsChallengeLevel() const { return level.IsChallengeLevel(); }
// The level's own list and not a copy, so removing an entry takes that booster out of the level's
// queue.
std::vector<EBooster>& TableAccess::ActiveBoosters() const { return level.activeBoosters; }
bool TableAccess::IsAnalyzing() const { return level.isAnalyzing; }
LevelEffects& TableAccess::Effects() const { return level.effects; }
Object& TableAccess::LevelObject() const { return level.object(); }
DashboardController* TableAccess::Groups() const { return level.Groups(); }

std::vector<Object*> TableAccess::GroupObjects() const {
  std::vector<Object*> found;
  // Looks at the scene's root objects only; a "$" object deeper down isn't found, and without a
  // scene the list is empty.
  if (Scene* scene = level.object().GetScene())
    for (int r = 0; r < scene->RootCount(); ++r)
      if (Object& o = scene->Root(r); o.Name().starts_with('$')) found.push_back(&o);
  return found;
}
Object* TableAccess::ScreenObject(std::string_view path) const { return level.ScreenObject(path); }
void TableAccess::StartRoutine(Routine routine) const { level.StartRoutine(std::move(routine)); }

}  // namespace ambrel
