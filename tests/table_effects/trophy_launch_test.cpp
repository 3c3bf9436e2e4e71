// The season's trophy at the start of a level: each effect plays while the table waits, leaves its
// result and gives the table back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "effects_fixture.h"
#include "state/game_data.h"
#include "table/level_summary.h"

namespace ambrel::test {
namespace {

using St = ELevelState;

// Open cards over covered ones, and a deck of six.
LayoutData Table() {
  LayoutData l;
  l.cards = {Slot(-3, 1, "2C"), Slot(3, 1, "2D"), Slot(-5, 0, "5H"), Slot(-3, 0, "9C"),
             Slot(-1, 0, "JS"), Slot(1, 0, "QH"), Slot(3, 0, "KS"),  Slot(5, 0, "3D")};
  l.deckCards = {DeckCard("4C"), DeckCard("8D"), DeckCard("4H"), DeckCard("7S"), DeckCard("6C"), DeckCard("AS")};
  l.cardsInDeck = 6;
  return l;
}

class TrophyLaunchTest : public EffectsTest {
 protected:
  // The active trophy and its figure, with the children its effect looks for.
  void Trophy(const std::string& id) {
    host.activeTrophy = id;
    Object& parent = CreateObject("trophies");
    Object& figure = CreateObject("trophy_" + id, &parent);
    figure.Add<SpriteRenderer>();
    figure.Add<ABSpriteReference>();
    figure.SetActive(false);
    for (const char* child :
         {"joker_prefab", "sparks_prefab", "trail_prefab", "shade", "glow", "snowball_prefab", "snowman_card_prefab"}) {
      Object& c = CreateObject(child, &figure);
      c.Add<SpriteRenderer>();
      c.Add<ABSpriteReference>();
      c.SetActive(false);
    }
    for (int i = 1; i <= 3; ++i) CreateObject("bite_place", &CreateObject("bite_" + std::to_string(i), &figure));
    figureObject = &figure;
    auto made = onMade;
    onMade = [this, made, &parent](SolitaireController& l) {
      made(l);
      effects->trophiesParent = parent;
    };
    Object& meter = CreateObject("$top_streak_meter");
    CreateObject("joker", &CreateObject("streak_meter", &meter)).transform().SetWorldPosition({0, 4, 0});
  }
  // Plays until the launch has given the table back.
  void PlayThrough() {
    Play(false);
    ASSERT_TRUE(game.Until([&] { return level->State() == St::AwardAction; }, 5)) << "the launch holds the table";
    ASSERT_TRUE(game.Until([&] { return level->State() != St::AwardAction; }, 10));
  }
  int Count(const CardHolder& pile, const std::function<bool(const Card&)>& test) {
    return static_cast<int>(std::count_if(pile.Cards().begin(), pile.Cards().end(), [&](Card* c) { return test(*c); }));
  }
  bool Modified(const std::string& id) {
    auto& m = level->summary.modifiers;
    return std::find(m.begin(), m.end(), id) != m.end();
  }
  Object* figureObject = nullptr;
};

TEST_F(TrophyLaunchTest, WithoutATrophyOrWithOneOfAnotherMomentTheStartGoesOnUntouched) {
  for (const char* id : {"", "vacation", "casino", "summer_storm"}) {
    SCOPED_TRACE(id);
    host.activeTrophy = id;
    layout = Table();
    Play();
    EXPECT_EQ(level->State(), St::Ready);
    EXPECT_EQ(level->table.deck.Count(), 5);
    EXPECT_FALSE(level->bonusMeter.HasJoker());
    DestroyLevel();
  }
}

// Each start trophy shows its figure while the table waits, leaves what it gives, and the table is then
// Ready with the figure gone.
TEST_F(TrophyLaunchTest, EachStartTrophyShowsItsFigureLeavesItsResultAndGoes) {
  struct Case {
    const char* id;
    std::function<bool()> result;
  };
  auto deckGrew = [this](int n) { return [this, n] { return level->table.deck.Count() == 5 + n; }; };
  auto joker = [this] { return level->bonusMeter.HasJoker(); };
  auto underWaste = [this] { return level->table.waste.Count() == 3; };
  auto hints = [this] {
    auto& cards = level->base.tableCards.Cards();
    return level->hintBoosterEnabled &&
           std::any_of(cards.begin(), cards.end(), [](Card* c) { return c->IsHintShown(); });
  };
  auto coins = [this] { return Count(level->base.tableCards, [](const Card& c) { return c.HasCoins(); }) == 1; };
  auto snowman = [this] {
    return Count(level->table.deck, [](const Card& c) { return c.isSnowmanCard; }) == 1 &&
           !level->table.DeckTopCard()->isSnowmanCard;
  };
  const Case cases[] = {{"fools_day", joker},
                        {"halloween", joker},
                        {"back_to_school", joker},
                        {"spring", deckGrew(2)},
                        {"family_barbecue", deckGrew(2)},
                        {"bicycle_trip", underWaste},
                        {"autumn_walk", underWaste},
                        {"thanksgiving", coins},
                        {"camping_trip", hints},
                        {"ski_resort", hints},
                        {"snowman_time", snowman}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Trophy(c.id);
    layout = Table();
    layout.deckCards.back() = DeckCard("TH");  // drawn first: the jack and the nine fit it
    host.scatter = 0;
    Play(false);
    host.scatter = 1000;
    ASSERT_TRUE(game.Until([&] { return level->State() == St::AwardAction; }, 5));
    bool shown = false;
    for (int frame = 0; frame < 60 * 10 && level->State() == St::AwardAction; ++frame) {
      game.Step();
      shown = shown || figureObject->ActiveInHierarchy();
    }
    EXPECT_TRUE(shown) << "the figure shows";
    game.Wait(3);  // a joker still on its way lands
    EXPECT_EQ(level->State(), St::Ready);
    // Gone: put away, or shrunk to nothing where it stood.
    EXPECT_TRUE(!figureObject->ActiveInHierarchy() || figureObject->transform().LocalScale().x < 1e-3f)
        << "the figure is gone";
    EXPECT_TRUE(c.result());
    DestroyLevel();
  }
}

// The joker counts only once it lands in the meter, after the table is given back.
TEST_F(TrophyLaunchTest, EachJokerTrophyGivesTheMeterOneJokerThatCountsOnceItLands) {
  for (const char* id : {"fools_day", "halloween", "back_to_school"}) {
    SCOPED_TRACE(id);
    Trophy(id);
    layout = Table();
    PlayThrough();
    EXPECT_EQ(level->State(), St::Ready);
    EXPECT_FALSE(level->bonusMeter.HasJoker()) << "still on its way";
    game.Wait(2.5f);
    EXPECT_TRUE(level->bonusMeter.HasJoker());
    level->bonusMeter.RemoveJoker();
    EXPECT_FALSE(level->bonusMeter.HasJoker()) << "exactly one";
    DestroyLevel();
  }
}

TEST_F(TrophyLaunchTest, SpringAndTheBarbecueFlyTwoCardsIntoTheDeckUnderItsTop) {
  for (const char* id : {"spring", "family_barbecue"}) {
    SCOPED_TRACE(id);
    Trophy(id);
    layout = Table();
    Play(false);
    ASSERT_TRUE(game.Until([&] { return level->State() == St::AwardAction; }, 5));
    Card* top = level->table.DeckTopCard();
    ASSERT_TRUE(game.Until([&] { return level->State() == St::Ready; }, 10));
    game.Wait(1.5f);
    EXPECT_EQ(level->table.deck.Count(), 5 + 2);
    EXPECT_EQ(level->table.DeckTopCard(), top);
    EXPECT_FALSE(Modified(id));
    DestroyLevel();
  }
}

// Only open cards without obstacle or power-up go, under the waste top; what they lay on turns up.
TEST_F(TrophyLaunchTest, TheClearingTrophiesSendTwoPlainOpenCardsUnderTheWasteAndRevealWhatLayBelow) {
  for (const char* id : {"bicycle_trip", "autumn_walk"}) {
    SCOPED_TRACE(id);
    Trophy(id);
    layout = LayoutData();
    layout.cards = {Slot(0, 0, "9C"), WithObstacle(Slot(-3, 0, "5H"), CardBase::EObstacle::FreezeLock, 1),
                    Slot(-1, 0.3f, "JS"), Slot(1, 0.3f, "QH")};
    layout.deckCards = {DeckCard("4C"), DeckCard("8D")};
    layout.cardsInDeck = 2;
    Play(false);
    ASSERT_TRUE(game.Until([&] { return level->State() == St::AwardAction; }, 5));
    Card* wasteTop = Waste();
    ASSERT_TRUE(game.Until([&] { return level->State() != St::AwardAction; }, 10));
    game.Wait(1);
    EXPECT_EQ(level->table.waste.Count(), 3);
    EXPECT_EQ(Waste(), wasteTop) << "moved cards lie under the top";
    EXPECT_EQ(level->base.tableCards.Count(), 2);
    for (Card* c : level->base.tableCards.Cards()) EXPECT_TRUE(c->HasObstacle() || c->Rank() == CardBase::ERank::Nine);
    EXPECT_TRUE(TableCard(0).IsFrontVisible()) << "the card under both turns up";
    EXPECT_TRUE(Modified(id));
    DestroyLevel();
  }
}

// A table that the trophy empties is judged at once and goes on to its end.
TEST_F(TrophyLaunchTest, ATableThatTheBicycleTripClearsIsWonWithoutADraw) {
  Trophy("bicycle_trip");
  layout = LayoutData();
  layout.cards = {Slot(-3, 0, "9C"), Slot(3, 0, "JS")};
  layout.deckCards = {DeckCard("4C"), DeckCard("8D")};
  layout.cardsInDeck = 2;
  PlayThrough();
  EXPECT_EQ(level->base.tableCards.Count(), 0);
  EXPECT_EQ(host.finalBonuses, 1);
}

// One open card over two covered ones, one of them a power-up card, which would lose the coins.
TEST_F(TrophyLaunchTest, ThanksgivingCoinsOneOrTwoMorePlayableCardsAFifthOfTheBudgetEachAndNoPowerUpCard) {
  for (auto [difficulty, cards] : {std::pair{4, 1}, {5, 2}}) {
    SCOPED_TRACE(difficulty);
    Trophy("thanksgiving");
    layout = LayoutData();
    layout.cards = {Slot(-1, 1, "2C"), Slot(1, 1, "2D"), Slot(0, 0, "5H")};
    layout.cards[0].powerupType = CardBase::EPowerup::Deck;
    layout.deckCards = {DeckCard("4C"), DeckCard("8D")};
    layout.cardsInDeck = 2;
    layout.difficulty = difficulty;
    host.scatter = 0;
    Play(false);
    host.scatter = 1300;
    ASSERT_TRUE(game.Until([&] { return level->State() == St::AwardAction; }, 5));
    ASSERT_TRUE(game.Until([&] { return level->State() != St::AwardAction; }, 10));
    EXPECT_EQ(Count(level->base.tableCards, [](const Card& c) { return c.HasCoins(); }), cards);
    EXPECT_TRUE(TableCard(2).HasCoins()) << "the open card first";
    EXPECT_FALSE(TableCard(0).HasCoins());
    for (Card* c : level->base.tableCards.Cards())
      if (c->HasCoins()) EXPECT_EQ(c->GetCoinsQuantity(), 260);
    DestroyLevel();
  }
}

// The hints follow the play: after every match, draw and undo exactly the open cards that fit the
// waste top glow; a locked card, a covered one and a power-up card never do, a frozen one does.
TEST_F(TrophyLaunchTest, TheCampingTripKeepsTheCardsThatFitTheWasteTopGlowing) {
  using O = CardBase::EObstacle;
  using R = CardBase::ERank;
  Trophy("camping_trip");
  layout.cards = {WithObstacle(Slot(-3, 2, "4S"), O::SingleKey),
                  Slot(-3, 1, "2C"),
                  Slot(3, 1, "2D"),
                  Slot(-5, 0, "5H"),
                  Slot(-3, 0, "9C"),
                  WithObstacle(Slot(-1, 0, "JS"), O::SingleLocks, 1),
                  WithObstacle(Slot(1, 0, "QH"), O::FreezeLock, 1),
                  Slot(3, 0, "KS"),
                  Slot(5, 0, "3D"),
                  Slot(5, -1.5f, "TC")};
  layout.cards.back().powerupType = CardBase::EPowerup::Deck;
  layout.deckCards = {DeckCard("JH"), DeckCard("3C"), DeckCard("KD"), DeckCard("8H"), DeckCard("TH")};
  layout.cardsInDeck = 5;
  PlayThrough();
  EXPECT_TRUE(level->hintBoosterEnabled);
  // Which cards should glow, read from the table as a player sees it.
  auto fits = [&](const Card& c) {
    const Card* top = Waste();
    if (!top || c.IsCovered() || c.HasPowerup()) return false;
    O o = c.ObstacleType();
    if (o != O::None && o != O::FreezeLock && o != O::CyclingLock && o != O::CyclingReverse && o != O::MultiKey)
      return false;
    if (top->Rank() == R::Joker || c.Rank() == R::Joker) return true;
    int gap = std::abs(static_cast<int>(c.Rank()) - static_cast<int>(top->Rank()));
    return gap == 1 || gap == 12;
  };
  auto checkGlow = [&](const std::string& after) {
    SCOPED_TRACE(after);
    int glowing = 0;
    for (Card* c : level->base.tableCards.Cards()) {
      EXPECT_EQ(c->IsHintShown(), fits(*c)) << c->RankName() << " " << c->SuitName();
      glowing += c->IsHintShown();
    }
    for (const CardHolder* pile : {&level->table.deck, &level->table.waste})
      for (Card* c : pile->Cards()) EXPECT_FALSE(c->IsHintShown()) << "off the table: " << c->RankName();
    return glowing;
  };
  EXPECT_GT(checkGlow("the start"), 0);
  Card& nine = TableCard(4);
  Card& queen = TableCard(6);
  struct Move {
    const char* name;
    std::function<void()> act;
  };
  std::vector<Move> moves = {
      {"matching the nine", [&] { Tap(nine); }},
      {"a draw", [&] { Draw(); }},
      {"an undo of the draw", [&] { Undo(); }},
      {"an undo of the match", [&] { Undo(); }},
      {"two draws", [&] { Draw(), Draw(); }},
      {"a tap on the frozen queen", [&] { Tap(queen); }},
      {"a joker on the waste",
       [&] {
         level->moves.FlyJokerToHolder();
         Settle();
       }},
  };
  for (auto& move : moves) {
    move.act();
    // A frozen card eats the waste top first; the table is judged once it is Ready again.
    ASSERT_TRUE(game.Until([&] { return level->State() == St::Ready; }, 5)) << move.name;
    checkGlow(move.name);
  }
}

}  // namespace
}  // namespace ambrel::test
