/*
 * Plays levels with chosen boosters and checks what the queue leaves behind. The queue tests set
 * layout and the onMade hook first and then call Play, which makes the level. Counts read on
 * entering the Boosters state are the baseline for those read after the queue has run. Two tests
 * leave the queue out and check the fan's path and the magnet card's flight directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects_fixture.h"
#include "state/game_data.h"

namespace ambrel::test {
namespace {

using St = ELevelState;

// Six open cards over two covered ones, and a deck of five.
LayoutData Open() {
  LayoutData l;
  l.cards = {Slot(-3, 1, "2C"), Slot(3, 1, "2D"), Slot(-5, 0, "5H"), Slot(-3, 0, "9C"),
             Slot(-1, 0, "JS"), Slot(1, 0, "QH"), Slot(3, 0, "KS"),  Slot(5, 0, "3D")};
  // One of the six is drawn at the start, which leaves the five.
  l.deckCards = {DeckCard("4C"), DeckCard("8D"), DeckCard("4H"), DeckCard("7S"), DeckCard("6C"), DeckCard("AS")};
  l.cardsInDeck = 6;
  return l;
}

class BoosterQueueTest : public EffectsTest {
 protected:
  // Wraps the fixture's hook, so TableEffects is still added first. Both captures are copies,
  // because chosen is gone when the hook runs and a call to onMade from inside it would recurse.
  // Call it before Play.
  void Choose(std::vector<EBooster> chosen) {
    auto made = onMade;
    onMade = [made, chosen](SolitaireController& l) {
      made(l);
      l.activeBoosters = chosen;
    };
  }
  int Count(const CardHolder& pile, const std::function<bool(const Card&)>& test) {
    return static_cast<int>(std::count_if(pile.Cards().begin(), pile.Cards().end(), [&](Card* c) { return test(*c); }));
  }
};

TEST_F(BoosterQueueTest, FanMagnetAndJokerEachShowTheirBannerActAndAreChargedInTurn) {
  layout = Open();
  Choose({EBooster::Fan, EBooster::Magnet, EBooster::Joker});
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Boosters; }));
  Card* top = level->table.DeckTopCard();
  int deck = level->table.deck.Count();
  int table = level->base.tableCards.Count();
  std::vector<std::string> banners;
  std::vector<std::size_t> spentWhenShown;
  bool wasShown = false, refused = true;
  // One fan card, followed round the middle of the screen: its angle about the middle only falls.
  Card* followed = nullptr;
  double turned = 0, lastAngle = 0;
  for (int frame = 0; frame < 60 * 30 && level->State() == St::Boosters; ++frame) {
    game.Step();
    // Only the frame on which the banner appears counts, so it must go off between boosters for
    // the next to be seen.
    if (banner->ActiveSelf() && !wasShown) {
      banners.push_back(BannerKey());
      spentWhenShown.push_back(host.spentBoosters.size());
    }
    wasShown = banner->ActiveSelf();
    if (!followed && level->base.tableCards.Count() < table) {
      // A lifted card is already out of tableCards while its state still says Table; that mismatch
      // finds it.
      for (Card* c : level->base.allCards)
        if (c->State() == CardBase::EState::Table && !level->base.tableCards.Contains(c)) followed = c;
      if (followed) {
        auto p = followed->object().transform().WorldPosition();
        lastAngle = std::atan2(p.y, p.x);
      }
    }
    if (followed && followed->State() == CardBase::EState::Table) {
      auto p = followed->object().transform().WorldPosition();
      double a = std::atan2(p.y, p.x), d = a - lastAngle;
      // atan2 jumps where the angle passes pi: clockwise from -3.1 to 3.1 gives d = 6.2, and less
      // 2 pi the true step is about -0.08.
      if (d > std::numbers::pi) d -= 2 * std::numbers::pi;
      if (d < -std::numbers::pi) d += 2 * std::numbers::pi;
      // Near the middle a tiny move swings the angle widely, so those steps are left out of the
      // sum.
      if (std::hypot(p.x, p.y) > 1) turned += d;
      lastAngle = a;
    }
    // Clicks twice a second must leave the waste at its one card for as long as the queue runs.
    if (frame % 30 == 0 && !level->base.tableCards.Cards().empty()) {
      Card& open = *level->base.tableCards.Cards().back();
      level->CardClicked(open);
      if (level->table.DeckTopCard()) level->CardClicked(*level->table.DeckTopCard());
      refused = refused && level->table.waste.Count() == 1;
    }
  }
  EXPECT_EQ(level->State(), St::Ready);
  EXPECT_TRUE(refused);
  EXPECT_EQ(banners, (std::vector<std::string>{"booster_fan_title", "booster_magnet_title", "booster_joker_title"}));
  EXPECT_EQ(spentWhenShown, (std::vector<std::size_t>{0, 1, 2}));  // each charged after its own turn
  EXPECT_EQ(host.spentBoosters, (std::vector<EBooster>{EBooster::Fan, EBooster::Magnet, EBooster::Joker}));
  EXPECT_TRUE(level->activeBoosters.empty());
  ASSERT_NE(followed, nullptr);
  EXPECT_LT(turned, -2 * std::numbers::pi);  // clockwise, more than once round
  EXPECT_EQ(level->base.tableCards.Count(), table - 3);
  // Three fan cards, two magnets and two jokers: the deck goes from 5 to 12 and the table from 8
  // to 5.
  EXPECT_EQ(level->table.deck.Count(), deck + 7);
  EXPECT_EQ(level->table.DeckTopCard(), top);
  auto& cards = level->table.deck;
  EXPECT_EQ(Count(cards, [](const Card& c) { return c.isMagnetCard && c.IsFrontVisible(); }), 2);
  EXPECT_EQ(Count(cards, [](const Card& c) { return c.Rank() == CardBase::ERank::Joker && c.IsFrontVisible(); }), 2);
  EXPECT_EQ(Count(cards, [](const Card& c) { return !c.isMagnetCard && c.Rank() != CardBase::ERank::Joker; }),
            deck + 3);
  // The fan's cards lie face down; magnets and jokers show their faces.
  EXPECT_EQ(
      Count(cards,
            [](const Card& c) { return !c.isMagnetCard && c.Rank() != CardBase::ERank::Joker && c.IsFrontVisible(); }),
      0);
  // The two cards under the fan's picks are free and face up, whatever was picked.
  for (Card* c : level->base.tableCards.Cards())
    if (!c->IsCovered()) EXPECT_TRUE(c->IsFrontVisible());
  EXPECT_EQ(level->summary.boosterFanUsed + level->summary.boosterMagnetUsed + level->summary.boosterJokerUsed, 3);
}

TEST_F(BoosterQueueTest, WithTheSummerSolsticeItsFigureStandsThroughTheQueueAndAddsOneOfEach) {
  layout = Open();
  host.activeTrophy = "summer_solstice";
  Object& figure = CreateObject("summer_solstice_figure", &CreateObject("trophies"));
  // Choose will not do: trophiesParent can be set only once the fixture's hook has made effects.
  onMade = [made = onMade, this, &figure](SolitaireController& l) {
    made(l);
    effects->trophiesParent = *figure.Parent();
    l.activeBoosters = {EBooster::Fan, EBooster::Magnet, EBooster::Joker};
  };
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Boosters; }));
  EXPECT_TRUE(figure.ActiveSelf());
  int deck = level->table.deck.Count(), table = level->base.tableCards.Count();
  ASSERT_TRUE(game.Until([&] { return level->State() != St::Boosters; }, 40));
  EXPECT_FALSE(figure.ActiveSelf());
  EXPECT_EQ(level->base.tableCards.Count(), table - 4);
  // The fan takes 4 cards here, and 3 magnets and 3 jokers join, so the deck goes from 5 to 15.
  EXPECT_EQ(level->table.deck.Count(), deck + 4 + 3 + 3);
  auto& cards = level->table.deck;
  EXPECT_EQ(Count(cards, [](const Card& c) { return c.isMagnetCard; }), 3);
  EXPECT_EQ(Count(cards, [](const Card& c) { return c.Rank() == CardBase::ERank::Joker; }), 3);
}

TEST_F(BoosterQueueTest, AnEmptyTableShowsNoBannerButChargesAndABoosterWithoutEffectOnlyShowsOne) {
  layout.cards = {Slot(0, 0, "5H")};
  layout.deckCards = {DeckCard("4C"), DeckCard("4D"), DeckCard("9S")};
  layout.cardsInDeck = 3;
  Choose({EBooster::Sequence, EBooster::Fan, EBooster::Magnet});
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Boosters; }));
  std::vector<std::string> banners;
  bool wasShown = false;
  while (level->State() == St::Boosters) {
    game.Step();
    if (banner->ActiveSelf() && !wasShown) banners.push_back(BannerKey() + " " + BannerIcon());
    wasShown = banner->ActiveSelf();
  }
  // Sequence falls back to the unknown title and icon; the fan takes the only table card, so no
  // third banner follows.
  EXPECT_EQ(banners, (std::vector<std::string>{"unknown_title unknown", "booster_fan_title booster_fan"}));
  EXPECT_EQ(level->table.deck.Count(), 2 + 1);  // the fan's one card, and two picks that found none
  EXPECT_TRUE(level->base.tableCards.Cards().empty());
  // The magnet's turn came on an empty table: no banner, no card, charged all the same.
  EXPECT_EQ(host.spentBoosters, (std::vector<EBooster>{EBooster::Sequence, EBooster::Fan, EBooster::Magnet}));
  EXPECT_EQ(level->State(), St::FinalBonuses);
}

TEST_F(BoosterQueueTest, TheSpiralJoinsTheRingAfterItsOwnQuarterAndEndsAtTheTop) {
  // Ring points go two to a quarter, clockwise to the top. Joining at the top takes one round, 9
  // points; joining at the left adds 2, at the bottom 4 and at the right 6. A start with x = 0
  // counts as right, one with y = 0 as upper. The other three points are the start twice and the
  // top once more.
  struct Case {
    glm::vec3 start;
    std::size_t ringPoints;
  } cases[] = {{{0, 0, 0}, 15}, {{2, -1, 0}, 13}, {{-2, -1, 0}, 11}, {{-0.1f, 0, 0}, 9}};
  for (const Case& c : cases) {
    auto path = FanBooster::SpiralPath(c.start);
    ASSERT_EQ(path.size(), c.ringPoints + 3) << c.start.x;
    EXPECT_EQ(path[0], c.start);
    EXPECT_EQ(path[1], c.start);
    EXPECT_EQ(path[path.size() - 1], glm::vec3(0, 3, 0));
    EXPECT_EQ(path[path.size() - 2], glm::vec3(0, 3, 0));
  }
  // Index 2 is where the spiral meets the ring.
  EXPECT_EQ(FanBooster::SpiralPath({1, 1, 0})[2], glm::vec3(4, 0, 0));
  EXPECT_EQ(FanBooster::SpiralPath({-1, -1, 0})[2], glm::vec3(-4, 0, 0));
}

TEST_F(BoosterQueueTest, TheFanPaysTheCoinsOnItsCardsAndTakesAKeyWhereItLies) {
  layout.cards = {Slot(-4, 1, "2C"), Slot(-4, 0, "5H"), WithObstacle(Slot(0, 0, "9C"), CardBase::EObstacle::SingleKey),
                  Slot(4, 0, "3D")};
  // The fan passes over a card with a powerup, so this one stays though it is open.
  layout.cards[3].powerupType = CardBase::EPowerup::Deck;
  layout.cards[3].powerupCount = 1;
  layout.deckCards = {DeckCard("4C"), DeckCard("8D")};
  layout.cardsInDeck = 2;
  Choose({EBooster::Fan});
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Boosters; }));
  level->base.tableCards.Cards()[1]->ActivateCoins(20);
  int deck = level->table.deck.Count();
  ASSERT_TRUE(game.Until([&] { return level->activeBoosters.empty(); }, 20));
  // The open card with its coins, the key used up where it lay, then the covered card under the first.
  EXPECT_EQ(host.flownCoins, 20);
  EXPECT_EQ(level->summary.cardCoins, 20);
  // Only the 5H and the 2C reach the deck; the key is used up and never goes there.
  EXPECT_EQ(level->table.deck.Count(), deck + 2);
  ASSERT_EQ(level->base.tableCards.Count(), 1);
  EXPECT_TRUE(level->base.tableCards.Cards()[0]->HasPowerup());
}

TEST_F(BoosterQueueTest, MagnetsGoUnderTheTopOfADeckAndTheFirstIsTheOnlyCardOfAnEmptyOne) {
  for (int deckSize : {0, 10}) {
    SCOPED_TRACE(deckSize);
    // Does nothing on the first pass, when there is no level yet.
    DestroyLevel();
    layout.cards = {Slot(0, 0, "5H")};
    layout.deckCards.clear();
    for (int i = 0; i < deckSize + 1; ++i) layout.deckCards.push_back(DeckCard("9S"));
    layout.cardsInDeck = deckSize + 1;  // one is drawn at the start
    Play();
    Card* top = level->table.DeckTopCard();
    effects->Cards().CreateMagnetCardAndFlyToDeck({-3, 2, 0});
    // No step has run, so the magnet is in the deck from the call on, not from its landing.
    if (deckSize == 0) {
      ASSERT_EQ(level->table.deck.Count(), 1);
      EXPECT_TRUE(level->table.DeckTopCard()->isMagnetCard);
      top = level->table.DeckTopCard();
    }
    effects->Cards().CreateMagnetCardAndFlyToDeck({-3, 2, 0});
    Settle();
    EXPECT_EQ(level->table.DeckTopCard(), top);
    EXPECT_EQ(level->table.deck.Count(), deckSize + 2);
  }
}

}  // namespace
}  // namespace ambrel::test
