// A returning player's launch, as a process of its own: from the moment the process is started to the
// first frame that shows a picture (against 0.3 s), and to the first frame in which a tap would reach the
// start-up screen's play button. The started process runs the game's own loop: a window, the game made
// on it, and frames of the wall clock's length, each drawn and shown.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_run.h"
#include "engine/clickable.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/window.h"
#include "game/application.h"

namespace ambrel {
namespace {

constexpr const char* kPlay = "connect_group/play_btn";
constexpr double kGiveUpSeconds = 30;

double SecondsSinceBoot() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Object* FindActive(const Object& object, std::string_view tail) {
  if (!object.ActiveInHierarchy()) return nullptr;
  if (object.Path().ends_with(tail)) return const_cast<Object*>(&object);
  for (int i = 0; i < object.ChildCount(); ++i)
    if (Object* found = FindActive(object.Child(i), tail)) return found;
  return nullptr;
}

bool PlayTakesATap(Engine& engine) {
  PointerDispatcher* pointer = engine.Pointer();
  if (!pointer) return false;
  for (int s = 0; s < engine.scenes().Count(); ++s) {
    Scene& scene = engine.scenes().At(s);
    for (int r = 0; r < scene.RootCount(); ++r)
      if (Object* play = FindActive(scene.Root(r), kPlay)) {
        glm::vec2 at = Harness::CentreOf(*play);
        return pointer->ReceiverAt(at) == play;
      }
  }
  return false;
}

// Runs in the started process: prints the seconds from its start to the first picture and to Play, and
// where the first picture's wait went: to the program's first line, to a window, to the game made on it.
int LaunchInThisProcess(const std::string& dataDir, double startedAt) {
  double running = SecondsSinceBoot() - startedAt;
  WindowOptions windowOptions;
  auto opened = Window::OpenKept(windowOptions);
  if (!opened.window) return 1;
  double windowed = SecondsSinceBoot() - startedAt;
  ApplicationOptions options;
  options.dataDir = dataDir;
  options.headless = false;
  auto started = Application::Start(options, opened.window);
  if (!started.app) return 2;
  double made = SecondsSinceBoot() - startedAt;
  double firstPicture = 0, play = 0;
  auto last = std::chrono::steady_clock::now();
  while (play == 0 && SecondsSinceBoot() - startedAt < kGiveUpSeconds) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    auto now = std::chrono::steady_clock::now();
    started.app->Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    opened.window->Present();
    if (firstPicture == 0 && started.app->renderer()->Stats().quads > 0) firstPicture = SecondsSinceBoot() - startedAt;
    if (PlayTakesATap(started.app->engine())) play = SecondsSinceBoot() - startedAt;
  }
  std::printf("launch %.4f %.4f %.4f %.4f %.4f\n", firstPicture, play, running, windowed, made);
  return play > 0 ? 0 : 3;
}

void LaunchToPlay(benchmark::State& state) {
  Run run("launch");
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  run.game.reset();
  double picture = 0, play = 0, running = 0, windowed = 0, made = 0;
  int launches = 0;
  for (auto _ : state) {
    std::string command = "AMBREL_BENCH_LAUNCH=" + run.dataDir +
                          " AMBREL_BENCH_STARTED=" + std::to_string(SecondsSinceBoot()) + " /proc/" +
                          std::to_string(::getpid()) + "/exe --benchmark_filter=LaunchAlone 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    REQUIRE(child, "cannot start the launched process");
    char line[256] = {};
    double first = 0, ready = 0, ran = 0, window = 0, game = 0;
    while (std::fgets(line, sizeof line, child))
      if (std::sscanf(line, "launch %lf %lf %lf %lf %lf", &first, &ready, &ran, &window, &game) == 5) break;
    ::pclose(child);
    REQUIRE(ready > 0, "the launched game never took a tap on Play");
    picture += first;
    play += ready;
    running += ran;
    windowed += window;
    made += game;
    ++launches;
  }
  state.counters["first_picture_s"] = picture / launches;
  state.counters["play_s"] = play / launches;
  // Where the wait for the first picture went: the program loaded and running, its window open, the
  // game made on it; the rest is the frames up to the first picture.
  state.counters["running_s"] = running / launches;
  state.counters["window_s"] = windowed / launches;
  state.counters["game_made_s"] = made / launches;
  state.SetLabel("a returning player, from the process's start: first picture against 0.3 s");
}
BENCHMARK(LaunchToPlay)->Iterations(3)->Unit(benchmark::kSecond);

// Runs only in the process that LaunchToPlay starts, which it ends.
void LaunchAlone(benchmark::State& state) {
  const char* dataDir = std::getenv("AMBREL_BENCH_LAUNCH");
  const char* started = std::getenv("AMBREL_BENCH_STARTED");
  std::fflush(stdout);
  int result = dataDir && started ? LaunchInThisProcess(dataDir, std::atof(started)) : 1;
  std::fflush(stdout);
  std::_Exit(result);
}
const auto* launchAlone = std::getenv("AMBREL_BENCH_LAUNCH")
                              ? benchmark::RegisterBenchmark("LaunchAlone", LaunchAlone)->Iterations(1)
                              : nullptr;

}  // namespace
}  // namespace ambrel
