/*
 * Puts the bot on small dealt tables to check how it weighs chains of cards, which move it makes
 * and when it holds back, then runs whole batches of games through the analyzer. AnalyzePaths
 * lists the playable chains with their totals, ChoosePath picks one of them, and AutoplayStep
 * carries out a move and reports its kind. The bot plays on the live level, so tests settle a move
 * before they ask for the next. Autoplay and the log are static, and tests that use them clear
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/autoplay.h"
#include "app/input_controller.h"
#include "app/tutorial.h"
#include "devtools/level_analyzer.h"
#include "devtools/level_bot.h"
#include "engine/log.h"
#include "support/test_game.h"
#include "table/table_fixture.h"

namespace ambrel::test {
namespace {

using O = CardBase::EObstacle;
using Path = LevelBot::SequencePathHelperNEW;

class LevelBotTest : public TableTest {
 protected:
  // The waste starts on 7H with one more card, a 2C, in the deck.
  void Deal(std::vector<LayoutCard> cards) {
    layout.cards = std::move(cards);
    // The deck is dealt from the end of the list: the 7H goes to the waste and the 2C is the next
    // card drawn.
    layout.deckCards = {DeckCard("2C"), DeckCard("7H")};
    layout.cardsInDeck = 2;
    Play();
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(Waste()->Rank(), CardBase::ERank::Seven);
  }
  // Keyed by card names, so the order of the paths is lost and two paths with the same names would
  // become one entry.
  std::map<std::string, int> Totals(LevelBot& bot) {
    std::map<std::string, int> out;
    for (const auto& p : bot.AnalyzePaths()) out[LevelBot::CardNames(p)] = p.sequenceLenght;
    return out;
  }
};

TEST_F(LevelBotTest, WeighsChainsByCardsUnderThemAndPressesTheHeaviest) {
  // 8C covers two cards; 6S and 9D lie open and alone.
  Deal({Slot(-0.5f, 0), Slot(0.5f, 0), Slot(0, -0.6f, "8C"), Slot(-6, 2, "6S"), Slot(6, 2, "9D")});
  LevelBot bot(*level);
  // A card is worth 2, plus 1 for each card beneath it. The 8C gives 2 + 2 and the 9D gives 2,
  // which makes 6. The 9D has no path of its own because it does not follow the 7H.
  EXPECT_EQ(Totals(bot), (std::map<std::string, int>{{"6S", 2}, {"8C_9D", 6}}));
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::PlayCard);
  ASSERT_NE(bot.ChosenCard(), nullptr);
  EXPECT_EQ(bot.ChosenCard()->Rank(), CardBase::ERank::Eight);
  Settle();
  EXPECT_EQ(Waste()->Rank(), CardBase::ERank::Eight);
}

TEST_F(LevelBotTest, ObstaclesEndOrWeighAPath) {
  // The 6D covers a key and a card under both: +2 for the cards, +20 for the key. A frozen 8 ends its
  // path at once (+30). A cycling 6 as a first card gets +40; as a second card it is matched with the
  // rank it will turn to, a 7, and gets +30.
  Deal({Slot(-6, 2), WithObstacle(Slot(-6, 2.5f), O::SingleKey), Slot(-6, 3, "6D"),
        WithObstacle(Slot(0, 2, "8C"), O::FreezeLock, 1), Slot(2, 2, "9S"),
        WithObstacle(Slot(6, 2, "6H"), O::CyclingLock)});
  LevelBot bot(*level);
  // The 6D gives 2 + 2 + 20 = 24, and the 6H after it 2 + 30 = 32. The frozen 8C gives 2 + 30 = 32
  // and the 9S is not added to it, although it would follow. As a first card the 6H gives 2 + 40 =
  // 42.
  EXPECT_EQ(Totals(bot), (std::map<std::string, int>{{"6D_6H", 24 + 32}, {"8C", 32}, {"6H", 42}}));
}

TEST_F(LevelBotTest, DrawsWhenNothingMatchesWaitingOutTheCoolDown) {
  layout.cards = {Slot(-0.5f, 0), Slot(0.5f, 0), Slot(0, -0.6f, "KC")};
  layout.deckCards = {DeckCard("3C"), DeckCard("2C"), DeckCard("7H")};
  layout.cardsInDeck = 3;
  Play();
  LevelBot bot(*level);
  EXPECT_TRUE(bot.AnalyzePaths().empty());
  game.Wait(0.5f);
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::Draw);
  // A tap refused in the cool-down would still turn the obstacles: the bot does not tap then.
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::None);
  // Of the three cards one went to the waste at the deal and one was drawn. The refused step took
  // none.
  EXPECT_EQ(level->table.deck.Count(), 1);
  Settle();
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::Draw);
  EXPECT_EQ(Waste()->Rank(), CardBase::ERank::Three);
  Settle();
  // Blocked, the bot leaves the no-more-moves press to the player unless it is told to give up itself.
  ASSERT_TRUE(level->judge.isNoMoreMovesButton);
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::None);
  bot.autoplayUseNoMoreMoves = true;
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::NoMoreMoves);
}

TEST_F(LevelBotTest, StepByStepWeighsAMoveOnceAndHoldsItUntilItsGo) {
  Deal({Slot(-0.5f, 0), Slot(0.5f, 0), Slot(0, -0.6f, "8C"), Slot(-6, 2, "6S"), Slot(6, 2, "9D")});
  LevelBot bot(*level);
  // The test counts how often the bot weighs by the lines it logs, so logging has to be on and the
  // log empty before the first step.
  bot.writeToLog = true;
  Autoplay::StepByStepMode = true;
  Log::Clear();
  auto choices = [] {
    return std::count_if(Log::Captured().begin(), Log::Captured().end(),
                         [](const LogLine& l) { return l.text.starts_with("[AP] Choosen sequence"); });
  };
  // Without a go the bot weighs once, keeps its choice and returns None on the following frames
  // instead of weighing again.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::None);
  EXPECT_EQ(choices(), 1);
  EXPECT_EQ(Waste()->Rank(), CardBase::ERank::Seven);
  level->autoplayNextStep = true;
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::PlayCard);
  EXPECT_FALSE(level->autoplayNextStep) << "one go, one move";
  EXPECT_EQ(choices(), 1) << "the move played is the one weighed";
  Settle();
  EXPECT_EQ(Waste()->Rank(), CardBase::ERank::Eight);
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::None);
  // The table has changed since the last choice, so the bot weighs anew for the next move and
  // holds that one as well.
  EXPECT_EQ(choices(), 2);
  // StepByStepMode is static; left on, it would hold back the bot in later tests.
  Autoplay::Reset();
}

TEST_F(LevelBotTest, ABlockedLevelStandsWhileADeckRestoreIsLeftToTheBot) {
  layout.cards = {Slot(-0.5f, 0), Slot(0.5f, 0), Slot(0, -0.6f, "KC")};
  layout.deckCards = {DeckCard("2C"), DeckCard("7H")};
  layout.cardsInDeck = 2;
  Play();
  Settle();
  // Drawing the last card leaves an empty deck and a King that does not go on a Two, so the level
  // is blocked.
  Draw();
  Settle();
  ASSERT_TRUE(level->judge.isNoMoreMovesButton);
  LevelBot bot(*level);
  bot.autoplayUseNoMoreMoves = true;
  level->autoplayUseDeckRestore = true;
  ASSERT_EQ(level->autoplayDeckRestoreAmount, 1);
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::None) << "a restore is left: nothing is given up";
  level->autoplayDeckRestoreAmount = 0;
  // With deck restores in use and none left, the bot gives up even though its own switch for that
  // is off.
  bot.autoplayUseNoMoreMoves = false;
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::NoMoreMoves) << "none is left: the level is given up";
  level->autoplayDeckRestoreAmount = 1;
  ASSERT_TRUE(level->restorer.RestoreDeck());
  EXPECT_EQ(level->autoplayDeckRestoreAmount, 0) << "a restore takes one";
}

TEST_F(LevelBotTest, ALessonThatWantsATapAnywhereIsAnsweredOnceThePlayIsOver) {
  Deal({Slot(-6, 2, "6S")});
  InputController::ClearWhitelist();
  Tutorial& tutorial = CreateObject("tutorial").Add<Tutorial>();
  tutorial.nextStep = Tutorial::EStep::Finish;
  LevelBot bot(*level);
  Autoplay::Reset();
  for (ELevelState state : {ELevelState::FinalBonuses, ELevelState::Finished}) {
    // Puts the table into the given state directly, without playing the level to its end.
    level->table.RestartState(state);
    // The answer to the lesson is reported as PlayCard although no card is played; the tap itself
    // goes into the Autoplay queue. The reset at the end of the round empties it, so the second
    // state is judged by its own tap.
    EXPECT_EQ(bot.AutoplayStep(true), LevelBot::EMove::PlayCard) << static_cast<int>(state);
    EXPECT_FALSE(Autoplay::IsQueueEmpty()) << "a tap at the middle is queued";
    Autoplay::Reset();
  }
  // While the table plays out its own moves the bot stays out of the way, lesson or none.
  level->table.RestartState(ELevelState::Powerup);
  EXPECT_EQ(bot.AutoplayStep(true), LevelBot::EMove::None);
  EXPECT_TRUE(Autoplay::IsQueueEmpty());
  tutorial.nextStep = Tutorial::EStep::None;
}

TEST(LevelBotChoice, HeaviestThenLargerEarlierStepThenEarlierPath) {
  // The two pointers are mere labels that are compared by value. They point to no card and must
  // never be dereferenced, so the choice has to rest on the weights alone.
  Card* a = reinterpret_cast<Card*>(1);
  Card* b = reinterpret_cast<Card*>(2);
  auto path = [](Card* first, int total, std::vector<int> steps) { return Path{{first}, total, steps, {}, 0, {}}; };
  struct Case {
    std::vector<Path> paths;
    Card* chosen;
  } cases[] = {
      {{path(a, 6, {6}), path(b, 8, {4, 4})}, b},
      {{path(a, 10, {4, 6}), path(b, 10, {6, 4})}, b},
      {{path(a, 10, {6, 4}), path(b, 10, {4, 6})}, a},
      {{path(a, 10, {5, 5}), path(b, 10, {5, 5})}, a},
      {{path(a, -2, {-2})}, nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    // The result points into the list passed in and is null when the list is empty or its best
    // total is negative. With equal totals of 10, steps of 6 and 4 beat 4 and 6, since the larger
    // weight comes first; with equal steps too, the earlier path wins.
    const Path* chosen = LevelBot::ChoosePath(c.paths);
    EXPECT_EQ(chosen ? chosen->cards.front() : nullptr, c.chosen);
  }
}

// Six cards in rows of three, two and one that overlap. No ranks and no deck cards are named, only
// the size of the deck.
LayoutData SmallPeak() {
  LayoutData l;
  l.name = "small_peak";
  l.cardsInDeck = 14;
  l.cards = {Slot(-1.4f, 0), Slot(0, 0), Slot(1.4f, 0), Slot(-0.7f, 1), Slot(0.7f, 1), Slot(0, 2)};
  return l;
}

TEST(LevelAnalyzer, ABatchEndsByItselfWithEveryRunCounted) {
  // Sevens on the table and Twos in the deck never match: every run ends blocked.
  LayoutData stuck;
  stuck.name = "stuck";
  stuck.cards = {Slot(-4, 2, "7S"), Slot(0, 2, "7C"), Slot(4, 2, "7D")};
  stuck.deckCards = {DeckCard("2C"), DeckCard("2D"), DeckCard("2H")};
  stuck.cardsInDeck = 3;
  for (const LayoutData& layout : {SmallPeak(), stuck}) {
    SCOPED_TRACE(layout.name);
    std::string error;
    auto result = LevelAnalyzer(layout, 3, TestGame::FixturesRoot()).Run(5, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(result.analyzerWins + result.analyzerLosses, 5);
    if (layout.name == "stuck") {
      EXPECT_EQ(result.analyzerLosses, 5);
      // Nothing can be played, so each of the five runs leaves its three Sevens: 5 * 3 = 15.
      EXPECT_EQ(result.analyzerTotalCardsLeftOnTable, 15);
    }
  }
}

TEST(LevelAnalyzer, AChallengeRunIsWonOnlyWithTheChallengeDone) {
  // One deck holds four Kings: the challenge of five can never be completed, though the table clears.
  LayoutData layout = SmallPeak();
  layout.cardsInDeck = 40;
  LevelAnalyzer analyzer(layout, 3, TestGame::FixturesRoot());
  analyzer.challengeSequence = "K_K_K_K_K";
  std::string error;
  auto result = analyzer.Run(6, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(result.analyzerWins, 0);
  EXPECT_EQ(result.analyzerLosses, 6);
  EXPECT_EQ(result.analyzerTableCleared + result.analyzerTableNotCleared, 6);
  EXPECT_GT(result.analyzerTableCleared, 0);
  EXPECT_EQ(result.analyzerTotalCardsLeftOnTable, 0);
  int inStock = 0;
  for (const auto& e : result.analyzerCardsLeftInStock) inStock += e.occurrenceNb;
  // The cards left in stock are recorded for each run that cleared the table, even though such a
  // run counts as a loss here, so the occurrences add up to the cleared runs and not to the wins.
  EXPECT_EQ(inStock, result.analyzerTableCleared);
}

TEST(LevelAnalyzer, SummaryOfTwoWinsAndALoss) {
  AnalyzerResult r;
  r.analyzerWins = 2;
  r.analyzerLosses = 1;
  r.analyzerTotalCardsLeftOnTable = 5;
  r.analyzerTotalCardsLeftInStock = 6;
  // Each pair is a number of cards and how many levels ended with it.
  r.analyzerCardsLeftOnTable = {{5, 1}};
  r.analyzerCardsLeftInStock = {{4, 1}, {2, 1}};
  // Cards on the table are averaged over the losses, 5 / 1 = 5, and cards in stock over the wins,
  // 6 / 2 = 3.
  EXPECT_EQ(r.Summary(),
            (std::vector<std::string>{"Total Wins - 2", "Total Losses - 1", "Streaks total - 0", "Cards on table:5",
                                      "Cards in stock:6", "Avg cards left on table - 5", "Avg cards left in stock - 3",
                                      "DETAILS - Avg cards left on table when level lost", "cards: 5 - levels count: 1",
                                      "DETAILS - Avg cards left in stock when level won", "cards: 4 - levels count: 1",
                                      "cards: 2 - levels count: 1"}));
  // With no losses the average has nothing to divide by and is written as NaN. Index 5 is the line
  // for the table.
  EXPECT_EQ(AnalyzerResult{}.Summary()[5], "Avg cards left on table - NaN");
}

TEST(LevelAnalyzer, TimingFileListsAverageTimesByCountInTheOrderTheyCameUp) {
  LevelBot::SearchTimes times;
  LevelBot::SearchTimes::Add(times.normal, 14, 0.25);
  LevelBot::SearchTimes::Add(times.normal, 11, 1.5);
  // The second time for 14 joins the first entry: (0.25 + 0) / 2 = 0.125. The count 14 stays ahead
  // of 11 because it came up first.
  LevelBot::SearchTimes::Add(times.normal, 14, 0);
  LevelBot::SearchTimes::Add(times.challenges, 0, 3);
  LevelBot::SearchTimes::Add(times.challenges, 0, 3);
  // 0.125 rounds to the even neighbour.
  EXPECT_EQ(TimingLines(times),
            (std::vector<std::string>{"Normal | seq: 14 | avg time: 0.12", "Normal | seq: 11 | avg time: 1.5",
                                      "Challenges | seq: 0 | avg time: 3"}));
  EXPECT_TRUE(TimingLines({}).empty());
  // The four numbers are joined without padding or separators, so 9, 5, 7 and 42 become 95742.
  EXPECT_EQ(TimingFileName(9, 5, 7, 42), "analyze_path_95742.log");
}

}  // namespace
}  // namespace ambrel::test
