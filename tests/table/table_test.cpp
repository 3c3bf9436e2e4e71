#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/log.h"
#include "table/table_fixture.h"

namespace ambrel::test {
namespace {

using R = CardBase::ERank;
using S = CardBase::ESuit;
using O = CardBase::EObstacle;
using St = ELevelState;

// Two cards at the bottom, each half under one card of a second row.
LayoutData Pyramid() {
  LayoutData l;
  l.name = "pyramid";
  l.cardsInDeck = 3;
  l.cards = {Slot(-1, 0, "5H"), Slot(1, 0, "9C"), Slot(-1.5f, -1, "6S"), Slot(1.5f, -1, "TD")};
  l.deckCards = {DeckCard("2C"), DeckCard("8D"), DeckCard("4H")};
  return l;
}

TEST_F(TableTest, TheDealCoversLowerCardsAndGivesRisingOrders) {
  layout = Pyramid();
  layout.cards.push_back(Slot(6, 0, "KH", 100));
  Play();
  EXPECT_EQ(level->base.tableCards.Count(), 5);
  EXPECT_EQ(TableCard(0).Covered(), 1);
  EXPECT_EQ(TableCard(1).Covered(), 1);
  EXPECT_FALSE(TableCard(0).IsFrontVisible());
  EXPECT_TRUE(TableCard(2).IsFrontVisible());
  EXPECT_EQ(TableCard(0).SortingOrder(), 2);
  EXPECT_EQ(TableCard(1).SortingOrder(), 4);
  EXPECT_FLOAT_EQ(TableCard(4).RestAngle(), 280);  // no face stands upside down
  EXPECT_EQ(TableCard(0).Rank(), R::Five);
  EXPECT_TRUE(TableCard(0).fixedCard);
  // The fixed deck is drawn last entry first; the first card went to the waste by itself.
  ASSERT_NE(Waste(), nullptr);
  EXPECT_EQ(Waste()->Rank(), R::Four);
  EXPECT_EQ(level->table.deck.Count(), 2);
  // What tools read: the piles bottom first, with covers in numbers.
  const TableProbe* probe = FindTableProbe();
  ASSERT_EQ(probe, level);
  EXPECT_EQ(probe->StateName(), "Ready");
  auto cards = probe->ProbeTable();
  ASSERT_EQ(cards.size(), 5u);
  EXPECT_EQ(cards[0].rank, 5);
  EXPECT_EQ(cards[0].covered, 1);
  EXPECT_EQ(probe->ProbeWaste().at(0).rank, 4);
}

TEST_F(TableTest, TwoSlotsOfOneFaceBothGetIt) {
  layout.cards = {Slot(-3, 0, "7S"), Slot(3, 0, "7S")};
  layout.cardsInDeck = 1;
  Play();
  EXPECT_EQ(TableCard(0).Rank(), R::Seven);
  EXPECT_EQ(TableCard(1).Rank(), R::Seven);
  EXPECT_EQ(TableCard(1).Suit(), S::Spades);
}

// A challenge's steps each need a table card of their own. A broad first step ("any red") that took the
// card a later step needs gives it up for another that fits, so the check tells the truth: the deal stays
// as it is when every step is served, and a card swapped in for a step that lacked one counts.
class ChallengeDeal : public TableTest {
 protected:
  using Face = std::pair<R, S>;
  void Deal(const char* sequence, const char* first, const char* second) {
    Log::Clear();
    layout.cards = {Slot(-3, 0, first), Slot(3, 0, second)};
    layout.cardsInDeck = 5;
    layout.challengeSequence = sequence;
    Play();
  }
  static bool Logged(const std::string& line) {
    const auto& lines = Log::Captured();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == line; });
  }
  Face FaceOf(int i) { return {TableCard(i).Rank(), TableCard(i).Suit()}; }
  static constexpr const char* kStillMissing = "[CH] Second check: Still challenge cards missing on table!!";
};

TEST_F(ChallengeDeal, ABroadStepLeavesTheOnlyFittingCardToTheNarrowStepAndTheDealStands) {
  Deal("R_QH", "QH", "KD");
  EXPECT_TRUE(Logged("[CH] Cards needed in challenge are on table!!"));
  EXPECT_EQ(FaceOf(0), Face(R::Queen, S::Hearts));
  EXPECT_EQ(FaceOf(1), Face(R::King, S::Diamonds));
}

TEST_F(ChallengeDeal, ACardSwappedInForAMissingStepCountsThoughABroaderStepFitsItToo) {
  Deal("R_5H", "KS", "QH");
  EXPECT_EQ(FaceOf(0), Face(R::Five, S::Hearts));
  EXPECT_EQ(FaceOf(1), Face(R::Queen, S::Hearts));
  EXPECT_TRUE(Logged("[CH] Second check: Fixed! Cards needed in challenge are on table!!"));
  EXPECT_FALSE(Logged(kStillMissing));
}

TEST_F(TableTest, MatchesUncoverStreakPaysAndADrawBreaksIt) {
  layout = Pyramid();
  layout.deckCards = {DeckCard("2C"), DeckCard("9H"), DeckCard("7H")};
  Play();
  Card& six = TableCard(2);
  Card& five = TableCard(0);
  Tap(six);  // 6 on the 7
  EXPECT_EQ(Waste(), &six);
  EXPECT_EQ(five.Covered(), 0);
  EXPECT_TRUE(five.IsFrontVisible());
  Tap(five);
  EXPECT_EQ(host.coins, 10 + 11);
  EXPECT_EQ(level->table.streakLength, 2);
  EXPECT_EQ(level->bonusMeter.Counter(), 2);
  Draw();
  EXPECT_EQ(level->table.streakLength, 0);
  EXPECT_EQ(level->bonusMeter.Counter(), 0);
  EXPECT_EQ(level->table.longestStreak, 2);
}

TEST_F(TableTest, ACoveredCardShakesAndMatchesNothing) {
  layout = Pyramid();
  layout.deckCards = {DeckCard("4D")};
  Play();
  Card& five = TableCard(0);
  level->CardClicked(five);
  EXPECT_TRUE(five.IsTweening());
  Settle();
  EXPECT_EQ(five.State(), CardBase::EState::Table);
}

TEST_F(TableTest, UndoWalksBackMatchesAndDraws) {
  layout = Pyramid();
  layout.deckCards = {DeckCard("2C"), DeckCard("9H"), DeckCard("7H")};
  Play();
  Card& six = TableCard(2);
  Card& five = TableCard(0);
  Tap(six);
  Tap(five);
  Draw();
  ASSERT_TRUE(Undo());  // the draw
  EXPECT_EQ(level->table.deck.Count(), 2);
  EXPECT_EQ(level->table.streakLength, 2);
  EXPECT_EQ(level->bonusMeter.Counter(), 2);
  ASSERT_TRUE(Undo());  // the Five
  ASSERT_TRUE(Undo());  // the Six
  EXPECT_EQ(six.State(), CardBase::EState::Table);
  EXPECT_EQ(five.Covered(), 1);
  EXPECT_FALSE(five.IsFrontVisible());
  EXPECT_TRUE(six.IsFrontVisible());
  EXPECT_EQ(Waste()->Rank(), R::Seven);
  EXPECT_EQ(level->table.streakLength, 0);
  EXPECT_EQ(level->base.tableCards.Count(), 4);
  EXPECT_FALSE(Undo());       // the first draw is not a move of the player's
  EXPECT_EQ(host.coins, 21);  // coins stay paid
}

// Undo is taught by a draw that passes over a card the player could have played: not a covered one.
TEST_F(TableTest, TheUndoLessonFollowsADrawThatMissedAnOpenMatch) {
  host.lessonsDone = false;
  host.levelsCompleted = 1;
  layout.cards = {Slot(-4, 0, "7C"), Slot(4, 0, "6D"), Slot(4, 0.5f, "JS"), Slot(0, 0, "TC")};
  layout.deckCards = {DeckCard("5H"), DeckCard("2S"), DeckCard("QH"), DeckCard("8D")};
  layout.cardsInDeck = 4;
  Play();
  Tap(TableCard(0));  // the Seven on the Eight
  Draw();             // only the covered Six would have fitted
  EXPECT_TRUE(host.tutorialSteps.empty());
  Tap(TableCard(1));  // the Jack on the Queen
  Draw();             // the open Ten would have fitted
  EXPECT_EQ(host.tutorialSteps, std::vector<TutorialBase::EStep>{TutorialBase::EStep::Undo});
}

TEST_F(TableTest, TheDrawCoolDownRefusesButTheObstaclesStillTurn) {
  layout.cards = {WithObstacle(Slot(-4, 0, "5H"), O::CyclingLock), Slot(4, 0, "KS")};
  layout.cardsInDeck = 5;
  Play();
  Card& cycling = TableCard(0);
  R before = cycling.Rank();
  game.Wait(0.5f);
  level->CardClicked(*level->table.DeckTopCard());
  int deck = level->table.deck.Count();
  game.Wait(0.2f);
  level->CardClicked(*level->table.DeckTopCard());
  EXPECT_EQ(level->table.deck.Count(), deck);
  EXPECT_EQ(static_cast<int>(cycling.Rank()), (static_cast<int>(before) + 1) % 13 + 1);
}

TEST_F(TableTest, SixInARowPayABonusCardOnceEvenAcrossAnUndo) {
  layout.cards = {Slot(-6, 0, "3H"), Slot(-4, 0, "4S"), Slot(-2, 0, "5C"), Slot(0, 0, "6D"),
                  Slot(2, 0, "7H"),  Slot(4, 0, "8H"),  Slot(6, 0, "AC")};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  for (int i = 0; i < 5; ++i) Tap(TableCard(0));
  EXPECT_EQ(level->bonusMeter.Counter(), 5);
  int deck = level->table.deck.Count();
  auto carrying = [&] {
    return std::count_if(level->base.allCards.begin(), level->base.allCards.end(), [](Card* c) {
      Object* badge = c->object().Find("streak_coins");
      return badge && badge->ActiveSelf();
    });
  };
  level->CardClicked(TableCard(0));  // the Eight: six in a row
  game.Wait(0.3f);
  EXPECT_EQ(carrying(), 1);  // the bonus card flies in with its reward on it
  Settle();
  EXPECT_EQ(carrying(), 0);
  EXPECT_EQ(level->table.superStreaksCount, 1);
  EXPECT_EQ(level->table.deck.Count(), deck + 1);
  EXPECT_EQ(host.flownCoins, 25);  // 5 % of the buy-in
  EXPECT_EQ(level->bonusMeter.Counter(), 0);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(level->bonusMeter.Counter(), 5);
  EXPECT_FALSE(level->bonusMeter.HasStreakReward());
  Tap(TableCard(0));
  EXPECT_EQ(level->table.deck.Count(), deck + 1);  // the same meter pays no second card
  EXPECT_TRUE(level->bonusMeter.HasStreakReward());
}

TEST_F(TableTest, AMeterHoldingJokersPaysAJokerFaceUpInTheDeck) {
  layout.cards = {Slot(-6, 0, "3H"), Slot(-4, 0, "4S"), Slot(-2, 0, "5C"), Slot(0, 0, "6D"),
                  Slot(2, 0, "7H"),  Slot(4, 0, "8H"),  Slot(6, 0, "AC")};
  layout.deckCards = {DeckCard("KD"), DeckCard("2D")};
  layout.cardsInDeck = 2;
  Play();
  level->bonusMeter.AddJokers(1);
  for (int i = 0; i < 6; ++i) Tap(TableCard(0));
  auto& deck = level->table.deck.Cards();
  auto joker = std::find_if(deck.begin(), deck.end(), [](Card* c) { return c->Rank() == R::Joker; });
  ASSERT_NE(joker, deck.end());
  EXPECT_TRUE((*joker)->IsFrontVisible());
  EXPECT_FALSE(level->bonusMeter.HasJoker());
  EXPECT_EQ(host.flownCoins, 25);
}

TEST_F(TableTest, AnEmptyDeckWithNoMatchOffersToFinishAndARestoreTakesItAway) {
  layout.cards = {Slot(-4, 0, "9H"), Slot(4, 0, "KS")};
  layout.deckCards = {DeckCard("2C")};
  layout.cardsInDeck = 1;
  Play();
  EXPECT_TRUE(level->judge.isNoMoreMovesButton);
  EXPECT_EQ(level->State(), St::Ready);
  EXPECT_GE(level->judge.noMoveMovesCount, 1);
  ASSERT_TRUE(level->restorer.RestoreDeck());
  EXPECT_EQ(level->State(), St::DeckRestoring);
  EXPECT_FALSE(level->judge.isNoMoreMovesButton);
  EXPECT_EQ(level->summary.ignoredFinishLevel, 1);
  game.Until([&] { return level->State() == St::Ready; });
  Settle();
  EXPECT_EQ(level->table.deck.Count() + level->table.waste.Count(), 6);
  EXPECT_TRUE(level->undo.Buffer().empty());
}

TEST_F(TableTest, ARestoreOntoAnEmptyWasteDrawsOnceItsCardsAreIn) {
  layout.cards = {Slot(-4, 0, "9H"), Slot(4, 0, "KS")};
  layout.cardsInDeck = 0;
  Play();
  ASSERT_TRUE(level->restorer.RestoreDeck());
  game.Wait(0.75f);  // five cards 0.06 s apart, and half a second more
  EXPECT_TRUE(level->table.waste.Empty());
  game.Wait(0.1f);
  EXPECT_EQ(level->table.waste.Count(), 1);
  EXPECT_EQ(level->table.deck.Count(), 4);
}

TEST_F(TableTest, ARestoreIsRefusedWhileACardMoves) {
  layout.cards = {Slot(-4, 0, "9H")};
  layout.cardsInDeck = 2;
  Play();
  level->CardClicked(*level->table.DeckTopCard());
  EXPECT_FALSE(level->restorer.RestoreDeck());
  EXPECT_EQ(level->table.deck.Count(), 0);
}

TEST_F(TableTest, ClearingTheTableEndsTheLevelOnce) {
  layout.cards = {Slot(-4, 0, "9H"), Slot(4, 0, "TS")};
  layout.cards.push_back(Slot(0, 4));
  layout.cards.back().powerupType = CardBase::EPowerup::Collection;
  layout.cards.back().powerupCount = 1;
  layout.deckCards = {DeckCard("8C")};
  layout.cardsInDeck = 1;
  Play();
  Tap(TableCard(0));
  Tap(TableCard(0));
  game.Wait(3);
  EXPECT_TRUE(level->base.tableCards.Cards().empty());
  EXPECT_EQ(level->State(), St::FinalBonuses);
  EXPECT_EQ(host.finalBonuses, 1);
  EXPECT_EQ(level->judge.finalBonusesStarted, 1);
}

TEST_F(TableTest, ADevelopersWinSendsTheTableToTheWasteLastFirstOnAFreshSummary) {
  layout.cards = {Slot(-0.5f, 0, "2H"), Slot(0.5f, 0, "5S"), Slot(0, -0.6f, "9C")};
  layout.deckCards = {DeckCard("KD"), DeckCard("8C")};
  layout.cardsInDeck = 2;
  Play();
  Tap(TableCard(2));
  ASSERT_EQ(level->summary.levelId, "7");
  std::vector<Card*> left = level->base.tableCards.Cards();
  level->SetState(St::Shuffling);
  level->FinishLevelWithRandomStats();
  EXPECT_EQ(level->base.tableCards.Count(), 2) << "only while ready";
  level->SetState(St::Ready);
  level->FinishLevelWithRandomStats();
  EXPECT_TRUE(level->base.tableCards.Cards().empty());
  const auto& waste = level->table.waste.Cards();
  ASSERT_EQ(waste.size(), 4u);
  EXPECT_EQ(waste[2], left[1]);
  EXPECT_EQ(waste[3], left[0]);
  EXPECT_EQ(level->summary.levelId, "0") << "the summary is a fresh one";
  EXPECT_EQ(level->State(), St::FinalBonuses);
  EXPECT_EQ(host.finalBonuses, 1);
}

TEST_F(TableTest, AFreezeLockGoesAtOnceAboveOneAndEatsTheWasteAtOne) {
  layout.cards = {WithObstacle(Slot(-4, 0, "9H"), O::FreezeLock, 2), WithObstacle(Slot(4, 0, "9S"), O::FreezeLock, 1)};
  layout.deckCards = {DeckCard("KC"), DeckCard("8C")};
  layout.cardsInDeck = 2;
  Play();
  Card& twice = TableCard(0);
  Tap(twice);
  game.Wait(1.5f);
  EXPECT_FALSE(twice.HasObstacle());
  EXPECT_EQ(Waste()->Rank(), R::Eight);
  Card& once = TableCard(1);
  Tap(once);
  game.Wait(2.5f);
  EXPECT_FALSE(once.HasObstacle());
  EXPECT_EQ(once.State(), CardBase::EState::Table);
  // The waste was eaten: the deck's card came by itself, and nothing can be undone.
  ASSERT_NE(Waste(), nullptr);
  EXPECT_EQ(Waste()->Rank(), R::King);
  EXPECT_TRUE(level->undo.Buffer().empty());
  EXPECT_EQ(level->State(), St::Ready);
}

TEST_F(TableTest, ALastKeyTakenDropsTheLocks) {
  layout.cards = {WithObstacle(Slot(-4, 0, "9H"), O::SingleLocks), WithObstacle(Slot(0, 3), O::SingleKey),
                  Slot(4, 0, "7D"), Slot(0, 1.5f, "7C")};
  layout.deckCards = {DeckCard("8C")};
  layout.cardsInDeck = 1;
  Play();
  Card& locked = TableCard(0);
  Tap(locked);  // shakes
  EXPECT_TRUE(locked.HasObstacle());
  Tap(TableCard(3));  // the Seven on the key: the key is uncovered and taken
  game.Wait(2);
  EXPECT_FALSE(locked.HasObstacle());
  EXPECT_EQ(level->base.tableCards.Count(), 2);
}

TEST_F(TableTest, ACardThatLeftFreesOnlyTheCardsThatLayUnderIt) {
  layout.cards = {Slot(0, 0, "2H"), Slot(0, 1, "3H"), Slot(0, 2, "4H")};
  layout.cardsInDeck = 1;
  Play();
  Card& middle = TableCard(1);
  Card& top = TableCard(2);
  level->base.tableCards.TryRemove(&top);
  level->base.RevealCardsUnder(top);  // the top card is gone first, then its covers
  EXPECT_EQ(middle.Covered(), 0);
  EXPECT_EQ(TableCard(0).Covered(), 1);
  level->base.RevealCardsUnder(top);
  EXPECT_GE(TableCard(0).Covered(), 0);
}

TEST_F(TableTest, AnUncoveredDeckPowerupFliesItsCardsIntoTheDeckAndPlayGoesOn) {
  layout.cards = {Slot(0, 0), Slot(0, -0.5f, "6S"), Slot(5, 0, "KD")};
  layout.cards[0].powerupType = CardBase::EPowerup::Deck;
  layout.cards[0].powerupCount = 3;
  layout.deckCards = {DeckCard("2C"), DeckCard("7H")};
  layout.cardsInDeck = 2;
  Play();
  ASSERT_EQ(Waste()->Rank(), R::Seven);
  Tap(TableCard(1));
  game.Wait(4);
  EXPECT_EQ(level->base.tableCards.Count(), 1);
  EXPECT_EQ(level->table.deck.Count(), 4);
  EXPECT_EQ(level->State(), St::Ready);
  for (Card* c : level->table.deck.Cards()) {
    EXPECT_EQ(c->object().transform().WorldPosition(), c->RestPosition());
    EXPECT_EQ(c->object().transform().WorldPosition(), level->table.DeckCardPosition(*c));
  }
}

TEST_F(TableTest, TheHudJokerLandsOnTheWasteAndClearsUndo) {
  layout = Pyramid();
  layout.deckCards = {DeckCard("2C"), DeckCard("9H"), DeckCard("7H")};
  Play();
  Tap(TableCard(2));
  level->moves.FlyJokerToHolder();
  Settle();
  EXPECT_EQ(Waste()->Rank(), R::Joker);
  EXPECT_FALSE(level->undo.IsUndoAvailable());
  Tap(TableCard(2));  // anything uncovered matches a joker
  EXPECT_EQ(Waste()->Rank(), R::Ten);
}

TEST_F(TableTest, AnUncoveredSpawnerSendsACardToAFreeSpawningPointAndWaitsWhenNoneIsFree) {
  layout.cards = {WithObstacle(Slot(-4, 0, "9H"), O::Spawner, 1), Slot(4, 0, "KS")};
  layout.spawningPoints = {Slot(0, 2)};
  layout.cardsInDeck = 4;
  Play();
  Draw();  // the turn counts the Spawner down to 0: it spawns
  game.Wait(1.5f);
  ASSERT_EQ(level->base.tableCards.Count(), 3);
  Card& spawned = TableCard(2);
  EXPECT_TRUE(spawned.isCardSpawned);
  EXPECT_NEAR(spawned.object().transform().WorldPosition().y, 2, 1e-4f);
  Card& spawner = TableCard(0);
  EXPECT_EQ(spawner.obstacleCounter, 1);
  Draw();  // the point is taken: the spawn is skipped, and tried again at the next turn
  game.Wait(1.5f);
  EXPECT_EQ(level->base.tableCards.Count(), 3);
  EXPECT_TRUE(spawner.spawnCardSkipped);
}

// A magnet card in the deck, as the magnet booster shuffles them in.
Card& MagnetOnTop(SolitaireController& level) {
  Card& magnet = level.base.CreateSpecialCard();
  magnet.MakeItLookLikeMagnet();
  level.table.AddCardToDeckHolder(magnet, -1);
  return magnet;
}

TEST_F(TableTest, ADrawnMagnetPullsTheBestCardAndVanishes) {
  layout.cards = {Slot(-4, 0, "QH"), Slot(-4, -0.5f, "3C"), Slot(4, 0, "TS")};
  layout.deckCards = {DeckCard("TD"), DeckCard("JC")};
  layout.cardsInDeck = 2;
  Play();
  EXPECT_EQ(Waste()->Rank(), R::Jack);
  // The uncovered Ten beats the covered Queen and the Ten in the deck.
  Card& ten = TableCard(2);
  Card& magnet = MagnetOnTop(*level);
  game.Wait(0.5f);
  level->CardClicked(magnet);
  game.Wait(3);
  EXPECT_EQ(Waste(), &ten);
  EXPECT_EQ(level->table.streakLength, 1);
  EXPECT_EQ(std::count(level->base.allCards.begin(), level->base.allCards.end(), &magnet), 0);
  EXPECT_TRUE(level->undo.Buffer().empty());
  EXPECT_EQ(level->State(), St::Ready);
  // For the Jack below it now: the covered Queen scores above the Ten in the deck.
  Card& jack = *level->table.waste.Cards().front();
  EXPECT_EQ(level->magnet.FindBestCardForMagnet(&jack), &TableCard(0));
}

TEST_F(TableTest, AShuffleDealsAgainWithTheLocksInPlace) {
  layout = Pyramid();
  layout.cards[1] = WithObstacle(layout.cards[1], O::MultiLocks);
  layout.cards[2] = WithObstacle(layout.cards[2], O::MultiKey);
  layout.cards.push_back(Slot(5, 3, "", 180));
  layout.deckCards = {DeckCard("2C"), DeckCard("9H"), DeckCard("JH")};
  host.trophy = "earthday";  // whose free restore waits for a deck run out, not one taken up
  Play();
  EXPECT_FALSE(level->shuffler.Shuffle(false));  // none held
  host.shuffles = 1;
  Tap(TableCard(3));  // the Ten goes to the waste with nothing under it
  ASSERT_TRUE(level->shuffler.Shuffle(false));
  EXPECT_EQ(level->State(), St::Shuffling);
  EXPECT_EQ(host.shuffles, 0);
  game.Wait(3);
  Settle();
  EXPECT_EQ(level->State(), St::Ready);
  EXPECT_TRUE(level->table.waste.Empty());
  EXPECT_EQ(level->base.tableCards.Count(), 4);
  int locks = 0, keys = 0;
  for (Card* c : level->base.tableCards.Cards()) {
    EXPECT_TRUE(c->object().ActiveSelf());
    locks += c->ObstacleType() == O::MultiLocks;
    keys += c->ObstacleType() == O::MultiKey;
    if (c->ObstacleType() == O::MultiLocks) {
      EXPECT_FLOAT_EQ(c->RestPosition().x, 1);  // the lock kept its slot
      EXPECT_EQ(c->obstacleCounter, 0);
    }
    EXPECT_NEAR(std::fmod(c->RestAngle(), 360.f), 0, 1e-3f);  // upright as dealt
  }
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(level->table.deck.Count(), 4);  // the two left in the deck and the two on the waste
  EXPECT_TRUE(level->undo.Buffer().empty());
  EXPECT_TRUE(level->summary.modifiers.empty());
  EXPECT_EQ(level->restorer.trophyUseCounter, 1);
  Draw();
  EXPECT_NE(Waste(), nullptr);
}

TEST_F(TableTest, DestroyingAllCardsLeavesNoPileHoldingOne) {
  layout = Pyramid();
  Play();
  level->DestroyAllCards();
  game.Step();
  for (const CardHolder* pile : {&level->table.deck, &level->table.waste, &level->base.tableCards,
                                 &level->base.awayCards, &level->base.fixedDeckCards})
    EXPECT_TRUE(pile->Empty());
  EXPECT_TRUE(level->base.allCards.empty());
}

TEST_F(TableTest, TheFinishButtonShownAgainBeforeItsDelayedHideStaysUp) {
  layout.cards = {Slot(-4, 0, "9H")};
  layout.deckCards = {DeckCard("2C")};
  layout.cardsInDeck = 1;
  Object& root = CreateObject("solitaire_new");
  Object& button = CreateObject("no_more_moves", &CreateObject("$down_no_more_moves", &root));
  level = &root.Add<SolitaireController>();
  level->Setup(host, layout, "paris", false);
  ASSERT_TRUE(game.Until([&] { return level->judge.isNoMoreMovesButton; }));
  EXPECT_TRUE(button.ActiveSelf());
  level->judge.HideNoMoreMoves(false);
  level->judge.ShowNoMoreMoves();
  game.Wait(1);
  EXPECT_TRUE(button.ActiveSelf());
}

TEST_F(TableTest, ASeasonalTrophyRestoresTheEmptiedDeckOnceForFree) {
  host.trophy = "earthday";
  layout.cards = {Slot(-4, 0, "9H"), Slot(4, 0, "KS")};
  layout.deckCards = {DeckCard("2C"), DeckCard("3C")};
  layout.cardsInDeck = 2;
  Play();
  EXPECT_EQ(level->summary.levelId, "7");
  Draw();  // the last card: the trophy takes over instead of the finish offer
  EXPECT_EQ(level->State(), St::DeckRestoring);
  EXPECT_FALSE(level->judge.isNoMoreMovesButton);
  game.Until([&] { return level->State() == St::Ready; });
  Settle();
  EXPECT_EQ(level->table.deck.Count(), 3);
  EXPECT_EQ(level->summary.modifiers, std::vector<std::string>{"earthday"});
  EXPECT_EQ(level->summary.ignoredFinishLevel, 0);
  for (int i = 0; i < 3; ++i) Draw();
  EXPECT_TRUE(level->judge.isNoMoreMovesButton);  // only once a level
}

TEST_F(TableTest, DepthCountsTheCardsPeeledOffOverACardAndLeavesCoversAlone) {
  // Three cards side by side under one card lying across them, and one more on top of the middle one.
  layout.cards = {Slot(-1.4f, 0, "2H"), Slot(0, 0, "3H"), Slot(1.4f, 0, "4H"), Slot(0, 0.5f, "5H", 90),
                  Slot(0, 1.5f, "6H")};
  layout.cardsInDeck = 1;
  Play();
  ASSERT_TRUE(level->base.CalculateCardsCoveredDepth());
  EXPECT_EQ(TableCard(4).coveredDepth, 0);
  EXPECT_EQ(TableCard(3).coveredDepth, 1);
  EXPECT_EQ(TableCard(0).coveredDepth, 2);
  EXPECT_EQ(TableCard(2).coveredDepth, 2);
  EXPECT_EQ(TableCard(1).Covered(), 2);
}

TEST_F(TableTest, WithTheHintBoosterThePlayableCardsGlow) {
  layout = Pyramid();
  layout.deckCards = {DeckCard("2C"), DeckCard("9H"), DeckCard("7H")};
  Play();
  level->hintBoosterEnabled = true;
  level->judge.HandleNoMoreMovesAndLevelEnd();
  EXPECT_TRUE(TableCard(2).IsHintShown());  // the Six on the Seven
  EXPECT_FALSE(TableCard(3).IsHintShown());
  EXPECT_FALSE(TableCard(0).IsHintShown());
}

TEST_F(TableTest, TheLessonsFindTheRanksThatPlayInTableOrder) {
  layout.cards = {Slot(-6, 0, "7H"), Slot(-3, 0, "8S"), Slot(0, 0, "7C"),
                  WithObstacle(Slot(3, 0, "8D"), O::SingleLocks), Slot(6, 0, "KH")};
  layout.deckCards = {DeckCard("6D")};
  layout.cardsInDeck = 1;
  Play();  // a Six on the waste
  EXPECT_EQ(level->lessons.FindNextCardRank(false), (std::vector<R>{R::Seven}));
  level->moves.FlyJokerToHolder();
  Settle();
  // On a joker every unlocked card plays: the locked Eight is left out.
  EXPECT_EQ(level->lessons.FindNextCardRank(false), (std::vector<R>{R::Seven, R::Eight, R::King}));
  EXPECT_EQ(level->lessons.FindValidCard(R::Eight, std::nullopt, std::nullopt, true, false), &TableCard(3));
}

}  // namespace
}  // namespace ambrel::test
