/*
 * Plays small hand-built layouts and checks what a drawn snowman does to the cards on the table.
 * The first two tests draw the snowman through deck clicks and follow its effect in game time. The
 * last two call HandleKickToDeckForSnowman on chosen cards, so a single hit is checked without the
 * throw. In each test the layout must be filled before Play, which builds the level from it.
 */
#include <gtest/gtest.h>

#include "effects_fixture.h"

namespace ambrel::test {
namespace {

using St = ELevelState;
using O = CardBase::EObstacle;

class SnowmanCardTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    host.activeTrophy = "snowman_time";
  }
  // The snowman card goes into the deck under its top, and the deck is drawn down to it.
  Card* DrawSnowman(Card** previous) {
    effects->Snowman().CreateSnowmanCardAndFlyToDeck({6, 3, 0});
    Settle();
    for (int i = 0; i < 4; ++i) {
      // Read before the click, because the click puts the drawn card on top of the waste.
      Card* before = Waste();
      game.Wait(0.5f);
      Card* top = level->table.DeckTopCard();
      if (!top) return nullptr;
      level->CardClicked(*top);
      // Returns without Settle, so the caller still finds the snowman on the waste and can time
      // its effect from here.
      if (top->isSnowmanCard) {
        *previous = before;
        return top;
      }
      Settle();
    }
    return nullptr;
  }
};

TEST_F(SnowmanCardTest, ADrawnSnowmanOpensALockKnocksAPlainCardIntoTheDeckAndHopsAway) {
  layout.cards = {WithObstacle(Slot(-3, 0, "5H"), O::SingleLocks), Slot(3, 0, "9C")};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D"), DeckCard("QS")};
  layout.cardsInDeck = 3;
  Play();
  Card& locked = TableCard(0);
  Card& plain = TableCard(1);
  Card* previous = nullptr;
  Card* snowman = DrawSnowman(&previous);
  ASSERT_NE(snowman, nullptr);
  // The snowman is destroyed during the wait below. The Ref then turns false, while the raw
  // pointer must no longer be followed.
  Ref<Card> gone = *snowman;
  EXPECT_EQ(Waste(), snowman);
  game.Wait(0.1f);
  EXPECT_EQ(level->State(), St::SnowmanEffect);
  EXPECT_TRUE(locked.isTarget);
  EXPECT_TRUE(plain.isTarget);
  // Taken once the snowman has left the deck, so the later comparison shows that the plain card
  // went in beneath this top.
  Card* deckTop = level->table.DeckTopCard();
  level->CardClicked(locked);  // refused while the snowman throws
  game.Wait(2);
  EXPECT_FALSE(gone);
  EXPECT_EQ(Waste(), previous);
  EXPECT_EQ(level->State(), St::Ready);
  ASSERT_EQ(level->base.tableCards.Count(), 1);
  EXPECT_EQ(&TableCard(0), &locked);
  EXPECT_FALSE(locked.HasObstacle());
  EXPECT_TRUE(locked.IsFrontVisible());
  EXPECT_TRUE(level->table.deck.Contains(&plain));
  EXPECT_FALSE(plain.IsFrontVisible());
  EXPECT_EQ(level->table.DeckTopCard(), deckTop);
  EXPECT_FALSE(locked.isTarget || plain.isTarget);
  EXPECT_FALSE(level->undo.IsUndoAvailable());
}

TEST_F(SnowmanCardTest, OneCandidateTakesOneSnowballAndTheCardLeavesAfterOnePointFourSeconds) {
  layout.cards = {Slot(0, 0, "9C")};
  layout.cards[0].powerupType = CardBase::EPowerup::Deck;
  layout.cards.push_back(Slot(4, 0, "5H"));
  layout.cards[0].powerupCount = 1;
  layout.deckCards = {DeckCard("KD"), DeckCard("2D"), DeckCard("QS")};
  layout.cardsInDeck = 3;
  Play();
  Card* previous = nullptr;
  Card* snowman = DrawSnowman(&previous);
  ASSERT_NE(snowman, nullptr);
  Ref<Card> card = *snowman;
  // The two waits bracket the departure: the card is still there at 1.35 s and gone by 1.45 s.
  game.Wait(1.35f);
  EXPECT_TRUE(card);
  game.Wait(0.1f);
  EXPECT_FALSE(card);
  ASSERT_EQ(level->base.tableCards.Count(), 1);  // the power-up card is never a target
  EXPECT_TRUE(TableCard(0).HasPowerup());
}

TEST_F(SnowmanCardTest, ATargetThatLeftTheTableOrIsCoveredNowIsNotHit) {
  // The jack comes later in the list and overlaps the nine half a unit away, so it covers it.
  layout.cards = {Slot(-3, 0, "5H"), Slot(3, 0, "9C"), Slot(3, -0.5f, "JS")};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  Card& gone = TableCard(0);
  Card& covered = TableCard(1);
  ASSERT_TRUE(covered.IsCovered());
  level->base.tableCards.TryRemove(&gone);
  level->table.waste.Add(gone);
  int deck = level->table.deck.Count();
  for (Card* c : {&gone, &covered}) {
    // Marked by hand, as no throw chose these cards. The handler has to clear the mark even when
    // it leaves the card where it is.
    c->isTarget = true;
    effects->Snowman().HandleKickToDeckForSnowman(*c);
    EXPECT_FALSE(c->isTarget);
  }
  EXPECT_EQ(level->table.deck.Count(), deck);
  EXPECT_TRUE(level->table.waste.Contains(&gone));
  EXPECT_TRUE(level->base.tableCards.Contains(&covered));
  EXPECT_TRUE(covered.IsCovered());
}

// The token rides no further: it leaves the card for the panel as the card leaves the table.
TEST_F(SnowmanCardTest, AMultiKeyLosesItsKeyAndThenGoesIntoTheDeckGivingUpItsTokenAndCoins) {
  layout.cards = {WithObstacle(Slot(0, 0, "5H"), O::MultiKey)};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  Card& key = TableCard(0);
  key.ActivateCoins(10);
  Ref<Object> token = CreateObject("token");
  key.StartRoutine(key.AttachToken(token));
  // The routine needs a frame before the token counts as attached.
  game.Step();
  ASSERT_TRUE(key.HasToken());
  effects->Snowman().HandleKickToDeckForSnowman(key);
  EXPECT_FALSE(key.HasObstacle());
  EXPECT_TRUE(level->table.deck.Contains(&key));
  EXPECT_FALSE(key.HasToken()) << "a card in the deck carries no token";
  game.Step();
  // Passes whether the token has been destroyed or merely has another parent.
  EXPECT_FALSE(token && token->Parent() == &key.object());
  EXPECT_EQ(host.flownCoins, 10);
  EXPECT_EQ(level->summary.cardCoins, 10);
}

}  // namespace
}  // namespace ambrel::test
