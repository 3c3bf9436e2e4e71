/*
 * Checks what the undo, joker and deck restore buttons charge during a level and when they do
 * nothing. Each test sets the purse first, plays cards, presses buttons and then compares coins,
 * owned undos and the count of shop openings.
 */
#include "level_end/level_fixture.h"
#include "state/game_data.h"

namespace ambrel::test {
namespace {

class QuickBuysTest : public LevelScreenTest {
 protected:
  // A match made, so that an undo step is stored; the deck still holds a card.
  void PlayOneMatch() {
    // The 9H is next in rank to the 8C, so it can be matched, while the KS stays on the table and
    // keeps the level going.
    layout.cards = {Slot(-3, 0, "9H"), Slot(3, 0, "KS")};
    layout.deckCards = {DeckCard("2D"), DeckCard("8C")};
    layout.cardsInDeck = 2;
    Play();
    Tap(*level->base.tableCards.Cards().front());
  }
};

TEST_F(QuickBuysTest, UndosAreBoughtAtARisingPriceAndShortOfCoinsTheShopOpensInstead) {
  int first = GameData::GetCurrentUndoPrice(0), second = GameData::GetCurrentUndoPrice(1);
  ASSERT_LT(first, second);
  // One coin less than both prices together. With prices of 10 and 20 the purse would hold 29, and
  // 19 after the first undo, one short of the second.
  Global().SetCoins(first + second - 1);
  PlayOneMatch();
  quick->UndoButton();
  game.Wait(1.5f);
  EXPECT_EQ(Global().Coins(), second - 1);
  EXPECT_EQ(level->summary.undosUsed, 1);
  EXPECT_EQ(level->summary.coinsSpentOnUndo, first);
  EXPECT_EQ(quick->UndosBoughtOnLevel(), 1);

  // The first undo took the match back, so another is made to give the second press something to
  // undo.
  Tap(*level->base.tableCards.Cards().front());
  quick->UndoButton();  // one coin short of the second price
  EXPECT_EQ(shopsOpened, 1);
  EXPECT_EQ(Global().Coins(), second - 1);
  EXPECT_EQ(level->summary.undosUsed, 1);
}

TEST_F(QuickBuysTest, AnOwnedUndoGoesFirstAndAPressTheTableWouldRefuseChargesNothing) {
  Global().SetCoins(5000);
  Global().SetUndos(1);
  layout.cards = {Slot(-3, 0, "9H"), Slot(3, 0, "KS")};
  layout.deckCards = {DeckCard("2D"), DeckCard("8C")};
  layout.cardsInDeck = 2;
  Play();
  quick->UndoButton();  // nothing to take back yet
  EXPECT_EQ(Global().Undos(), 1);
  EXPECT_EQ(shopsOpened, 0);

  Tap(*level->base.tableCards.Cards().front());
  quick->UndoButton();
  EXPECT_EQ(Global().Undos(), 0);
  EXPECT_EQ(Global().Coins(), 5000);
  // An undo from the player's own stock does not count as bought, so it does not raise the price.
  EXPECT_EQ(quick->UndosBoughtOnLevel(), 0);
}

TEST_F(QuickBuysTest, AJokerOnTheWasteIsShakenNotBoughtAgainAndARestoreWaitsForAnEmptyDeck) {
  // Enough for two jokers and a restore, so a lack of coins cannot be what stops the later
  // presses.
  Global().SetCoins(GameData::GetCurrentJokerPrice() * 2 + GameData::GetCurrentDeckRestorePrice(0));
  int coins = Global().Coins();
  PlayOneMatch();
  quick->JokerButton();
  game.Wait(1.5f);
  ASSERT_NE(level->table.WasteTopCard(), nullptr);
  EXPECT_EQ(level->table.WasteTopCard()->Rank(), CardBase::ERank::Joker);
  EXPECT_EQ(Global().Coins(), coins - GameData::GetCurrentJokerPrice());
  quick->JokerButton();
  EXPECT_EQ(Global().Coins(), coins - GameData::GetCurrentJokerPrice());

  quick->DeckRestoreButton();  // the deck still holds a card
  EXPECT_EQ(Global().Coins(), coins - GameData::GetCurrentJokerPrice());
  EXPECT_EQ(shopsOpened, 0);
}

}  // namespace
}  // namespace ambrel::test
