/*
 * Checks what the player sees between a level's commit and the return to the house. A won level
 * goes through the congratulations, where the claim button releases the coins and the star to
 * their counters; a lost one goes through the consolation prize. The profile is paid before the
 * counters move, so the tests compare saved values with displayed ones at several moments. The way
 * home counts as reached once the fixture's scene hook has filled requested.
 */
#include "engine/renderable.h"
#include "level_end/level_fixture.h"

namespace ambrel::test {
namespace {

using LevelEndSequenceTest = LevelEndScreenTest;

// Whole steps of 25 are paid and the rest is dropped: 74 holds two steps and gives 50. Below one
// step any coins still give 25, as 10 does, but 0 stays 0.
TEST_F(LevelEndSequenceTest, TheConsolationPrizeIsTheStreakCoinsInTwentyFivesAndAtLeastTwentyFive) {
  struct Case {
    int streakCoins, prize;
  };
  for (Case c : {Case{0, 0}, {10, 25}, {49, 25}, {50, 50}, {74, 50}, {130, 125}})
    EXPECT_EQ(LevelEndSequence::ConsolationPrize(c.streakCoins), c.prize) << c.streakCoins;
}

TEST_F(LevelEndSequenceTest, AWinShowsTheSuitcaseAndAfterTheClaimTheCoinsAndTheStarReachTheirCounters) {
  Global().SetCoins(1000);
  OneMatchFromAWin();
  game.Step();
  EXPECT_EQ(Shown(), 1000);
  Tap(*level->base.tableCards.Cards().front());
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 10));
  int paid = Global().Coins() - 1000;
  ASSERT_GT(paid, 0);
  // The suitcase leaves the panel downwards before it swings right into its place.
  Object* suitcase = sequence->congratulations->Find("lagguge_clone");
  ASSERT_NE(suitcase, nullptr);
  glm::vec3 from = suitcase->transform().WorldPosition();
  game.Wait(0.25f);
  glm::vec3 early = suitcase->transform().WorldPosition() - from;
  EXPECT_LT(early.y, -0.5f);
  // Sideways travel is still smaller than the drop, so the path starts downwards and does not cut
  // straight across.
  EXPECT_LT(early.x, -early.y);
  ASSERT_TRUE(game.Until([&] { return sequence->congratulations->At("button_claim").ActiveSelf(); }, 5));
  Object* item = sequence->congratulations->Find("lagguge_clone/collectables/reward_coins");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(TextOf(item->At("quantity")), std::to_string(paid));
  EXPECT_EQ(Shown(), 1000);  // the profile holds the coins; the counter waits for them
  // The commit has already added the star to the profile; the counter stays one behind until the
  // star arrives.
  EXPECT_FLOAT_EQ(sequence->starsCounter->DisplayedValue(), static_cast<float>(Global().TotalStars() - 1));

  sequence->CollectRewardsButtonClicked();
  // The second claim must change nothing: the counter still ends on the saved coins, with none
  // pending.
  sequence->CollectRewardsButtonClicked();
  ASSERT_TRUE(game.Until([&] { return !requested.empty(); }, 10));
  EXPECT_EQ(requested, std::vector<std::string>{"house"});
  EXPECT_EQ(Shown(), Global().Coins());
  EXPECT_EQ(CoinCounter::PendingCoins(), 0);
  EXPECT_FLOAT_EQ(sequence->starsCounter->TargetValue(), static_cast<float>(Global().TotalStars()));
  ASSERT_TRUE(HandOver::Instance().house.has_value());
  EXPECT_TRUE(HandOver::Instance().house->showPlayLevelWindow);
}

// A prize of 130 is paid as 125, hence 1125. The extra Exit after FinishLevel must not pay it
// again.
TEST_F(LevelEndSequenceTest, AGivenUpLevelPaysItsConsolationPrizeOnceAndGoesHome) {
  Global().SetCoins(1000);
  NoMatchOnTheTable();
  level->table.consolationPrize = 130;
  end->FinishLevel();
  end->Exit();
  ASSERT_TRUE(game.Until([&] { return !requested.empty(); }, 10));
  EXPECT_EQ(Global().Coins(), 1125);
  EXPECT_EQ(Shown(), 1125);
  EXPECT_FALSE(sequence->congratulations->ActiveSelf());
}

// The prize's stage hides the table from its first moments, while its coins and amount still fade in.
TEST_F(LevelEndSequenceTest, TheConsolationStageIsSolidWhileItGrowsOverTheTable) {
  // The prefab is itself a child of the level's object, so the search below has to skip it to find
  // the copy that is shown.
  Object& prefab = Instantiate("level/consolation_prize", &level->object());
  sequence->consolationPrize = prefab;
  NoMatchOnTheTable();
  level->table.consolationPrize = 50;
  end->FinishLevel();
  end->Exit();
  Object* shown = nullptr;
  ASSERT_TRUE(game.Until(
      [&] {
        for (int i = 0; i < level->object().ChildCount(); ++i)
          if (Object& o = level->object().Child(i); &o != &prefab && o.ActiveSelf() && o.Find("scalable/frame"))
            shown = &o;
        return shown != nullptr;
      },
      10));
  // Early in the growth: frame and ribbon must already be opaque while the coin is still fading
  // in.
  game.Wait(0.3f);
  auto alpha = [&](const char* part) { return shown->At("scalable").At(part).Need<Renderable>().GetAlpha(); };
  EXPECT_FLOAT_EQ(alpha("frame"), 1);
  EXPECT_FLOAT_EQ(alpha("ribbon"), 1);
  EXPECT_LT(alpha("coin"), 1);
  EXPECT_EQ(TextOf(shown->At("scalable").At("value")), "50");
}

// Once claimed, nothing of the celebration is left on screen but the counters over the place.
TEST_F(LevelEndSequenceTest, AfterTheClaimTheBurstAndTheShadeLeaveBeforeTheWayHome) {
  OneMatchFromAWin();
  Tap(*level->base.tableCards.Cards().front());
  ASSERT_TRUE(game.Until([&] { return sequence->congratulations->At("button_claim").ActiveSelf(); }, 15));
  auto alpha = [&](const char* part) { return sequence->congratulations->At(part).Need<Renderable>().GetAlpha(); };
  EXPECT_GT(alpha("rays"), 0);
  EXPECT_GT(alpha("shade"), 0);
  sequence->CollectRewardsButtonClicked();
  // A moment between the two events: the rays and the shade have gone, but the scene change has
  // not been asked for yet.
  game.Wait(1.2f);
  EXPECT_TRUE(requested.empty());
  EXPECT_FLOAT_EQ(alpha("rays"), 0);
  EXPECT_FLOAT_EQ(alpha("shade"), 0);
}

}  // namespace
}  // namespace ambrel::test
