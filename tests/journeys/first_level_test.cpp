#include <nlohmann/json.hpp>

#include <fstream>

#include "journey.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// Plays the table by its rules, as a careful player taps: an uncovered card one rank from the waste top
// (King and Ace touch), else the deck. False when neither is there to tap.
bool PlayOneMove(Harness& game) {
  const TableProbe* table = FindTableProbe();
  if (!table) return false;
  auto waste = table->ProbeWaste();
  auto deck = table->ProbeDeck();
  if (!waste.empty()) {
    int top = waste.back().rank;
    for (const ProbedCard& card : table->ProbeTable()) {
      int gap = std::abs(card.rank - top);
      if (card.covered == 0 && card.obstacle == 0 && (gap == 1 || gap == 12)) {
        game.TapAt({card.x, card.y});
        return true;
      }
    }
  }
  if (deck.empty()) return false;
  game.TapAt({deck.back().x, deck.back().y});
  return true;
}

using FirstLevel = Journey;

TEST_F(FirstLevel, ANewPlayerClearsTheFirstTableByTaps) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 10));

  int moves = 0;
  while (FindTableProbe() && FindTableProbe()->StateName() == "Ready" && moves < 60) {
    if (!PlayOneMove(*game)) break;
    ++moves;
    game->Wait(1);
  }
  const TableProbe* table = FindTableProbe();
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->ProbeTable().empty()) << "after " << moves << " moves, in " << table->StateName();
}

}  // namespace
}  // namespace ambrel
