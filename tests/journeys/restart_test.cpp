#include <cstdlib>

#include "app/input_controller.h"
#include "home/home_lock.h"
#include "journey.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

using Restart = Journey;

bool TableInPlay() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

// The game is quit in the middle of things and started again in the same process, as a tool or a test
// does: the next run starts from nothing that the last one left behind, and is played on by real taps.
TEST_F(Restart, AGameQuitWhileTheBotPlayedIsPlayedOnByTapsInTheSameProcess) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  game->SetBot(true);
  game->Wait(4);  // the lesson's whitelist, the bot's scripted pointer and its queue are all in use now
  Quit();
  EXPECT_TRUE(InputController::GetWhitelist().empty() && HomeLock::state == HomeLock::EState::None)
      << "a quit leaves nothing for the next run";

  Launch();
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10)) << "a real tap on the play button starts the level";
  // A careful player's move: an uncovered card one rank from the waste top, else the deck.
  const TableProbe* table = FindTableProbe();
  std::size_t before = table->ProbeTable().size() + table->ProbeDeck().size();
  glm::vec2 at{table->ProbeDeck().back().x, table->ProbeDeck().back().y};
  for (const ProbedCard& card : table->ProbeTable()) {
    int gap = std::abs(card.rank - table->ProbeWaste().back().rank);
    if (card.covered == 0 && card.obstacle == 0 && (gap == 1 || gap == 12)) at = {card.x, card.y};
  }
  game->TapAt(at);
  game->Wait(1);
  ASSERT_TRUE(FindTableProbe());
  EXPECT_EQ(FindTableProbe()->ProbeTable().size() + FindTableProbe()->ProbeDeck().size(), before - 1)
      << "the tap played a card";
}

}  // namespace
}  // namespace ambrel
