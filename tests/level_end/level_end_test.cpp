#include "level_end/level_end.h"

#include "level_end/level_fixture.h"
#include "rewards/coin_counter.h"

namespace ambrel::test {
namespace {

using LevelEndTest = LevelScreenTest;

TEST_F(LevelEndTest, AWonStoryLevelPaysItsDeckOnceAndCommitsTheLevelTheStarAndThePanelsCoins) {
  Global().SetCoins(1000);
  int levels = Global().LevelsCompleted(), stars = Global().TotalStars();
  OneMatchFromAWin();
  ASSERT_EQ(level->table.deck.Count(), 5);
  Tap(*level->base.tableCards.Cards().front());
  end->StartFinalBonuses();  // a second won verdict, as a last power-up gives
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 10));

  int panelCoins = host.panel->GetQuantity(ECollectable::Coins);
  EXPECT_EQ(level->summary.deckCoins, 10 + 20 + 30 + 40 + 50);
  EXPECT_GE(panelCoins, 150);
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_TRUE(level->summary.won);
  EXPECT_EQ(Global().LevelsCompleted(), levels + 1);
  EXPECT_EQ(Global().TotalStars(), stars + 1);
  EXPECT_EQ(Global().Coins(), 1000 + panelCoins);
  EXPECT_EQ(CoinCounter::PendingCoins(), panelCoins);  // shown later, as the coins fly
  EXPECT_EQ(level->summary.cardsInDeck, 5);            // shrunk away, still in the pile
  EXPECT_EQ(sequences, 1);

  end->FinishLevel();
  end->Exit();
  game.Wait(1);
  EXPECT_EQ(Global().Coins(), 1000 + panelCoins);
  EXPECT_EQ(Global().LevelsCompleted(), levels + 1);
  EXPECT_EQ(sequences, 1);
}

// One set of groups for the whole screen: what the level end hides, the table brings back once play is
// free, and the slots that the table hides by default stay hidden.
TEST_F(LevelEndTest, TheLevelEndAndTheTableMoveTheSameScreenGroups) {
  Object& coins = CreateObject("$top_coins_panel");
  Object& undo = CreateObject("$down_undo");
  OneMatchFromAWin();
  ASSERT_NE(end->Groups(), nullptr);
  EXPECT_EQ(end->Groups(), level->Groups());
  EXPECT_EQ(undo.transform().LocalPosition().y, -5) << "the undo slot waits for a move to undo";

  end->HideAllGroups();
  game.Wait(0.3f);
  EXPECT_GT(coins.transform().LocalPosition().y, 0) << "on its way out";
  game.Wait(1.5f);
  EXPECT_EQ(coins.transform().LocalPosition(), glm::vec3(0));
  EXPECT_EQ(undo.transform().LocalPosition().y, -5);
}

TEST_F(LevelEndTest, ABlockedLevelGivenUpCommitsNothingAndEndsOnce) {
  Global().SetCoins(1000);
  int levels = Global().LevelsCompleted();
  NoMatchOnTheTable();
  end->FinishLevel();
  end->FinishLevel();
  EXPECT_FALSE(level->summary.won);
  EXPECT_EQ(level->summary.cardsOnTable, 1);
  EXPECT_EQ(level->summary.location, "paris");
  EXPECT_EQ(Global().LevelsCompleted(), levels);
  EXPECT_EQ(Global().Coins(), 1000);
  // Nothing leaves the end: a won verdict now pays no deck.
  end->StartFinalBonuses();
  game.Wait(1);
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_EQ(level->summary.deckCoins, 0);
  EXPECT_EQ(sequences, 1);
}

TEST_F(LevelEndTest, TheDiscardSpeedsUpFromTheThirdCardToAFloor) {
  const float expected[] = {0.35f, 0.35f, 0.325f, 0.3f, 0.275f, 0.25f, 0.225f, 0.2f, 0.2f};
  for (int k = 1; k <= 9; ++k) EXPECT_NEAR(LevelEnd::DiscardPause(k), expected[k - 1], 1e-6) << k;
}

}  // namespace
}  // namespace ambrel::test
