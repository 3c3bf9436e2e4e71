// The small event's tokens on the cards of a story level.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects_fixture.h"
#include "level_end/level_end.h"

namespace ambrel::test {
namespace {

using St = ELevelState;
using O = CardBase::EObstacle;

// Adds to the base fixture a LevelEnd with the small event enabled, and the token_generator and
// flying_item objects. EffectsTest::SetUp has to run first, for its hook adds the TableEffects
// whose Tokens the tests use.
class SmallEventTokensTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    Object& end = CreateObject("level_end");
    levelEnd = &end.Add<LevelEnd>();
    levelEnd->events.isSmallEventEnabled = true;
    Object& generator = CreateObject("token_generator");
    generator.SetActive(false);
    CreateObject("icon", &generator).Add<ABSpriteReference>();
    Object& token = CreateObject("flying_item", &end);
    token.Add<SpriteRenderer>();
    token.Add<ABSpriteReference>();
    token.SetActive(false);
  }
  // Counts cards on the table only; a token on the waste pile is not seen.
  int Tokened() {
    return static_cast<int>(std::count_if(level->base.tableCards.Cards().begin(), level->base.tableCards.Cards().end(),
                                          [](Card* c) { return c->HasToken(); }));
  }
  LevelEnd* levelEnd = nullptr;
};

// Six plain cards and one key: five tokens leave exactly one plain card free, which the in-flight
// test uses.
LayoutData SevenCards() {
  LayoutData l;
  l.cards = {Slot(-6, 0, "2C"),
             Slot(-4, 0, "4D"),
             Slot(-2, 0, "6H"),
             Slot(0, 0, "9C"),
             Slot(2, 0, "JS"),
             Slot(4, 0, "QH"),
             WithObstacle(Slot(6, 1, "3D"), O::SingleKey)};
  l.deckCards = {DeckCard("4C"), DeckCard("8D"), DeckCard("TH")};
  l.cardsInDeck = 3;
  return l;
}

TEST_F(SmallEventTokensTest, FiveTokensDockOnCardsAtTheStartAndNoneOnAStandaloneKey) {
  layout = SevenCards();
  Play(false);
  // AttachTokens must be seen before Ready, so the tokens belong to the start and not to play.
  ASSERT_TRUE(game.Until([&] { return level->State() == St::AttachTokens; }, 10));
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Ready; }, 10));
  game.Wait(1);
  EXPECT_EQ(Tokened(), 5);
  for (Card* c : level->base.tableCards.Cards()) {
    if (c->ObstacleType() == O::SingleKey) EXPECT_FALSE(c->HasToken());
    // isTarget marks a card whose token is on its way and must be off again once it has docked.
    EXPECT_FALSE(c->isTarget);
  }
  // A matched card gives its token up as it leaves the table.
  Card* tokened = nullptr;
  for (Card* c : level->base.tableCards.Cards())
    if (c->HasToken() && c->IsOpenMatchFor(Waste())) tokened = c;
  // Which cards get tokens is not fixed here, so this part runs only if one of them matches the
  // waste.
  if (tokened) {
    Tap(*tokened);
    EXPECT_FALSE(tokened->HasToken());
    EXPECT_EQ(Tokened(), 4);
  }
}

// A card that a magnet pulls to the waste while its token flies does not keep the token there.
TEST_F(SmallEventTokensTest, ATokenWhoseCardLeftTheTableInFlightGoesToThePanel) {
  layout = SevenCards();
  Play();
  game.Wait(3);
  auto& cards = level->base.tableCards.Cards();
  auto free = std::find_if(cards.begin(), cards.end(), [](Card* c) { return !c->HasToken() && !c->HasObstacle(); });
  ASSERT_NE(free, cards.end()) << "the start left one card without a token";
  // Taken out of the iterator now, because removing the card from the table changes the list that
  // free points into.
  Card& card = **free;
  std::vector<Card*> only{&card};
  level->StartRoutine(effects->Tokens().GenerateTokens(only, 1));
  EXPECT_TRUE(card.isTarget);
  game.Wait(0.3f);
  level->access.TakeOffTable(card);
  level->access.AddToWaste(card);
  game.Wait(1.5f);
  EXPECT_FALSE(card.HasToken());
  EXPECT_FALSE(card.isTarget);
}

// A card matched in the very frame its token docks hands the token to the panel, not to the waste pile.
TEST_F(SmallEventTokensTest, ACardMatchedAsItsTokenDocksGivesItUp) {
  layout = LayoutData();
  layout.cards = {Slot(-5, 0, "2S"), Slot(0, 0, "9C")};
  layout.deckCards = {DeckCard("4C"), DeckCard("TH")};
  layout.cardsInDeck = 2;
  Play();
  Card& nine = TableCard(1);
  // The nine can match only the TH, so that has to be the card drawn at the start.
  ASSERT_TRUE(nine.IsOpenMatchFor(Waste()));
  std::vector<Card*> only{&nine};
  level->StartRoutine(effects->Tokens().GenerateTokens(only, 1));
  // isTarget goes off as the token docks, and the click follows with no step between.
  ASSERT_TRUE(game.Until([&] { return !nine.isTarget; }, 2)) << "the token docks";
  level->CardClicked(nine);
  game.Wait(1.5f);
  EXPECT_EQ(Waste(), &nine);
  EXPECT_FALSE(nine.HasToken()) << "no token rides on the waste pile";
}

// Two plain cards and a key: the key does not count, and with fewer than five the start gives
// none, not two.
TEST_F(SmallEventTokensTest, FewerThanFiveSuitableCardsGetNoStartTokens) {
  layout = LayoutData();
  layout.cards = {Slot(-2, 0, "2C"), Slot(2, 0, "4D"), WithObstacle(Slot(6, 0, "3D"), O::SingleKey)};
  layout.deckCards = {DeckCard("4C"), DeckCard("8D")};
  layout.cardsInDeck = 2;
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Ready && !level->table.IsEnding(); }, 10));
  // Time for a late token to dock, so that 0 means none was sent.
  game.Wait(3);
  EXPECT_EQ(Tokened(), 0);
  EXPECT_EQ(level->State(), St::Ready);
}

}  // namespace
}  // namespace ambrel::test
