// The peak memory of a run in which a player sees every screen, each drawn as the window draws it: the
// house, each of its rooms, the shop, and the tables of levels 10, 100 and 1000, in one process of its
// own. It is measured over an empty GL window of the same size opened first in that same process, and
// the game may take 150 MB over it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_run.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/application.h"
#include "home/rooms_view.h"
#include "pilot.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kLooked = 1.5;

bool LookAtEveryRoom(Run& run) {
  RoomsView* rooms = run.game->app().engine().scenes().FindComponent<RoomsView>();
  if (!rooms) return false;
  for (int page = 0; page < rooms->AvailablePages(); ++page) {
    rooms->SetPage(page, true);
    run.Frames(kLooked);
  }
  rooms->SetPage(0, true);
  run.Frames(kLooked);
  return true;
}

// From the house into the shop, a look round it, and back by its close button. Whatever the house shows
// by itself meanwhile (with every feature on, the trophy's window) is passed first.
bool LookAtTheShop(Run& run) {
  auto say = [&](const char* what) {
    std::fprintf(stderr, "bench: %s; the buttons shown:%s\n", what, run.ShownButtons().c_str());
    return false;
  };
  run.ClearHouse();
  if (!run.Tap("counter_root/plus_btn", 30)) return say("no way into the shop");
  run.Frames(3);
  if (run.Reachable("exit"))
    run.game->Tap("exit");
  else
    run.game->Key("back");
  if (!run.FramesUntil([&] { return run.Reachable("rooms/play_btn"); }, 10)) return say("no way back from the shop");
  return true;
}

// The table of the level after `played`, entered by the pilot's taps and played by the bot for a while,
// then played on back to the house.
bool LookAtTable(Run& run, int played) {
  Player::State().Global().SetLevelsCompleted(played);
  Pilot pilot(*run.game);
  pilot.restoresATable = 3;
  run.ChooseBoosters(pilot);
  if (!pilot.StepUntil(Run::TableReady, 200)) return false;
  run.game->SetBot(true);
  run.Frames(4);
  // The rest of the play is not drawn, which only saves the run's time: its table was drawn.
  run.DrawEveryFrame(false);
  bool back = pilot.StepUntil([&] { return pilot.AtRest(); }, 600);
  run.DrawEveryFrame(true);
  run.Frames(kLooked);
  return back;
}

// Runs in the process that PeakMemory starts; prints the empty window's memory and the run's peak.
int MeasureInThisProcess() {
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.paced = false;
  auto window = Window::OpenKept(options);
  if (!window.window) return 1;
  window.window->Present();
  double empty = StatusMb("VmRSS");
  Run run("memory", kWidth, kHeight);
  if (!run.Launch().empty() || !run.Consent() || !run.Restart(9).empty()) return 2;
  run.DrawEveryFrame(true);
  auto tell = [&](const char* where) {
    std::fprintf(stderr, "bench: %s: %.0f MB resident (peak %.0f), %.0f MB of textures\n", where, StatusMb("VmRSS"),
                 StatusMb("VmHWM"), static_cast<double>(Texture::UploadedBytes()) / (1 << 20));
  };
  if (!run.EnterHouse()) return 3;
  tell("house");
  if (!LookAtEveryRoom(run)) return 4;
  tell("rooms");
  if (!LookAtTheShop(run)) return 5;
  tell("shop");
  for (int played : {9, 99, 999}) {
    if (!LookAtTable(run, played)) {
      std::fprintf(stderr, "bench: the table after level %d was not played back to the house\n", played);
      return 6;
    }
    tell("table and house");
  }
  if (!LookAtEveryRoom(run)) return 7;
  tell("rooms again");
  std::printf("memory %.1f %.1f %.1f\n", empty, StatusMb("VmHWM"), StatusMb("VmRSS"));
  return 0;
}

void PeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    std::string command = "AMBREL_BENCH_MEMORY=1 /proc/" + std::to_string(::getpid()) +
                          "/exe --benchmark_filter=PeakMemoryAlone 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    REQUIRE(child, "cannot start the measuring process");
    char line[256] = {};
    double empty = 0, peak = 0, last = 0;
    while (std::fgets(line, sizeof line, child))
      if (std::sscanf(line, "memory %lf %lf %lf", &empty, &peak, &last) == 3) break;
    int status = ::pclose(child);
    REQUIRE(peak > 0, ("the measuring process went no way round the game (" + std::to_string(status) + ")").c_str());
    state.counters["empty_window_mb"] = empty;
    state.counters["peak_over_empty_mb"] = peak - empty;
    state.counters["end_over_empty_mb"] = last - empty;
    state.SetLabel("every screen drawn at 1280x720, over an empty GL window of that size: against 150 MB");
  }
}
BENCHMARK(PeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// Runs only in the process that PeakMemory starts, which it ends.
void PeakMemoryAlone(benchmark::State& state) {
  std::fflush(stdout);
  int result = MeasureInThisProcess();
  std::fflush(stdout);
  std::_Exit(result);
}
const auto* peakMemoryAlone = std::getenv("AMBREL_BENCH_MEMORY")
                                  ? benchmark::RegisterBenchmark("PeakMemoryAlone", PeakMemoryAlone)->Iterations(1)
                                  : nullptr;

// An empty GL window of the game's size, shown on the display for a second: its resident memory, which
// the real window's trial (tools/soak.sh real) measures the game against.
void EmptyWindowAlone(benchmark::State& state) {
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  auto window = Window::OpenKept(options);
  REQUIRE(window.window, "no window");
  for (int frame = 0; frame < 60; ++frame) window.window->Present();
  std::printf("empty window %.1f\n", StatusMb("VmRSS"));
  std::fflush(stdout);
  std::_Exit(0);
}
const auto* emptyWindowAlone = std::getenv("AMBREL_BENCH_EMPTY_WINDOW")
                                   ? benchmark::RegisterBenchmark("EmptyWindowAlone", EmptyWindowAlone)->Iterations(1)
                                   : nullptr;

}  // namespace
}  // namespace ambrel
