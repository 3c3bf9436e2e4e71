// How the table shows what the rules did: when cards turn up, which card is drawn over which, shadows,
// the finish offer's slide, and the spreading key's flight.
#include <gtest/gtest.h>

#include "app/dashboard_controller.h"
#include "engine/renderable.h"
#include "table/table_fixture.h"

namespace ambrel::test {
namespace {

using O = CardBase::EObstacle;

TEST_F(TableTest, TheCardsUnderAMatchedTerminatorTurnUpOnceItHasCrumbled) {
  // A later slot covers an earlier one that it overlaps, so the Five, half a unit lower, lies on
  // the Nine.
  layout.cards = {Slot(-4, 0, "9C"), WithObstacle(Slot(-4, -0.5f, "5H"), O::Terminator, 1), Slot(4, 0, "KS")};
  // The deck is drawn last entry first: the intro puts the 6D on the waste, and the 5H fits on it.
  layout.deckCards = {DeckCard("2C"), DeckCard("6D")};
  layout.cardsInDeck = 2;
  Play();
  Card& under = TableCard(0);
  Card& terminator = TableCard(1);
  ASSERT_TRUE(under.IsCovered());
  // Clicked directly, since Tap would settle for 1.5 s and run past the first moment checked, 1.1
  // s after the click. The second wait ends at 1.9 s.
  level->CardClicked(terminator);
  game.Wait(1.1f);
  EXPECT_EQ(level->base.tableCards.IndexOf(&terminator), -1) << "it leaves the table at once";
  EXPECT_TRUE(under.IsCovered());
  EXPECT_FALSE(under.IsFrontVisible());
  game.Wait(0.8f);
  EXPECT_FALSE(under.IsCovered());
  EXPECT_TRUE(under.IsFrontVisible());
}

TEST_F(TableTest, AMatchUndoneOntoACardSpawnedInItsPlaceLiesOverIt) {
  // The Eight lies on the only spawning point, so the Spawner has no free place until the Eight is
  // matched onto the 9S.
  layout.cards = {WithObstacle(Slot(-4, 0, "KD"), O::Spawner, 1), Slot(0, 2, "8H")};
  layout.spawningPoints = {Slot(0, 2)};
  layout.deckCards = {DeckCard("2C"), DeckCard("9S")};
  layout.cardsInDeck = 2;
  Play();
  Card& eight = TableCard(1);
  Tap(eight);  // the match frees the spawning point, and the turn that follows spawns into it
  game.Wait(1.5f);
  ASSERT_EQ(level->base.tableCards.Count(), 2);
  // With the Eight gone from the pile, index 1 is the spawned card; the reference taken earlier
  // still means the Eight itself.
  Card& spawned = TableCard(1);
  ASSERT_TRUE(spawned.isCardSpawned);
  float depth = spawned.RestPosition().z;
  ASSERT_TRUE(Undo());
  ASSERT_EQ(level->base.tableCards.Count(), 3);
  // The undo appends the Eight at index 2 instead of its old index 1, as it now covers the spawned
  // card.
  EXPECT_EQ(&TableCard(2), &eight);
  EXPECT_EQ(eight.SortingOrder(), spawned.SortingOrder() + 10);
  EXPECT_EQ(spawned.Covered(), 1);
  EXPECT_FALSE(eight.IsCovered());
  // A larger z lies further back. The resting place and the object itself must both have moved by
  // 0.1.
  EXPECT_NEAR(spawned.RestPosition().z, depth + 0.1f, 1e-5f);
  EXPECT_NEAR(spawned.object().transform().WorldPosition().z, depth + 0.1f, 1e-5f);
}

TEST_F(TableTest, OnlyTheWasteTopKeepsItsShadowAndAnUndoGivesItBack) {
  layout.cards = {Slot(-4, 0, "KS"), Slot(4, 0, "KH")};
  layout.deckCards = {DeckCard("2C"), DeckCard("3C"), DeckCard("4C")};
  layout.cardsInDeck = 3;
  Play();
  Card* first = Waste();
  // The 4C came with the intro and this draws the 3C; the settling inside Draw leaves time for the
  // first shadow to go.
  Card* second = Draw();
  ASSERT_EQ(Waste(), second);
  EXPECT_FALSE(first->IsShadowShown());
  EXPECT_TRUE(second->IsShadowShown());
  for (Card* c : level->table.deck.Cards()) EXPECT_TRUE(c->IsShadowShown());
  // Taken back before its shadow went, the card below keeps it.
  game.Wait(0.5f);
  // Draw would settle for 1.5 s, too late to take the card back after only 0.2 s.
  level->CardClicked(*level->table.DeckTopCard());
  game.Wait(0.2f);
  ASSERT_TRUE(level->undo.UseUndo());
  game.Wait(1);
  EXPECT_EQ(Waste(), second);
  EXPECT_TRUE(second->IsShadowShown());
  // Here the shadow of the card below had already gone, so the undo has to turn it on again.
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Waste(), first);
  EXPECT_TRUE(first->IsShadowShown());
}

TEST_F(TableTest, TheFinishOfferSlidesInAndOutWithItsGroup) {
  Object& group = CreateObject("$down_no_more_moves");
  group.transform().SetLocalPosition({6.2f, -3.8f, 0});
  Object& button = CreateObject("no_more_moves", &group);
  // It starts inactive, so finding it active after Play shows that the offer switched it on.
  button.SetActive(false);
  // The intro's draw empties the one-card deck and a Two does not fit a Nine, so the offer is up
  // when Play returns.
  layout.cards = {Slot(-4, 0, "9H")};
  layout.deckCards = {DeckCard("2C")};
  layout.cardsInDeck = 1;
  Play();
  DashboardController* groups = level->Groups();
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(level->judge.isNoMoreMovesButton);
  EXPECT_TRUE(button.ActiveSelf());
  EXPECT_TRUE(groups->IsUIComponentVisible(SolitaireController::kNoMoreMovesGroup));
  EXPECT_NEAR(group.transform().LocalPosition().y, -3.8f, 1e-4f);
  level->judge.HideNoMoreMoves(false);
  game.Wait(0.3f);
  EXPECT_TRUE(button.ActiveSelf()) << "it goes once it has slid away";
  game.Wait(0.7f);
  EXPECT_FALSE(button.ActiveSelf());
  EXPECT_TRUE(groups->IsUIComponentHidden(SolitaireController::kNoMoreMovesGroup));
  // Five units below its place: -3.8 - 5 = -8.8.
  EXPECT_NEAR(group.transform().LocalPosition().y, -8.8f, 1e-4f);
}

TEST_F(TableTest, ACollectedSpreadingKeyBurstsInTheMiddleAndEveryLockFalls) {
  layout.cards = {WithObstacle(Slot(-4, 0, "5H"), O::SpreadingLock, 1),
                  WithObstacle(Slot(-6.5f, 0, "7H"), O::SpreadingLock, 1),
                  WithObstacle(Slot(4, 1, ""), O::SpreadingKey)};
  layout.deckCards = {DeckCard("2C"), DeckCard("KC")};
  layout.cardsInDeck = 2;
  Play();
  Card& lock = TableCard(0);
  // Both Refs are taken before the click, while key and lock still hang on their cards; a Ref
  // tests false once its object is destroyed.
  Ref<Object> key = *TableCard(2).object().Find("obstacle");
  Ref<Object> fallen = *lock.object().Find("obstacle");
  level->CardClicked(TableCard(2));
  // At 0.55 s the key has left its card at (4, 1) for the centre and is growing and fading
  // together; by 1.05 s it is gone.
  game.Wait(0.55f);
  ASSERT_TRUE(key);
  auto at = key->transform().WorldPosition();
  EXPECT_NEAR(at.x, 0, 1e-4f);
  EXPECT_NEAR(at.y, 0, 1e-4f);
  EXPECT_GT(key->transform().LocalScale().x, 1.3f);
  EXPECT_LT(key->Get<Renderable>()->GetAlpha(), 1);
  EXPECT_EQ(key->Get<Renderable>()->layer, Layer::AboveCards);
  game.Wait(0.5f);
  EXPECT_FALSE(key);
  game.Wait(1);
  EXPECT_FALSE(fallen);
  // The Ref above follows the first lock only; this loop takes in the second one too.
  for (Card* c : level->base.tableCards.Cards()) {
    EXPECT_FALSE(c->HasObstacle());
    EXPECT_TRUE(c->IsFrontVisible());
  }
}

}  // namespace
}  // namespace ambrel::test
