/*
 * Runs the rolling counter, the progress bar and the countdown through game time and checks the
 * texts and sizes they show. Times are chosen to fall before, within and after each animation, so
 * a changed duration or delay needs the waits changed with it.
 */
#include "app/counters.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "state/game_clock.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

using CountersTest = GameTest;

TEST_F(CountersTest, ACounterWaitsFadesInRollsAndBumps) {
  Object& o = CreateObject("coins");
  auto& text = o.Add<TextRenderer>();
  auto& counter = o.Add<RollingCounter>();
  counter.SetStartingValue(40, 0, "");
  EXPECT_EQ(text.text, "40");
  // The roll takes 1 second after a delay of 0.5. At 0.5 the value is still 40, at 1.0 it is
  // between 40 and 100, and at 1.6 it has arrived and the bump is running.
  counter.StartRolling(100, 1, 0.5f, 0, "");
  EXPECT_EQ(text.color.a, 0);
  game.Wait(0.5f);
  EXPECT_EQ(counter.DisplayedValue(), 40);
  game.Wait(0.5f);
  EXPECT_EQ(text.color.a, 1);
  EXPECT_GT(counter.DisplayedValue(), 40);
  EXPECT_LT(counter.DisplayedValue(), 100);
  game.Wait(0.6f);
  EXPECT_EQ(text.text, "100");
  EXPECT_TRUE(counter.Finished());
  EXPECT_NE(o.transform().LocalScale().x, 1);  // the bump
  game.Wait(0.7f);
  EXPECT_FLOAT_EQ(o.transform().LocalScale().x, 1);

  counter.StartRolling(7, 0.5f, 0, 10, "");  // down, with a maximum
  game.Wait(0.6f);
  EXPECT_EQ(text.text, "7/10");
  counter.StartRolling(7, 0, 0, 0, "");  // no time, the same target, the maximum kept
  game.Step();
  EXPECT_TRUE(counter.Finished());
  EXPECT_EQ(text.text, "7/10");
}

class ProgressBarTest : public GameTest {
 protected:
  ProgressBarTest() {
    // The bar is added after its parts, and its maximum and width are set before the first frame,
    // so that frame already finds everything in place.
    Object& o = CreateObject("bar");
    for (const char* part : {"bkg", "top"}) CreateObject(part, &o).Add<SlicedSprite>();
    Object& m = CreateObject("mask", &o);
    mask = &m.Add<Mask>();
    CreateObject("fill", &m).Add<SlicedSprite>();
    text = &CreateObject("text", &o).Add<TextRenderer>();
    bar = &o.Add<ProgressBar>();
    bar->maxValue = 50;
    bar->width = 8;
    game.Step();
  }
  ProgressBar* bar;
  Mask* mask;
  TextRenderer* text;
};

TEST_F(ProgressBarTest, TheFillGrowsFromTheLeftAndTheTextShowsTheValue) {
  bar->UpdateBar(25);
  EXPECT_EQ(text->text, "25/50");
  float half = mask->size.x;
  // The mask is placed by its centre, so its left edge is the position less half the width. As the
  // mask grows its centre has to move right, or the fill would spread both ways.
  float left = mask->object().transform().LocalPosition().x - half / 2;
  bar->UpdateBar(60);  // beyond the maximum: full, but the text tells the truth
  EXPECT_EQ(text->text, "60/50");
  EXPECT_GT(mask->size.x, 1.9f * half);
  EXPECT_NEAR(mask->object().transform().LocalPosition().x - mask->size.x / 2, left, 0.1f);
  bar->ShowPercents(true);
  // 22.9 of 50 is 45.8 percent: the text cuts the fraction off instead of rounding to 46.
  bar->UpdateBar(22.9f);
  EXPECT_EQ(text->text, "45%");
}

TEST_F(ProgressBarTest, AnAnimatedFillLandsOnItsTarget) {
  bar->UpdateBarInTime(40, 0.5f);
  game.Wait(0.25f);
  EXPECT_GT(bar->currentValue, 0);
  EXPECT_LT(bar->currentValue, 40);
  game.Wait(0.3f);
  EXPECT_EQ(bar->currentValue, 40);
  // A duration of 0 starts nothing and the value stays at 40; it is no shortcut for setting the
  // bar at once.
  bar->UpdateBarInTime(10, 0);
  game.Step();
  EXPECT_EQ(bar->currentValue, 40);
}

TEST_F(CountersTest, ACountdownInThePastFinishesOnceAtZero) {
  auto zone = MakeFixedTimeZone(0);
  GameClock clock(game.clock(), *zone);
  // Declared after the clock, which comes after its zone: they are destroyed in reverse, so the
  // installed clock is withdrawn before it ends.
  Installed<GameClock>::Scope inUse(clock);
  Object& o = CreateObject("timer");
  auto& text = o.Add<TextRenderer>();
  auto& timer = o.Add<TimeCounter>();
  int finished = 0;
  // Subscribed before the start, because a countdown whose end is already past can finish right
  // away. Three frames then show that it does not report again in each of them.
  timer.OnTimerFinished.Subscribe(o, [&] { ++finished; });
  timer.StartCountdown(Helpers::CurrentTime().AddSeconds(-30));
  game.Step(3);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(timer.IsTimerActive());
  EXPECT_EQ(text.text, Helpers::TimeSpanToString(0));

  // A head-up text named as the countdown's shows it when no label is.
  Object& hud = CreateObject("hud_timer");
  auto& shown = CreateObject("text", &hud).Add<TextRenderer>();
  auto& other = hud.Add<TimeCounter>();
  other.labelUI = shown;
  other.StartCountdown(Helpers::CurrentTime().AddSeconds(-1));
  game.Step(2);
  EXPECT_EQ(shown.text, Helpers::TimeSpanToString(0));
}

}  // namespace
}  // namespace ambrel
