// The whole game without a window as a patient player goes through it (the pilot of the journeys): from
// a new profile's first start through the house, the level entry, the table, the win, the quests and on
// to the next level, every frame counted. The first run is a new player's first levels, against 500 times
// real time; the long one plays 1000 levels in one process with no restart, and sets the frame cost, the
// live components and the memory at level 1000 against those at level 100 (within 5 %).
// AMBREL_BENCH_LONG_LEVELS changes the long run's length.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_run.h"
#include "pilot.h"

namespace ambrel {
namespace {

constexpr int kStepsALevel = 600;
constexpr int kRoadLevels = 10;
constexpr int kRestoresATable = 3;
constexpr int kEveryFeatureFrom = 9;
// The house at rest is watched this long to price its frame.
constexpr double kRestSeconds = 5;

bool PlayALevel(Harness& game) { return PlayToTheNextWin(game, kRestoresATable, kStepsALevel); }

bool StartNewPlayer(Run& run) {
  if (!run.Launch().empty()) return false;
  Pilot pilot(*run.game);
  return pilot.StepUntil([&] { return pilot.AtRest(); }, kStepsALevel);
}

void PilotRoad(benchmark::State& state) {
  for (auto _ : state) {
    Run run("road");
    auto start = BenchClock::now();
    REQUIRE(StartNewPlayer(run), "the pilot found no way to the house");
    // With every feature on, the road goes on from the tenth level, where they all run; it is timed from
    // that start, so that the new player's first one counts in neither the wall's time nor the game's.
    if (Run::EveryFeature()) {
      start = BenchClock::now();
      run.frames = 0;
      run.frameMs = 0;
      REQUIRE(run.Restart(kEveryFeatureFrom).empty(), "the game does not start again");
    }
    for (int level = 0; level < kRoadLevels; ++level) REQUIRE(PlayALevel(*run.game), "the pilot got stuck");
    double wallMs = MillisecondsSince(start);
    double gameMs = run.frames * Harness::kStep * 1000;
    state.counters["levels"] = LevelsWon();
    state.counters["frames"] = run.frames;
    state.counters["times_real_time"] = gameMs / wallMs;
    state.counters["frames_only_times_real_time"] = gameMs / run.frameMs;
    state.SetLabel("against 500 times real time");
  }
}
BENCHMARK(PilotRoad)->Iterations(1)->Unit(benchmark::kSecond);

// What the house costs at rest after a level: a frame's milliseconds, the live components, the memory.
struct Rest {
  double msAFrame = 0;
  int live = 0;
  double memoryMb = 0;
};
// Both rests are the same kind: the house with nothing over it, so that the window of the next level,
// which the house opens by itself at some rests, is closed first.
Rest MeasureRest(Run& run) {
  constexpr const char* kNextLevelWindow = "location_window/root/close";
  if (run.Reachable(kNextLevelWindow)) {
    run.game->Tap(kNextLevelWindow);
    run.FramesUntil([&] { return run.Reachable("rooms/play_btn"); }, 5);
    run.Frames(1);
  }
  double before = run.frameMs;
  int frames = run.frames;
  run.Frames(kRestSeconds);
  return {(run.frameMs - before) / (run.frames - frames), run.LiveComponents(), StatusMb("VmRSS")};
}

void LongRun(benchmark::State& state) {
  const char* asked = std::getenv("AMBREL_BENCH_LONG_LEVELS");
  const int levels = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 1000;
  const int early = std::max(1, levels / 10);
  for (auto _ : state) {
    Run run("long");
    REQUIRE(StartNewPlayer(run), "the pilot found no way to the house");
    Rest first, last;
    auto start = BenchClock::now();
    int played = 0;
    for (; played < levels; ++played) {
      REQUIRE(PlayALevel(*run.game), ("the pilot got stuck after " + std::to_string(LevelsWon())).c_str());
      if (played + 1 == early) first = MeasureRest(run);
    }
    last = MeasureRest(run);
    auto pct = [](double at, double from) { return (at - from) / from * 100; };
    state.counters["levels"] = played;
    state.counters["minutes"] = MillisecondsSince(start) / 60000;
    state.counters["times_real_time"] = run.frames * Harness::kStep * 1000 / MillisecondsSince(start);
    state.counters["early_ms_a_frame"] = first.msAFrame;
    state.counters["late_ms_a_frame"] = last.msAFrame;
    state.counters["frame_pct"] = pct(last.msAFrame, first.msAFrame);
    state.counters["early_live"] = first.live;
    state.counters["late_live"] = last.live;
    state.counters["live_pct"] = pct(last.live, first.live);
    state.counters["early_mb"] = first.memoryMb;
    state.counters["late_mb"] = last.memoryMb;
    state.counters["memory_pct"] = pct(last.memoryMb, first.memoryMb);
    state.SetLabel("the house at rest after level " + std::to_string(levels) + " against after level " +
                   std::to_string(early) + ": within 5 %");
  }
}
BENCHMARK(LongRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ambrel
