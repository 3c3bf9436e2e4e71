// The whole game without a window as a patient player goes through it (the pilot of the journeys): from
// a new profile's first start through the house, the level entry, the table, the win, the quests and on
// to the next level, every frame counted. The first run is a new player's first levels, against 500 times
// real time; the long one plays 1000 levels in one process with no restart, and sets the frame cost, the
// objects, the live components and the memory at level 1000 against those at level 100 (within 5 %), and
// tells what changed between them.
// AMBREL_BENCH_LONG_LEVELS changes the long run's length.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_run.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "game/application.h"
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

// What the house costs at rest after a level, with nothing open over it: a frame's game work and draw
// list (the median, which a busy machine moves least), what the loaded scenes hold, the memory.
struct Rest {
  double msAFrame = 0;
  SceneCensus census;
  double memoryMb = 0;
  double heapMb = 0;  // what the heap holds in use, which freed pages kept by the process do not move
};
Rest MeasureRest(Run& run) {
  // The window of the next level, which the house opens by itself a moment after some rests, is closed
  // first, so that both rests are the same kind.
  Pilot pilot(*run.game);
  // A booster's unlock ceremony can hold it open; the census then counts it apart.
  if (!pilot.CloseLevelEntry())
    std::fprintf(stderr, "bench: the next level's window stayed open; %s\n", DescribeScreen(*run.game).c_str());
  run.Frames(1);
  Engine& engine = run.game->app().engine();
  DrawList list;
  std::vector<double> frames;
  for (int i = 0; i < static_cast<int>(kRestSeconds / Harness::kStep); ++i) {
    auto start = BenchClock::now();
    run.game->Wait(Harness::kStep);
    run.game->app().renderer()->Collect(engine, list);
    frames.push_back(MillisecondsSince(start));
  }
  std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
  return {frames[frames.size() / 2], TakeCensus(), StatusMb("VmRSS"),
          static_cast<double>(mallinfo2().uordblks) / (1 << 20)};
}

// The live components of each scene and type whose count differs between the two rests.
void TellWhatChanged(const Rest& from, const Rest& at, int early, int late) {
  std::map<std::string, int> kinds = from.census.liveByKind;
  for (const auto& [kind, count] : at.census.liveByKind) kinds[kind] += 0;
  for (const auto& [kind, count] : kinds) {
    auto was = from.census.liveByKind.find(kind);
    auto is = at.census.liveByKind.find(kind);
    int before = was == from.census.liveByKind.end() ? 0 : was->second;
    int now = is == at.census.liveByKind.end() ? 0 : is->second;
    if (before != now)
      std::fprintf(stderr, "bench: live %s: %d after level %d, %d after level %d\n", kind.c_str(), before, early, now,
                   late);
  }
  std::fprintf(stderr, "bench: the rooms' items: %d after level %d, %d after level %d\n", from.census.roomItems, early,
               at.census.roomItems, late);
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
    TellWhatChanged(first, last, early, levels);
    auto pct = [](double at, double from) { return (at - from) / from * 100; };
    state.counters["levels"] = played;
    state.counters["minutes"] = MillisecondsSince(start) / 60000;
    state.counters["times_real_time"] = run.frames * Harness::kStep * 1000 / MillisecondsSince(start);
    state.counters["early_ms_a_frame"] = first.msAFrame;
    state.counters["late_ms_a_frame"] = last.msAFrame;
    state.counters["frame_pct"] = pct(last.msAFrame, first.msAFrame);
    state.counters["early_objects"] = first.census.objects;
    state.counters["late_objects"] = last.census.objects;
    state.counters["objects_pct"] = pct(last.census.objects, first.census.objects);
    state.counters["early_live"] = first.census.live;
    state.counters["late_live"] = last.census.live;
    state.counters["live_pct"] = pct(last.census.live, first.census.live);
    state.counters["early_room_items"] = first.census.roomItems;
    state.counters["late_room_items"] = last.census.roomItems;
    state.counters["early_level_window"] = first.census.levelEntry;
    state.counters["late_level_window"] = last.census.levelEntry;
    state.counters["steady_live_pct"] = pct(last.census.Steady(), first.census.Steady());
    state.counters["early_mb"] = first.memoryMb;
    state.counters["late_mb"] = last.memoryMb;
    state.counters["memory_pct"] = pct(last.memoryMb, first.memoryMb);
    state.counters["early_heap_mb"] = first.heapMb;
    state.counters["late_heap_mb"] = last.heapMb;
    state.counters["heap_pct"] = pct(last.heapMb, first.heapMb);
    state.SetLabel("the house at rest, nothing open, after level " + std::to_string(levels) + " against after level " +
                   std::to_string(early) +
                   ": within 5 %; live_pct counts the rooms' items the player restored in between, and the "
                   "next level's window where it would not close; steady_live_pct leaves both out");
  }
}
BENCHMARK(LongRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ambrel
