/*
 * Checks when the level calls the effects plugged into it: start steps, which are coroutines run
 * in turn before the lessons, and plain callbacks for the meter, undo, matches and draws. Each
 * test fills the lists in onMade, which it sets before Play, and then compares what the callbacks
 * recorded.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "table/table_fixture.h"

namespace ambrel::test {
namespace {

using St = ELevelState;

// Seven open cards in a row and a deck of two: six matches fill the meter.
LayoutData Row() {
  // With a two on the waste pile, 3 to 8 can be taken from left to right. The ace does not follow
  // the eight, so it stays and the table is not emptied.
  LayoutData l;
  l.cards = {Slot(-6, 0, "3H"), Slot(-4, 0, "4S"), Slot(-2, 0, "5C"), Slot(0, 0, "6D"),
             Slot(2, 0, "7H"),  Slot(4, 0, "8H"),  Slot(6, 0, "AC")};
  l.deckCards = {DeckCard("KD"), DeckCard("2D")};
  l.cardsInDeck = 2;
  return l;
}

class LevelEffectsTest : public TableTest {
 protected:
  std::vector<std::string> log;
  uint64_t Frame() { return Engine::Current().FrameCount(); }
};

// A step holds its own state for a while and gives back the one it found.
// `ended`, when given, takes the frame in which it ends.
Routine Hold(SolitaireController* level, St state, float seconds, std::vector<std::string>* log, std::string name,
             uint64_t* ended = nullptr) {
  // The state is read and logged before it is replaced, so the log shows what the step before left
  // behind. The name is a copy because the coroutine runs on after the caller's temporary is gone;
  // the log and `ended` must outlive it.
  St found = level->State();
  log->push_back(name + " from " + level->StateName());
  level->SetState(state);
  co_await Seconds(seconds);
  level->SetState(found);
  log->push_back(name + " done");
  if (ended) *ended = Engine::Current().FrameCount();
}

TEST_F(LevelEffectsTest, TheLevelStartRunsItsStepsInTurnWithoutAFrameOfFreePlayBetween) {
  layout = Row();
  host.lessonsDone = false;
  uint64_t firstEnded = 0, secondBegan = 0;
  onMade = [&](SolitaireController& l) {
    l.tutorialStep = TutorialBase::EStep::Tutorial_1;
    // A null condition lets the step run; the next one's condition is false, so its routine must
    // never be made and "idle ran" must not reach the log.
    l.effects.levelStart.push_back(
        {"first", nullptr, [&] { return Hold(&l, St::Boosters, 1, &log, "first", &firstEnded); }});
    l.effects.levelStart.push_back({"idle", [] { return false; },
                                    [&] {
                                      log.push_back("idle ran");
                                      return Hold(&l, St::AwardAction, 0, &log, "idle");
                                    }});
    l.effects.levelStart.push_back({"second", nullptr, [&] {
                                      secondBegan = Frame();
                                      return Hold(&l, St::AwardAction, 0.5f, &log, "second");
                                    }});
  };
  Play(false);
  ASSERT_TRUE(game.Until([&] { return level->State() == St::Boosters; }));
  EXPECT_EQ(level->table.waste.Count(), 1);  // after the first draw
  EXPECT_TRUE(host.tutorialSteps.empty());   // the lessons wait for the steps
  ASSERT_TRUE(game.Until([&] { return !host.tutorialSteps.empty(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"first from Ready", "first done", "second from Ready", "second done"}));
  // Equal frame numbers prove that the second step began in the very frame in which the first
  // ended, leaving no frame in which the player could act in Ready.
  EXPECT_EQ(secondBegan, firstEnded);
  EXPECT_EQ(level->State(), St::Ready);
}

TEST_F(LevelEffectsTest, AStepThatEndsTheLevelLeavesTheRestUnrun) {
  layout = Row();
  onMade = [&](SolitaireController& l) {
    l.tutorialStep = TutorialBase::EStep::Tutorial_1;
    // Hold tries to put Ready back after 0.2 s, yet the level must stay in FinalBonuses, as the
    // last state check shows.
    l.effects.levelStart.push_back({"ends", nullptr, [&] { return Hold(&l, St::FinalBonuses, 0.2f, &log, "ends"); }});
    l.effects.levelStart.push_back({"late", nullptr, [&] { return Hold(&l, St::AwardAction, 0.2f, &log, "late"); }});
  };
  Play(false);
  // Long enough for the intro and both steps, so a missing "late" means it was skipped and not
  // just still to come.
  game.Wait(6);
  EXPECT_EQ(log, (std::vector<std::string>{"ends from Ready", "ends done"}));
  EXPECT_EQ(level->State(), St::FinalBonuses);
  EXPECT_TRUE(host.tutorialSteps.empty());
}

TEST_F(LevelEffectsTest, AFullMeterStrikesBeforeItsBonusCardAndARearmedOneDoesNot) {
  layout = Row();
  int deckAtStrike = -1, strikes = 0, rearmed = 0, disarmed = 0;
  std::vector<std::string> matched, drawn;
  onMade = [&](SolitaireController& l) {
    // The deck is counted inside the callback, since after the tap the bonus card may already be
    // in it.
    l.effects.meterStrikes.push_back([&] {
      ++strikes;
      deckAtStrike = l.table.deck.Count();
    });
    l.effects.meterRearmed.push_back([&] { ++rearmed; });
    l.effects.undoDisarmed.push_back([&] { ++disarmed; });
    l.effects.cardMatched.push_back([&](Card& c) { matched.push_back(c.RankName()); });
    l.effects.cardDrawn.push_back([&](Card& c) { drawn.push_back(c.RankName()); });
  };
  Play();
  int deck = level->table.deck.Count();
  // The first table card is looked up anew for each tap, so the row is played from 3 to 8 and the
  // sixth match fills the meter.
  for (int i = 0; i < 6; ++i) Tap(TableCard(0));
  EXPECT_EQ(strikes, 1);
  EXPECT_EQ(deckAtStrike, deck);  // before the bonus card went in
  // This takes back the sixth match, and with it the full meter.
  ASSERT_TRUE(Undo());
  EXPECT_EQ(disarmed, 1);
  // The same match fills the meter a second time, which must report a rearming and leave the
  // strikes at 1.
  Tap(TableCard(0));
  EXPECT_EQ(strikes, 1);
  EXPECT_EQ(rearmed, 1);
  // Six matches and the repeated one; the undo removes no call already recorded.
  EXPECT_EQ(matched.size(), 7u);
  Draw();
  EXPECT_EQ(drawn.size(), 2u);  // the first draw of the intro, and this one
}

}  // namespace
}  // namespace ambrel::test
