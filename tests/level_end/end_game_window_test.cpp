/*
 * Checks the question window that stands between the finish button of a blocked story level and
 * the level's end. The fixture builds the window by hand and deals a table without a match. The
 * tests then drive it through FinishLevelButton, HideQuitMenu and Exit, waiting for IsWindowReady
 * between steps because presses during a movement are dropped. The counter named sequences, raised
 * by the level end's hook, shows how often the ending ran.
 */
#include "app/window_base_old.h"
#include "level_end/level_end.h"
#include "level_end/level_fixture.h"

namespace ambrel::test {
namespace {

// A blocked story level, one king on the table and the deck spent, with the question window of the
// no-more-moves button.
class EndGameWindowTest : public LevelScreenTest {
 protected:
  void SetUp() override {
    LevelScreenTest::SetUp();
    Object& o = CreateObject("end_game_window");
    o.SetActive(false);
    CreateObject("shade", &o).Add<SpriteRenderer>();
    Object& root = CreateObject("root", &o);
    for (const char* name : {"yes", "yes_abort", "msg", "msg_no_lost", "reward_root"}) CreateObject(name, &root);
    Object& coins = CreateObject("reward_coins_prefab", &root);
    // The coins entry stays inactive as a pattern; the entries that the window shows appear under
    // reward_root.
    coins.SetActive(false);
    CreateObject("text", &CreateObject("counter", &coins)).Add<TextRenderer>();
    window = &o.Add<WindowBaseOld>();
    end->endGameWindow = window;
    // A king does not go on a two, and the deck holds nothing more, so the level is blocked from
    // the start.
    layout.cards = {Slot(0, 0, "KH")};
    layout.deckCards = {DeckCard("2C")};
    layout.cardsInDeck = 1;
  }
  Object& Root() const { return window->Root(); }
  WindowBaseOld* window = nullptr;
};

// With an empty panel nothing is lost by leaving, so the window shows msg_no_lost and no reward
// entries.
TEST_F(EndGameWindowTest, TheFirstPressAsksAndOnlyAReadyWindowsFinishEndsTheLevelOnce) {
  Global().SetCoins(1000);
  Play();
  end->FinishLevelButton();
  ASSERT_TRUE(window->IsWindowOpen());
  end->FinishLevelButton();  // still opening: dropped
  game.Wait(0.1f);
  EXPECT_FALSE(end->IsFinishingLevel());
  EXPECT_TRUE(Root().At("msg_no_lost").ActiveSelf());
  EXPECT_FALSE(Root().At("msg").ActiveSelf());
  EXPECT_EQ(Root().At("reward_root").ChildCount(), 0);

  ASSERT_TRUE(game.Until([&] { return window->IsWindowReady(); }));
  // Two presses on the ready window must lead to one ending, which the count of sequences confirms
  // below.
  end->FinishLevelButton();
  end->FinishLevelButton();
  EXPECT_TRUE(end->IsFinishingLevel());
  game.Wait(0.1f);
  EXPECT_FALSE(end->Ended());  // the short pause before the window closes
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 3));
  game.Wait(1.5f);
  EXPECT_FALSE(window->IsWindowOpen());
  EXPECT_EQ(sequences, 1);
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_EQ(level->summary.ignoredFinishLevel, 0);
  EXPECT_EQ(Global().Coins(), 1000);
}

TEST_F(EndGameWindowTest, TheWindowShowsThePanelsCoinsAndClosingItResumesButNeverReopensAnEndedLevel) {
  Play();
  host.panel->GenerateFlyingCoinUp(glm::vec3(0), 40, false);
  // The coins have to land first, so that the panel holds 40 when the window reads it.
  ASSERT_TRUE(game.Until([&] { return host.panel->IsReady(); }, 5));
  end->FinishLevelButton();
  ASSERT_TRUE(game.Until([&] { return window->IsWindowReady(); }));
  Object& rewards = Root().At("reward_root");
  ASSERT_EQ(rewards.ChildCount(), 1);
  EXPECT_EQ(rewards.Child(0).At("counter/text").Get<TextRenderer>()->text, "40");
  EXPECT_TRUE(Root().At("msg").ActiveSelf());

  end->HideQuitMenu();
  // An open window at rest is ready too; only both conditions together mean that it has finished
  // closing.
  ASSERT_TRUE(game.Until([&] { return window->IsWindowReady() && !window->IsWindowOpen(); }));
  game.Wait(1.5f);
  EXPECT_EQ(rewards.ChildCount(), 0);
  EXPECT_TRUE(level->judge.isNoMoreMovesButton);  // judged again: still blocked
  EXPECT_FALSE(end->Ended());

  end->FinishLevelButton();
  ASSERT_TRUE(game.Until([&] { return window->IsWindowReady(); }));
  // Ends the level while the window is open. The later HideQuitMenu must then not put the level
  // back into play.
  end->Exit();
  game.Wait(1.5f);
  end->HideQuitMenu();
  game.Wait(1.5f);
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_EQ(sequences, 1);
}

// Neighbours lie 2.5 apart around zero: with three items the first is one step left of the middle,
// with two it is half a step.
TEST_F(EndGameWindowTest, TheLeftItemsLieInACentredRow) {
  EXPECT_FLOAT_EQ(LevelEnd::RewardX(0, 1), 0);
  EXPECT_FLOAT_EQ(LevelEnd::RewardX(0, 2), -1.25f);
  EXPECT_FLOAT_EQ(LevelEnd::RewardX(1, 2), 1.25f);
  EXPECT_FLOAT_EQ(LevelEnd::RewardX(0, 3), -2.5f);
}

}  // namespace
}  // namespace ambrel::test
