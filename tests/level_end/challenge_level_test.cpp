/*
 * Plays challenge levels on a headless screen and checks how two tasks, clearing the table and
 * playing the card sequence, decide the outcome together. The fixture adds a challenge panel, a
 * quit window and a fail window to the shared level screen and unlocks a set for Paris in the
 * profile. A test then writes its sequence into the layout, deals with Play, taps cards and
 * presses window buttons. The sequence has to be in place before Play, which hands the layout to
 * the level. Results are read from the level's summary, the set's state and the view left in
 * HandOver for the way home.
 */
#include "level_end/challenge_windows.h"

#include "app/window_base_old.h"
#include "level_end/level_fixture.h"
#include "table/challenge_sequencer.h"

namespace ambrel::test {
namespace {

// A challenge level in Paris: the panel with the sequence, the quit and fail windows with their task
// marks, and the board's record of the set.
class ChallengeLevelTest : public LevelEndScreenTest {
 protected:
  // The base runs first: it creates the level, the level end and the ending sequence that the
  // lines below wire together.
  void SetUp() override {
    LevelEndScreenTest::SetUp();
    Object& panel = CreateObject("challenge_panel");
    CreateObject("panel", &panel).Add<SlicedSprite>().size = {4, 0.82f};
    CreateObject("sequence", &panel).Add<ChallengeSequencer>();
    Object& label = CreateObject("remove_all_cards", &panel);
    label.Add<TextRenderer>().box = {4, 0.7f};
    label.SetActive(false);
    windows = &level->object().Add<ChallengeWindows>();
    windows->level = level;
    windows->levelEnd = end;
    windows->challengePanel = panel;
    windows->quitWindow = Window("challenges_quit_window", {"button_keep_playing", "button_give_up"});
    // The close button lies one object deeper than the others, so tests press it by the path
    // "button_close/close".
    Object& close = CreateObject("button_close", &windows->quitWindow->Root());
    CreateObject("close", &close).Add<ButtonStandard>();
    windows->failWindow = Window("challenges_fail_window", {"button_ok"});
    end->challengeWindows = windows;
    sequence->consolationPrize = Instantiate("level/consolation_prize", &level->object());
    set = &Profile().Challenges().CreateChallengesSetState("paris");
    set->isSetUnlocked = true;
    // One nine is the default sequence. A test that needs another overwrites it before it calls
    // Play.
    layout.challengeSequence = "9";
  }
  // Builds an inactive window from the shared prefab, with the named buttons under its root, where
  // Press looks them up, and a sequencer of its own beside the challenge task's marks.
  WindowBaseOld& Window(const char* name, std::initializer_list<const char*> buttons) {
    Object& w = Instantiate("level/challenge_window", &level->object());
    w.SetName(name);
    w.SetActive(false);
    for (const char* button : buttons) CreateObject(button, &w.At("root")).Add<ButtonStandard>();
    CreateObject("challenge_sequencer", &w.At("root/task_challenge")).Add<ChallengeSequencer>();
    return w.Need<WindowBaseOld>();
  }
  // Deals the given table with a single eight of clubs as the deck. That eight becomes the open
  // card, so a nine can be played at once and a king cannot. Unlike the base's Play, it passes
  // true as the last argument of Setup.
  void Play(std::vector<LayoutCard> table) {
    layout.cards = std::move(table);
    layout.deckCards = {DeckCard("8C")};
    layout.cardsInDeck = 1;
    level->Setup(host, layout, "paris", true);
    ASSERT_TRUE(game.Until([&] { return level->State() == ELevelState::Ready; }));
    game.Wait(1.5f);
  }
  // Calls the click handlers directly, so a press reaches the code behind the button even while
  // the window is still moving. That lets the tests check that such presses are dropped.
  static void Press(WindowBaseOld& window, const char* button) {
    auto& b = window.Root().At(button).Need<ButtonStandard>();
    b.onClick.Invoke(b);
  }
  static bool Ready(const WindowBaseOld& window) { return window.IsWindowReady(); }
  // Which marks a window shows: table done, table missed, challenge done, challenge missed.
  static std::string Marks(WindowBaseOld& window) {
    // One digit for each mark, in the order above: "0110" reads as table missed and challenge
    // done.
    std::string shown;
    for (const char* mark :
         {"task_table/completed", "task_table/fail", "task_challenge/completed", "task_challenge/fail"})
      shown += window.Root().At(mark).ActiveSelf() ? '1' : '0';
    return shown;
  }
  // Both parts are needed: the scene change has been asked for, and the challenge view is filled,
  // so a test may dereference it once this holds.
  bool WentHome() const { return !requested.empty() && HandOver::Instance().challengeView.has_value(); }

  // Both are filled by SetUp. The set belongs to the profile, so a test sees here what the level
  // writes at its end.
  ChallengeWindows* windows = nullptr;
  ChallengesSetState* set = nullptr;
};

// The set starts one win short of ten. The nine goes on the open eight, which clears the table and
// completes the one-card sequence with the same tap.
TEST_F(ChallengeLevelTest, ClearingTheTableInSequenceWinsAndTheTenthWinLocksTheSetWithItsRewardWaiting) {
  set->challengesCompleted = 9;
  // Taken before the deal, to show that a won challenge leaves the story's stars and level count
  // as they were.
  int stars = Global().TotalStars(), levels = Global().LevelsCompleted();
  Play({Slot(0, 0, "9H")});
  Tap(*level->base.tableCards.Cards().front());
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 10));
  EXPECT_TRUE(level->summary.won);
  EXPECT_EQ(set->challengesCompleted, 10);
  EXPECT_FALSE(set->isSetUnlocked);
  EXPECT_TRUE(set->isRewardWaiting);
  EXPECT_EQ(Global().TotalStars(), stars);
  EXPECT_EQ(Global().LevelsCompleted(), levels);
  EXPECT_TRUE(windows->challengePanel->At("remove_all_cards").ActiveSelf());

  ASSERT_TRUE(game.Until([&] { return sequence->congratulations->At("button_claim").ActiveSelf(); }, 5));
  EXPECT_FALSE(windows->failWindow->object().ActiveSelf());
  sequence->CollectRewardsButtonClicked();
  ASSERT_TRUE(game.Until([&] { return WentHome(); }, 10));
  EXPECT_EQ(HandOver::Instance().challengeView->location, "paris");
  EXPECT_TRUE(HandOver::Instance().challengeView->challengeCompleted);
}

// Nine on eight, then ten on nine: the table is empty, but the ten that should open the sequence
// came last, so the level counts as lost.
TEST_F(ChallengeLevelTest, ATableClearedOffTheSequenceShowsTheFailWindowUntilClosedThenThePrize) {
  // The nine goes first and breaks the sequence; the ten starts it again, too late.
  layout.challengeSequence = "T_9";
  Global().SetCoins(1000);
  Play({Slot(-2, 0, "9H"), Slot(2, 0, "TH")});
  Tap(*level->base.tableCards.Cards().front());
  // The same expression now finds the ten, since the nine has left the table's list.
  Tap(*level->base.tableCards.Cards().front());
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 10));
  EXPECT_FALSE(level->summary.won);
  EXPECT_EQ(set->challengesCompleted, 0);
  level->table.consolationPrize = 30;  // paid by the ending, which reads it after the window

  WindowBaseOld& fail = *windows->failWindow;
  ASSERT_TRUE(game.Until([&] { return fail.IsWindowOpen() && Ready(fail); }, 5));
  game.Wait(1.5f);
  // Table done, challenge missed.
  EXPECT_EQ(Marks(fail), "1001");
  game.Wait(3);
  EXPECT_FALSE(WentHome());  // waits for the player
  Press(fail, "button_ok");
  // A second press must not pay again: 30 comes down to one step of 25, and 1000 + 25 gives the
  // 1025 expected below.
  Press(fail, "button_ok");
  ASSERT_TRUE(game.Until([&] { return WentHome(); }, 10));
  EXPECT_FALSE(HandOver::Instance().challengeView->challengeCompleted);
  EXPECT_EQ(Global().Coins(), 1025);
  EXPECT_EQ(Shown(), 1025);
}

// The king keeps the table from being cleared while the nine completes the sequence, so the two
// tasks get opposite marks.
TEST_F(ChallengeLevelTest, TheQuitWindowMarksTheTasksAndKeepingOnPlayingReturnsToTheTable) {
  // A king that no card reaches stays on the table; the nine alone plays the sequence of one nine.
  layout.challengeSequence = "9";
  Play({Slot(-2, 0, "9H"), Slot(2, 0, "KS")});
  Tap(*level->base.tableCards.Cards().front());
  ASSERT_TRUE(game.Until([&] { return level->judge.isNoMoreMovesButton; }, 5));
  WindowBaseOld& quit = *windows->quitWindow;
  end->FinishLevelButton();
  EXPECT_EQ(level->State(), ELevelState::ChallengesQuitWindow);
  EXPECT_EQ(Marks(quit), "0110");
  Press(quit, "button_keep_playing");  // still opening: dropped
  EXPECT_EQ(level->State(), ELevelState::ChallengesQuitWindow);
  ASSERT_TRUE(game.Until([&] { return Ready(quit); }));

  Press(quit, "button_close/close");
  EXPECT_NE(level->State(), ELevelState::ChallengesQuitWindow);
  // Long enough for the table to be judged blocked again, yet short enough that the window is
  // still on its way out.
  game.Wait(0.6f);
  ASSERT_TRUE(level->judge.isNoMoreMovesButton);
  end->FinishLevelButton();  // the window still closes: the press is dropped whole
  EXPECT_NE(level->State(), ELevelState::ChallengesQuitWindow);
  EXPECT_TRUE(level->judge.isNoMoreMovesButton);
  // Ready alone would also hold for a window standing open, so the wait asks for closed as well.
  ASSERT_TRUE(game.Until([&] { return Ready(quit) && !quit.IsWindowOpen(); }));
  EXPECT_FALSE(end->Ended());
  ASSERT_TRUE(game.Until([&] { return level->judge.isNoMoreMovesButton; }, 5));  // still blocked
}

// The king fits neither side of the open eight, so the sequence of one king stays unplayed and the
// card stays on the table: "0101".
TEST_F(ChallengeLevelTest, ABlockedTableOffTheSequenceMarksBothTasksMissed) {
  layout.challengeSequence = "K";
  Play({Slot(0, 0, "KS")});
  ASSERT_TRUE(game.Until([&] { return level->judge.isNoMoreMovesButton; }, 5));
  end->FinishLevelButton();
  EXPECT_EQ(Marks(*windows->quitWindow), "0101");
}

// The sequence is complete but the king remains, so giving up loses the level and adds nothing to
// the set.
TEST_F(ChallengeLevelTest, GivingUpFinishesTheLevelOnceAsLostAndKeepingOnPlayingNoLongerReopensIt) {
  Global().SetCoins(1000);
  Play({Slot(-2, 0, "9H"), Slot(2, 0, "KS")});
  Tap(*level->base.tableCards.Cards().front());
  ChallengeSequencer& panel = *windows->challengePanel->At("sequence").Get<ChallengeSequencer>();
  int checks = panel.CheckmarkCount();
  // The undo puts the nine back on the table, which is why it is tapped a second time below.
  level->undo.UseUndo();  // the sequence was played: the panel keeps its marks
  game.Wait(1.5f);
  EXPECT_EQ(panel.CheckmarkCount(), checks);
  Tap(*level->base.tableCards.Cards().front());
  ASSERT_TRUE(game.Until([&] { return level->judge.isNoMoreMovesButton; }, 5));

  WindowBaseOld& quit = *windows->quitWindow;
  end->FinishLevelButton();
  ASSERT_TRUE(game.Until([&] { return Ready(quit); }));
  // Of these four calls only the first may count. The others arrive after the choice is made and
  // must neither end the level twice nor bring play back.
  Press(quit, "button_give_up");
  Press(quit, "button_give_up");
  Press(quit, "button_keep_playing");
  end->FinishLevelButton();
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 3));
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_FALSE(level->summary.won);
  EXPECT_EQ(set->challengesCompleted, 0);
  ASSERT_TRUE(game.Until([&] { return WentHome(); }, 10));
  EXPECT_FALSE(windows->failWindow->object().ActiveSelf());  // cards are left: no fail window
  EXPECT_EQ(level->State(), ELevelState::Finished);
  EXPECT_FALSE(HandOver::Instance().challengeView->challengeCompleted);
}

}  // namespace
}  // namespace ambrel::test
