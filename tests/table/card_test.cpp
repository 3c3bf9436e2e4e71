/*
 * Builds single cards with Make and checks their rules one at a time: matching, covers, obstacles,
 * overlap, coins, detached pieces and the flight of a shuffle, with one test for the order of a
 * pile. Results that need no time are read right after the call; a turn or a flight is read after
 * game.Wait has let the engine's frames run. Every card lives in the active scene of the fixture's
 * game, so each test starts with none of another test's cards.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "support/test_game.h"
#include "table/card.h"
#include "table/card_holder.h"

namespace ambrel {
namespace {

using R = CardBase::ERank;
using S = CardBase::ESuit;

class CardTest : public GameTest {
 protected:
  // The place goes in as the resting place, with z at 0. A test that also needs the object itself
  // to stand somewhere sets its transform too, as the shuffle test does.
  Card& Make(R rank, S suit = S::Hearts, glm::vec2 at = {0, 0}, float angle = 0) {
    Card& card = CreateObject("card").Add<Card>();
    card.SetSuitAndRank(suit, rank);
    card.SetRest({at, 0}, angle);
    return card;
  }
};

// The corner is one step wide: an ace goes with a two and with a king, but a queen does not reach
// the ace. Equal ranks do not match, jokers aside, and a card without rank does not match a two.
TEST_F(CardTest, MatchesNeighbouringRanksAroundTheCorner) {
  struct Case {
    R a, b;
    bool match;
  } cases[] = {{R::Ace, R::Two, true},     {R::Ace, R::King, true},   {R::King, R::Queen, true},
               {R::Queen, R::Ace, false},  {R::Five, R::Five, false}, {R::Joker, R::None, true},
               {R::Joker, R::Joker, true}, {R::None, R::Two, false}};
  for (auto& c : cases) {
    EXPECT_EQ(Make(c.a).IsValidMatchFor(&Make(c.b)), c.match) << int(c.a) << " on " << int(c.b);
  }
  // The static rank check refuses a joker on a queen, although the table above lets jokers match
  // through IsValidMatchFor.
  EXPECT_FALSE(Card::IsRankValidSequence(R::Joker, R::Queen));
  EXPECT_FALSE(Make(R::Two).IsValidMatchFor(nullptr));
}

TEST_F(CardTest, CoverAndSpreadingLockForbidEveryMatch) {
  Card& joker = Make(R::Joker, S::Wildcard);
  Card& covered = Make(R::Two);
  covered.Cover(false);
  EXPECT_FALSE(joker.IsValidMatchFor(&covered));
  // This card was never covered, so the lock alone must refuse the match and make the card
  // unplayable.
  Card& burning = Make(R::Two);
  burning.AddObstacle(CardBase::EObstacle::SpreadingLock, 1);
  EXPECT_FALSE(joker.IsValidMatchFor(&burning));
  EXPECT_FALSE(burning.IsPlayable());
}

// Three covers need three reveals: the count goes 3, 2, 1, 0, and the turn begins only with the
// step to 0.
TEST_F(CardTest, OnlyTheLastCoverTurnsTheCardAndCountsNeverGoNegative) {
  Card& card = Make(R::Seven);
  for (int i = 0; i < 3; ++i) card.Cover(false);
  EXPECT_FALSE(card.IsFrontVisible());
  card.Reveal(false);
  EXPECT_EQ(card.Covered(), 2);
  EXPECT_FALSE(card.IsRevealing());
  card.Reveal(false);
  card.Reveal(false);
  EXPECT_TRUE(card.IsRevealing());
  // The turn starts at once but takes time, so the front is checked only after 0.4 s.
  game.Wait(0.4f);
  EXPECT_TRUE(card.IsFrontVisible());
  // The count is already 0 here and must stay there.
  card.DecreaseCoveredCounter();
  EXPECT_EQ(card.Covered(), 0);
}

TEST_F(CardTest, ACardCoveredAgainDuringItsTurnEndsFaceDown) {
  Card& card = Make(R::Seven);
  card.Cover(false);
  card.Reveal(false);
  // A turn is over within 0.4 s, so the new cover at 0.1 s is meant to fall inside it. The later
  // wait of 0.5 s would let a turn that was not called off reach the front.
  game.Wait(0.1f);
  card.Cover(false);
  game.Wait(0.5f);
  EXPECT_FALSE(card.IsFrontVisible());
  EXPECT_FALSE(card.IsRevealing());
}

TEST_F(CardTest, KeyCardsAndSpreadingLocksStayFaceDownWhenUncovered) {
  for (auto kind : {CardBase::EObstacle::SpreadingLock, CardBase::EObstacle::SingleKey}) {
    Card& card = Make(R::Seven);
    card.Cover(false);
    card.AddObstacle(kind, 1);
    card.Reveal(false);
    // The same wait shows the front of a plain card, so a face still hidden here is due to the
    // obstacle and not to an unfinished turn.
    game.Wait(0.4f);
    EXPECT_FALSE(card.IsFrontVisible());
  }
}

// The obstacle kind sets the direction: the lock counts up, so king is followed by ace, and the
// reverse one counts down, so ace is followed by king.
TEST_F(CardTest, CyclingRanksWrapBetweenKingAndAce) {
  Card& up = Make(R::King);
  up.AddObstacle(CardBase::EObstacle::CyclingLock, 0);
  EXPECT_EQ(up.NextRankForCyclingObstacle(), R::Ace);
  EXPECT_EQ(up.PreviousRankForCyclingObstacle(), R::Queen);
  Card& down = Make(R::Ace);
  down.AddObstacle(CardBase::EObstacle::CyclingReverse, 0);
  EXPECT_EQ(down.NextRankForCyclingObstacle(), R::King);
}

// The cards are 1.36 wide and 2.06 high, and places are their centres. Upright neighbours touch at
// exactly 1.36, which counts as overlap, and 1.37 is clear. With one card turned by 90 degrees the
// limit is 1.03 + 0.68 = 1.71, hence the cases 1.70 and 1.72.
TEST_F(CardTest, ShapesOverlapWhenTheyTouch) {
  struct Case {
    float x1, y1, a1, x2, y2, a2;
    bool overlap;
  } cases[] = {
      {0, 0, 0, 1.36f, 0, 0, true},      {0, 0, 0, 1.37f, 0, 0, false}, {0, 0, 0, 0, 2.06f, 0, true},
      {0, 0, 0, 0, 2.07f, 0, false},     {0, 0, 30, 0, 0, 75, true},    {0, 0, 90, 1.70f, 0, 0, true},
      {0, 0, 90, 1.72f, 0, 0, false},    {0, 0, 45, 1.5f, 0, 0, true},  {0, 0, 45, 2.5f, 0, 0, false},
      {1, 1, 10, 1.9f, 2.7f, 350, true}, {-2, 0, 180, 2, 0, 0, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(Card::ShapesOverlapInternal(c.x1, c.y1, 1.36f, 2.06f, c.a1, c.x2, c.y2, 1.36f, 2.06f, c.a2), c.overlap)
        << c.x1 << "," << c.y1 << "@" << c.a1 << " vs " << c.x2 << "," << c.y2 << "@" << c.a2;
}

TEST_F(CardTest, OverlapReadsTheRestingPlaceNotAShake) {
  Card& low = Make(R::Two, S::Hearts, {0, 0});
  Card& high = Make(R::Three, S::Hearts, {1.38f, 0}, 0);
  EXPECT_FALSE(Card::ShapesOverlap(low, high));
  // The places are 1.38 apart, just over a width of 1.36. A tilt of 6 degrees widens half a card
  // from 0.68 to about 0.78, so a check of the drawn pose would find an overlap below 1.46.
  high.object().transform().SetLocalEulerAngles({0, 0, 6});  // the pose of a big shake
  EXPECT_FALSE(Card::ShapesOverlap(low, high));
}

TEST_F(CardTest, CoinsLieOnTheFaceUnlessALockHoldsTheCard) {
  Card& card = Make(R::Seven);
  CreateObject("coins", &card.object());
  // The result of Find is used without a null check, so the child must exist before the first
  // call. It is looked up anew each time and must be found while inactive too.
  auto coinsShown = [&] { return card.object().Find("coins")->ActiveSelf(); };
  card.ActivateCoins(5);
  EXPECT_TRUE(coinsShown());
  card.AddObstacle(CardBase::EObstacle::SingleLocks, 0);
  EXPECT_FALSE(coinsShown());
  card.RemoveObstacle(false, 0);
  EXPECT_TRUE(coinsShown());
  // A freeze lock leaves the coins in view, unlike the single lock before it; a cover hides them
  // whatever the obstacle.
  card.AddObstacle(CardBase::EObstacle::FreezeLock, 1);
  EXPECT_TRUE(coinsShown());
  card.Cover(false);
  EXPECT_FALSE(coinsShown());
}

// A lock falling off or a power-up being collected plays out over the card it leaves.
TEST_F(CardTest, WhatLeavesACardIsDrawnOverIt) {
  Card& card = Make(R::Seven);
  card.SetSortingOrder(40);
  card.AddObstacle(CardBase::EObstacle::MultiLocks, 0);
  Object* lock = card.DetachObstacle();
  ASSERT_NE(lock, nullptr);
  for (auto* r : lock->GetAllInChildren<Renderable>()) EXPECT_GT(r->order, 40);
  Card& supply = Make(R::None, S::None);
  supply.SetSortingOrder(12);
  supply.AddPowerup(CardBase::EPowerup::Deck, 3);
  Object* powerup = supply.DetachPowerup();
  ASSERT_NE(powerup, nullptr);
  EXPECT_EQ(powerup->Find("counter")->Get<TextRenderer>()->text, "3");  // the cards it brings
  for (auto* r : powerup->GetAllInChildren<Renderable>()) EXPECT_GT(r->order, 12);
  // The first detach took the power-up off the card, so a second one finds nothing.
  EXPECT_EQ(supply.DetachPowerup(), nullptr);
}

// Further right, longer: 0.8 s times 0.5 at the left edge up to 2 at the right one.
TEST_F(CardTest, AShuffledCardTumblesOffTheLeftEdgeAndHides) {
  Card& right = Make(R::Seven, S::Hearts, {9.6f, 0});
  right.object().transform().SetWorldPosition({9.6f, 0, 0});
  Card& left = Make(R::Eight, S::Hearts, {-9.6f, 0});
  left.object().transform().SetWorldPosition({-9.6f, 0, 0});
  right.ShuffleAway(0, 3);
  left.ShuffleAway(0.2f, -3);
  // The right card is now in flight for 0.15 s of its 1.6 s, while the left one still waits out
  // its delay.
  game.Wait(0.15f);
  EXPECT_LT(right.object().transform().LocalScale().x, 1);  // edge-on as it turns over
  EXPECT_FALSE(right.IsReadyForInput());
  EXPECT_EQ(right.State(), CardBase::EState::Shuffle);
  // At 0.65 s the left card is done, since 0.2 + 0.4 = 0.6, but the right one is not.
  game.Wait(0.5f);
  EXPECT_FALSE(left.object().ActiveSelf());  // waited 0.2 s, flew 0.4 s
  EXPECT_TRUE(right.object().ActiveSelf());
  game.Wait(1);
  EXPECT_FALSE(right.object().ActiveSelf());
  EXPECT_TRUE(right.IsReadyForInput());
  // The flight ends 0.96 beyond the left edge at -9.6, at the height given to ShuffleAway.
  EXPECT_NEAR(right.object().transform().WorldPosition().x, -10.56f, 1e-4f);
  EXPECT_NEAR(right.object().transform().WorldPosition().y, 3, 1e-4f);
  EXPECT_FLOAT_EQ(right.object().transform().LocalScale().x, 1);
}

TEST_F(CardTest, HolderPilesKeepTheirOrder) {
  CardHolder pile;
  int changes = 0;
  auto sub = pile.OnQuantityChange.Subscribe([&] { ++changes; });
  Card& a = Make(R::Five, S::Clubs);
  Card& b = Make(R::Five, S::Clubs);
  Card& c = Make(R::Six, S::Clubs);
  // Add answers with the card that was on top before, or null for an empty pile.
  EXPECT_EQ(pile.Add(a), nullptr);
  EXPECT_EQ(pile.Add(b), &a);
  pile.Add(c);
  // Two cards fit, and the one added first is taken.
  EXPECT_EQ(pile.PopSpecific(S::Clubs, R::Five), &a);
  EXPECT_EQ(pile.PopSpecific(S::Spades, R::Five), nullptr);
  b.SetSortingOrder(5);
  c.SetSortingOrder(1);
  // Sorting puts the lowest order at the bottom: c with 1 goes below b with 5, though b was added
  // earlier.
  pile.Sort();
  EXPECT_EQ(pile.BottomCard(), &c);
  int before = changes;
  // Clearing the pile raises no quantity event.
  pile.Clear();
  EXPECT_EQ(changes, before);
}

}  // namespace
}  // namespace ambrel
