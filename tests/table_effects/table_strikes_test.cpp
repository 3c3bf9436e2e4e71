// What a full meter sets off on the table: the summer storm's lightning and the fed falcon's swoop.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects_fixture.h"
#include "engine/log.h"
#include "table/level_summary.h"

namespace ambrel::test {
namespace {

using St = ELevelState;
using O = CardBase::EObstacle;

class TableStrikesTest : public EffectsTest {
 protected:
  TableStrikes& Strikes() { return effects->Strikes(); }
  void Strike(Routine routine) { level->StartRoutine(std::move(routine)); }
  bool InDeck(Card& c) {
    auto& d = level->table.deck.Cards();
    return std::find(d.begin(), d.end(), &c) != d.end();
  }
  bool OnTable(Card& c) {
    auto& t = level->base.tableCards.Cards();
    return std::find(t.begin(), t.end(), &c) != t.end();
  }
};

// A plain open card is knocked under the deck's top with its coins paid; covered, key and power-up cards
// are passed over.
TEST_F(TableStrikesTest, TheLightningKnocksAPlainOpenCardUnderTheDeckTopAndPaysItsCoins) {
  layout.cards = {Slot(0, 1, "2C"), WithObstacle(Slot(-4, 0, "5H"), O::SingleKey), Slot(0, 0, "9C")};
  layout.deckCards = {DeckCard("4C"), DeckCard("8D"), DeckCard("KH")};
  layout.cardsInDeck = 3;
  Play();
  Card& plain = TableCard(2);
  plain.ActivateCoins(60);
  Card* top = level->table.DeckTopCard();
  Strike(Strikes().LightningStrike());
  EXPECT_TRUE(plain.isTarget);
  game.Wait(1.6f);
  EXPECT_TRUE(InDeck(plain));
  EXPECT_EQ(level->table.DeckTopCard(), top);
  EXPECT_FALSE(plain.isTarget);
  EXPECT_EQ(level->summary.cardCoins, 60);
  EXPECT_EQ(host.flownCoins, 60);
  EXPECT_TRUE(OnTable(TableCard(0))) << "the covered card stays";
  EXPECT_FALSE(Strikes().isLightningStrikeActive);
}

TEST_F(TableStrikesTest, AHitOnALockOnlyTakesTheLockAndOnAMultiKeyAlsoTheCard) {
  for (O kind : {O::FreezeLock, O::MultiKey}) {
    layout = LayoutData();
    layout.cards = {WithObstacle(Slot(0, 0, "9C"), kind, 1)};
    if (kind == O::MultiKey) layout.cards.push_back(WithObstacle(Slot(-5, 0, "4D"), O::MultiLocks, 1));
    layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
    layout.cardsInDeck = 2;
    Play();
    Card& card = TableCard(0);
    Strike(Strikes().LightningStrike());
    // A lock card never takes the strike, only the key or the freeze.
    game.Wait(1.6f);
    EXPECT_FALSE(card.HasObstacle());
    EXPECT_EQ(InDeck(card), kind == O::MultiKey);
    DestroyLevel();
  }
}

// The card taken off the table during the charge (a magnet, an undo) is not hit.
TEST_F(TableStrikesTest, ATargetThatLeftTheTableDuringTheChargeIsNotHit) {
  layout.cards = {Slot(0, 0, "9C")};
  layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
  layout.cardsInDeck = 2;
  Play();
  Card& card = TableCard(0);
  Strike(Strikes().LightningStrike());
  game.Wait(0.5f);
  level->access.TakeOffTable(card);
  level->access.AddToWaste(card);
  game.Wait(1.1f);
  EXPECT_FALSE(InDeck(card));
  EXPECT_EQ(Waste(), &card);
  EXPECT_FALSE(card.isTarget);
  const auto& lines = Log::Captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
    return l.text == "Lightning: chosen card was not suitable, skipping";
  }));
}

// The falcon passes over a standalone key, which collecting takes off the table anyway, and prefers an
// obstacle that can be played.
TEST_F(TableStrikesTest, TheFalconTakesAPlayableObstacleBeforeAPlainCardAndNeverAStandaloneKey) {
  layout.cards = {WithObstacle(Slot(-5, 1, "2S"), O::SingleLocks, 1), WithObstacle(Slot(-4, 0, "5H"), O::SingleKey),
                  WithObstacle(Slot(0, 0, "9C"), O::FreezeLock, 1), Slot(4, 0, "JD")};
  layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
  layout.cardsInDeck = 2;
  Play();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Strikes().ChooseFalconTarget(), &TableCard(2));
  Card& freeze = TableCard(2);
  Strike(Strikes().FalconStrike());
  EXPECT_TRUE(game.Until([&] { return level->State() == St::Obstacle; }, 0.1f)) << "the table waits for the falcon";
  game.Wait(2);
  EXPECT_TRUE(InDeck(freeze));
  EXPECT_FALSE(freeze.HasObstacle());
  EXPECT_EQ(level->State(), St::Ready);
  const auto& mods = level->summary.modifiers;
  EXPECT_NE(std::find(mods.begin(), mods.end(), "pet_falcon"), mods.end());
}

TEST_F(TableStrikesTest, TheFalconsKeyAnswerIsKeptForTheLevel) {
  layout.cards = {WithObstacle(Slot(0, 1, "2S"), O::SingleKey), Slot(0, 0, "9C"),
                  WithObstacle(Slot(5, 0, "4D"), O::SingleLocks, 1)};
  layout.deckCards = {DeckCard("4C"), DeckCard("KH")};
  layout.cardsInDeck = 2;
  Play();
  Card& over = TableCard(1);
  EXPECT_TRUE(level->access.IsKeyUnderCard(over));
  TableCard(0).DetachObstacle();
  EXPECT_TRUE(level->access.IsKeyUnderCard(over)) << "kept, even stale";
  EXPECT_FALSE(level->access.IsKeyUnderCard(TableCard(2)));
}

}  // namespace
}  // namespace ambrel::test
