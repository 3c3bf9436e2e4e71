#include "devtools/challenge_search.h"

#include <gtest/gtest.h>

#include "devtools/level_bot.h"
#include "table/table_fixture.h"

namespace ambrel::test {
namespace {

using R = CardBase::ERank;
using Path = LevelBot::SequencePathHelperNEW;

class ChallengeSearchTest : public TableTest {
 protected:
  // The waste starts on 7H; the deck holds deckLeft Twos under it.
  void Deal(std::string sequence, std::vector<LayoutCard> cards, int deckLeft = 3) {
    layout.challengeSequence = std::move(sequence);
    layout.cards = std::move(cards);
    layout.deckCards.assign(static_cast<std::size_t>(deckLeft), DeckCard("2C"));
    layout.deckCards.push_back(DeckCard("7H"));
    layout.cardsInDeck = deckLeft + 1;
    Play();
    ASSERT_EQ(Waste()->Rank(), R::Seven);
    ASSERT_EQ(level->table.deck.Count(), deckLeft);
  }
  std::map<std::string, std::pair<int, std::string>> Weighed(LevelBot& bot) {
    std::map<std::string, std::pair<int, std::string>> out;
    for (const auto& p : bot.AnalyzePaths()) out[LevelBot::CardNames(p)] = {p.sequenceLenght, p.challengeMsg};
    return out;
  }
};

TEST_F(ChallengeSearchTest, PossibleRanksReachFromTheNamedRanksOnBothSides) {
  using Ranks = ChallengeSearch::Ranks;
  struct Case {
    std::string sequence;
    std::optional<std::vector<Ranks>> ranks;
  } cases[] = {
      {"5__", std::vector<Ranks>{{R::Five}, {R::Four, R::Six}, {R::Three, R::Five, R::Seven}}},
      {"JD_H_K_B_J", std::vector<Ranks>{{R::Jack}, {R::Queen}, {R::King}, {R::Queen}, {R::Jack}}},
      {"A__", std::vector<Ranks>{{R::Ace}, {R::Two, R::King}, {R::Ace, R::Three, R::Queen}}},
      {"H_B_S", std::nullopt},
  };
  Deal("", {Slot(-4, 2, "6S"), Slot(0, 2, "7C"), Slot(4, 2, "7D"), Slot(-4, -2, "7S"), Slot(4, -2, "6D")});
  LevelBot bot(*level);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    Challenge challenge(c.sequence);
    ChallengeSearch pass(bot, *level, challenge);
    pass.CalculatePossibleRanksInChallenge();
    EXPECT_EQ(pass.possibleRanksAtStep, c.ranks);
  }
}

TEST_F(ChallengeSearchTest, EveryPathThatPlaysTheRestOfTheChallengeGains) {
  // From the 7H both 8C and 8S lead on to the 9D, and on to the other Eight.
  Deal("8_9", {Slot(-4, 2, "8C"), Slot(0, 2, "9D"), Slot(4, 2, "8S"), Slot(-4, -2, "6S")});
  LevelBot bot(*level);
  EXPECT_EQ(Weighed(bot), (std::map<std::string, std::pair<int, std::string>>{
                              {"8C_9D_8S", {106, "TW +100"}}, {"8S_9D_8C", {106, "TW +100"}}, {"6S", {2, ""}}}));
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::PlayCard);
  EXPECT_EQ(bot.ChosenCard()->Rank(), R::Eight);
}

TEST_F(ChallengeSearchTest, AWalkThatMissesStartsAgainAtTheFirstStep) {
  Deal("8_7", {Slot(-6, 2, "8C"), Slot(-2, 2, "9D"), Slot(2, 2, "8S"), Slot(6, 2, "7D"), Slot(6, -2, "6D")});
  LevelBot bot(*level);
  Card &c8 = TableCard(0), &d9 = TableCard(1), &s8 = TableCard(2), &d7 = TableCard(3), &d6 = TableCard(4);
  struct Case {
    std::vector<Card*> cards;
    int currentStep;
    bool completes;
  } cases[] = {
      {{&c8, &d9, &s8, &d7}, 0, true},  // the miss at 9D: 8S and 7D play both steps after it
      {{&d7, &d6}, 1, true},            // the second step is due: 7D alone finishes it
      {{&d9, &c8, &d7}, 1, true},       // 9D misses the due step; the walk starts again, 8C 7D
      {{&c8, &d9, &d7}, 0, false},      // after the miss, 7D alone is not the first step
      {{&d6, &d7}, 0, false},
  };
  for (const auto& c : cases) {
    Challenge challenge("8_7");
    challenge.currentStep = c.currentStep;
    ChallengeSearch pass(bot, *level, challenge);
    Path path{c.cards, 10, std::vector<int>(c.cards.size(), 2), {}, 0, {}};
    SCOPED_TRACE(LevelBot::CardNames(path));
    EXPECT_EQ(pass.SearchChallengeSequenceInSequence(path), c.completes);
    EXPECT_EQ(path.sequenceLenght, c.completes ? 110 : 10);
  }
}

TEST_F(ChallengeSearchTest, KeepsTheCardsOfAnOpenChainThatCannotBePlayedYet) {
  // 9D then 8C lie open as the whole challenge, but from the 7H only 8C then 9D can be played: with
  // cards enough in the deck the bot draws rather than spend the 8C; with two left it plays on.
  for (int deckLeft : {3, 2}) {
    SCOPED_TRACE(deckLeft);
    Deal("9D_8C", {Slot(-4, 2, "8C"), Slot(0, 2, "9D"), Slot(-0.4f, -2), Slot(0.4f, -2), Slot(0, -1.4f, "KS")},
         deckLeft);
    LevelBot bot(*level);
    auto weighed = Weighed(bot);
    if (deckLeft == 3) {
      EXPECT_EQ(weighed["8C_9D"], std::make_pair(4 - 200, std::string("TW -200")));
      game.Wait(0.5f);
      EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::Draw);
      EXPECT_NE(std::find(bot.lastLog.begin(), bot.lastLog.end(),
                          "[AP][CH] Theres match but try to build challenge sequence!"),
                bot.lastLog.end());
    } else {
      EXPECT_EQ(weighed["8C_9D"], std::make_pair(4, std::string()));
      EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::PlayCard);
    }
    Destroy(level->object());
    game.Step();
  }
}

TEST_F(ChallengeSearchTest, ACardARankAndSuitStepNeedsIsNotSpentOnAPathThatMissesIt) {
  // The 8C is the first step, but its only path goes on to the 9D instead of a 7D: it loses 150, on its
  // first step too. The 6S, which no step names, keeps its weight and is played. The 7D and the 5S lie
  // covered.
  Deal("8C_7D_5S",
       {Slot(-4, 2, "8C"), Slot(0, 2, "9D"), Slot(4, 2, "6S"), Slot(-0.4f, -2, "7D"), Slot(0.4f, -2, "5S"),
        Slot(0, -1.4f, "KS")},
       1);
  LevelBot bot(*level);
  auto paths = bot.AnalyzePaths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(LevelBot::CardNames(paths[0]), "8C_9D");
  EXPECT_EQ(paths[0].sequenceLenght, 4 - 150);
  EXPECT_EQ(paths[0].stepWeights, (std::vector<int>{2 - 150, 2}));
  EXPECT_EQ(paths[1].sequenceLenght, 2);
  EXPECT_EQ(bot.AutoplayStep(), LevelBot::EMove::PlayCard);
  EXPECT_EQ(bot.ChosenCard()->Rank(), R::Six);
}

}  // namespace
}  // namespace ambrel::test
