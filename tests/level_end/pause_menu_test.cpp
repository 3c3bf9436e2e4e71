/*
 * Exercises the pause menu over a level that has been dealt, through the Escape key and through
 * direct calls. Opening sets isPaused on the level and closing clears it, while leaving through
 * the menu ends the level and keeps it paused. The menu moves for a while after each request, so
 * the tests wait before they send one that has to count.
 */
#include "level_end/pause_menu.h"

#include "engine/engine.h"
#include "level_end/level_fixture.h"

namespace ambrel::test {
namespace {

class PauseMenuTest : public LevelScreenTest {
 protected:
  void SetUp() override {
    LevelScreenTest::SetUp();
    Object& o = CreateObject("pause_menu");
    o.SetActive(false);
    CreateObject("shade", &o).Add<SpriteRenderer>();
    CreateObject("root", &o).Add<SpriteRenderer>();
    CreateObject("player_id", &o).Add<TextRenderer>();
    menu = &o.Add<PauseMenu>();
    menu->playerId = o.At("player_id").Need<TextRenderer>();
    menu->level = level;
    menu->levelEnd = end;
    end->pauseMenu = menu;
    layout.cards = {Slot(0, 0, "KH")};
    layout.deckCards = {DeckCard("2C"), DeckCard("3C")};
    layout.cardsInDeck = 2;
    // Deals the layout filled in just above, so the cards must be set before this call.
    Play();
  }
  // Press and release each get a step of their own, so a second call arrives as a new key stroke.
  void Back() {
    game.engine().input().KeyPress(Key::Escape);
    game.Step();
    game.engine().input().KeyRelease(Key::Escape);
    game.Step();
  }
  PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, TheBackKeyOpensAndClosesTheMenuAndThePlayTimeStandsStillMeanwhile) {
  Back();
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_TRUE(level->isPaused);
  // Lets the opening movement end before the play time is sampled.
  game.Wait(0.6f);
  float played = level->playTime;
  game.Wait(1);
  EXPECT_FLOAT_EQ(level->playTime, played);
  Back();
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_FALSE(level->isPaused);
}

TEST_F(PauseMenuTest, ARequestWhileTheWindowStillMovesChangesNothing) {
  menu->Open();
  menu->Close();  // lost: the menu is still opening
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_TRUE(level->isPaused);
  game.Wait(0.6f);
  menu->Close();
  menu->Open();  // lost: the menu is still closing
  EXPECT_FALSE(level->isPaused);
  game.Wait(1);
  EXPECT_FALSE(menu->IsOpen());
}

TEST_F(PauseMenuTest, LeavingFromTheMenuAbandonsTheLevelAndTheIdIsCut) {
  menu->ExitToMenu();  // not open: nothing
  EXPECT_FALSE(end->Ended());
  menu->Open();
  EXPECT_NE(TextOf(menu->object().At("player_id")).find(Profile().Guid().substr(0, 13)), std::string::npos);
  // Finding the first 13 characters but not the first 14 pins the cut to exactly 13.
  EXPECT_EQ(TextOf(menu->object().At("player_id")).find(Profile().Guid().substr(0, 14)), std::string::npos);
  game.Wait(0.6f);
  menu->ExitToMenu();
  EXPECT_TRUE(end->Ended());
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_EQ(sequences, 1);
  game.Wait(1);
  EXPECT_FALSE(menu->IsOpen()) << "the menu gives way to what the level end shows";
  EXPECT_TRUE(level->isPaused);
}

}  // namespace
}  // namespace ambrel::test
