// A table as a player has it, in the whole game without a window as the driver runs it: a table of the
// tenth level with the lessons had, on which the bot matches and draws and the player undoes through the
// whole run, and the largest table shipped; each frame's game work and the gathering of its draw list,
// its draw calls, and its frame drawn against a bare GL loop drawing the same quads. Each benchmark
// reports its figures as counters beside what they are measured against.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>

#include "bench_run.h"
#include "engine/draw_list.h"
#include "engine/renderer.h"
#include "game/application.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

constexpr int kPlayedLevels = 9;
constexpr const char* kUndo = "$down_undo/button";
// The player undoes the bot's last move every so many frames, so that undoing runs through the table's life.
constexpr int kUndoEvery = 150;

// What the table's piles did in a run: cards taken from the table, from the deck, and put back.
struct Moves {
  int matches = 0, draws = 0, undos = 0;
  size_t table = 0, deck = 0;
  void Look() {
    const TableProbe* probe = FindTableProbe();
    if (!probe) return;
    size_t nowTable = probe->ProbeTable().size(), nowDeck = probe->ProbeDeck().size();
    if (nowTable < table) matches += static_cast<int>(table - nowTable);
    if (nowDeck < deck) draws += static_cast<int>(deck - nowDeck);
    if (nowTable > table || nowDeck > deck) ++undos;
    table = nowTable;
    deck = nowDeck;
  }
};

// A table in play for `frames` frames: the bot's moves and the player's undos, each frame's game work and
// its draw list timed.
void PlayTable(benchmark::State& state, Run& run) {
  run.game->SetBot(true);
  DrawList list;
  Moves moves;
  moves.Look();
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    if (frames % kUndoEvery == kUndoEvery - 1 && run.Reachable(kUndo)) {
      Player::State().Global().SetUndos(std::max(Player::State().Global().Undos(), 5));
      // The bot's taps and the player's are not taken together.
      run.game->SetBot(false);
      run.game->Tap(kUndo);
      run.game->SetBot(true);
    }
    auto start = BenchClock::now();
    run.game->Wait(Harness::kStep);
    run.game->app().renderer()->Collect(run.game->app().engine(), list);
    double ms = MillisecondsSince(start);
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++frames;
    moves.Look();
  }
  run.DrawFrame();
  const BatchStats& stats = run.game->app().renderer()->Stats();
  state.counters["cards"] = Run::CardsOnTable();
  state.counters["matches"] = moves.matches;
  state.counters["draws"] = moves.draws;
  state.counters["undos"] = moves.undos;
  state.counters["ms_a_frame"] = total / frames;
  state.counters["draw_calls"] = stats.drawCalls + stats.maskDraws;
  state.counters["quads"] = stats.quads;
  REQUIRE(Run::TableReady(), "the table ended before the run did");
  REQUIRE(moves.matches > 0 && moves.draws > 0 && moves.undos > 0,
          fmt::format("the table did not move every way: {} matches, {} draws, {} undos", moves.matches, moves.draws,
                      moves.undos)
              .c_str());
}

// The tenth level, its lessons had: update and draw list against 0.2 ms a frame.
void TableInPlay(benchmark::State& state) {
  Run run("table");
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  REQUIRE(run.Restart(kPlayedLevels).empty() && run.EnterLevel(), "no table");
  state.SetLabel("against 0.2 ms a frame");
  PlayTable(state, run);
}
BENCHMARK(TableInPlay)->UseManualTime()->Iterations(1800)->Unit(benchmark::kMillisecond);

// The largest table shipped: update and draw list against 0.2 ms a frame, draw calls against 16.
void LargestTableInPlay(benchmark::State& state) {
  Run run("largest");
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  LargestTable largest = FindLargestTable();
  REQUIRE(largest.level > 0, "no layouts");
  REQUIRE(run.Restart(largest.level - 1).empty() && run.EnterLevel(), "no table");
  // With every feature on, the boosters, the trophy and the pet may change the count at the deal.
  REQUIRE(Run::CardsOnTable() == largest.cards || (Run::EveryFeature() && Run::CardsOnTable() > 0),
          "the level's table is not the largest layout");
  state.SetLabel("level " + std::to_string(largest.level) + ": against 0.2 ms a frame and 16 draw calls");
  PlayTable(state, run);
}
BENCHMARK(LargestTableInPlay)->UseManualTime()->Iterations(1800)->Unit(benchmark::kMillisecond);

// The largest table's frame drawn at 1280 x 720, and the same quads drawn by the bare loop in the same
// run, alternately; the engine may take 1.15 times the bare loop.
void TableDrawnAgainstABareLoop(benchmark::State& state) {
  Run run("drawn", 1280, 720);
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  LargestTable largest = FindLargestTable();
  REQUIRE(run.Restart(largest.level - 1).empty() && run.EnterLevel(), "no table");
  run.game->SetBot(true);
  run.Frames(1);
  Renderer& renderer = *run.game->app().renderer();
  BareLoop bare;
  DrawList list;
  double engine = 0, plain = 0;
  int frames = 0;
  for (auto _ : state) {
    run.game->Wait(Harness::kStep);
    double ms = run.DrawFrame();
    engine += ms;
    renderer.Collect(run.game->app().engine(), list);
    plain += bare.Draw(list, &renderer.CurrentCamera().ViewProjection()[0][0], 1280, 720);
    state.SetIterationTime(ms / 1000);
    ++frames;
  }
  state.SetLabel("against 1.15 times the bare loop");
  state.counters["engine_ms"] = engine / frames;
  state.counters["bare_ms"] = plain / frames;
  state.counters["times_bare"] = engine / plain;
  state.counters["bare_calls"] = bare.calls;
  state.counters["engine_calls"] = renderer.Stats().drawCalls + renderer.Stats().maskDraws;
}
BENCHMARK(TableDrawnAgainstABareLoop)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ambrel
