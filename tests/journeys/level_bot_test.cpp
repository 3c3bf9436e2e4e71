/*
 * Hands a new player's first table to the bot and waits until no card is left on it.
 */
#include "journey.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

using LevelBotJourney = Journey;

TEST_F(LevelBotJourney, TheBotClearsTheFirstTableThroughItsLessonsByScriptedTaps) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  // The bot goes on only once the table is ready for play.
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));
  game->SetBot(true);
  EXPECT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->ProbeTable().empty(); }, 120));
  game->SetBot(false);
}

}  // namespace
}  // namespace ambrel
