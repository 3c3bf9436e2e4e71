// What a player's run costs, measured in the whole game without a window as the driver runs it: a table
// in play, a level won by the bot with a quest told after it, the scenes met on the way, the second start,
// memory over an empty GL window, and how much faster than real time the game runs. Each benchmark runs
// once and reports its figures as counters, beside what they are measured against. With
// AMBREL_BENCH_SLOW set, every frame of game work over 8 ms is named on standard error, with its number,
// so that the log around it tells what it did.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/draw_list.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "game/application.h"
#include "harness.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kHouseStartUp = 2;
// What the house may show over its play button at a start-up.
constexpr const char* kInTheWay[] = {"dialogue/shade", "collect_button", "exit_button"};

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

// One player's data folder and the game over it, every frame timed.
class Run {
 public:
  explicit Run(const std::string& name, int width = 1920, int height = 1080) : width(width), height(height) {
    dataDir =
        (std::filesystem::temp_directory_path() / ("ambrel_bench_" + std::to_string(::getpid()) + "_" + name)).string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
  }
  ~Run() {
    if (game) game->SetBot(false);
    game.reset();
    std::filesystem::remove_all(dataDir);
  }

  std::string Launch() {
    game.reset();
    HarnessOptions options;
    options.dataDir = dataDir;
    options.width = width;
    options.height = height;
    auto started = Harness::Start(options);
    if (!started.harness) return started.error;
    game = std::move(started.harness);
    scenes = game->Scenes();
    return "";
  }

  // One frame of game work. The frame that builds a scene and the next, which starts it, count as that
  // scene's load, not as game work.
  double Frame() {
    auto start = Clock::now();
    game->Wait(Harness::kStep);
    double ms = MillisecondsSince(start);
    auto now = game->Scenes();
    if (std::getenv("AMBREL_BENCH_SLOW") && ms > 8) std::fprintf(stderr, "bench: frame %d took %.1f ms\n", frames, ms);
    std::string loaded;
    for (const auto& scene : now)
      if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) loaded = scene;
    if (!loaded.empty()) {
      if (!loading.empty()) sceneLoads[loading] = std::max(sceneLoads[loading], loadMs);
      loading = loaded;
      loadMs = ms;
    } else if (!loading.empty()) {
      sceneLoads[loading] = std::max(sceneLoads[loading], loadMs + ms);
      loading.clear();
    } else if (ms > slowest) {
      slowest = ms;
      slowestAt = frames;
      slowestIn = now.empty() ? "" : now.back();
    }
    scenes = std::move(now);
    ++frames;
    return ms;
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / Harness::kStep); ++i) Frame();
  }
  bool FramesUntil(const std::function<bool()>& condition, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / Harness::kStep); ++i) {
      if (condition()) return true;
      Frame();
    }
    return condition();
  }
  // Taps once a tap would reach the button; the frames of waiting are timed, the tap's own are not.
  bool Tap(const std::string& path, double seconds = 15) {
    if (!FramesUntil([&] { return Reachable(path); }, seconds)) return false;
    return game->Tap(path).empty();
  }
  bool Reachable(const std::string& path) const {
    for (const auto& button : game->Buttons())
      if (button.path == path || button.path.ends_with("/" + path)) return true;
    return false;
  }

  // Through the consent window to the start-up screen, where the profile is saved.
  bool Consent() {
    return Tap("button_agree_and_play") && FramesUntil([&] { return Reachable("play_btn"); }, 15);
  }

  // Sets the profile's story progress and starts again, at the start-up screen.
  std::string Restart(int levelsCompleted) {
    game.reset();
    std::string path = dataDir + "/player_v1.json";
    nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
    profile["global"]["levelsCompleted"] = levelsCompleted;
    std::ofstream(path) << profile.dump();
    return Launch();
  }

  // From the start-up screen through the house and the level entry to a table that is ready.
  bool EnterLevel() {
    if (!Tap("connect_group/play_btn") || !FramesUntil([&] { return Reachable("rooms/play_btn"); }, 30)) return false;
    // The house's start-up steps run before it takes a press; a story's lines are read through, and a
    // day's box or an offer shown by itself (as at level 100 and on) is collected or closed.
    Frames(kHouseStartUp);
    for (int taps = 0; taps < 40; ++taps) {
      auto shown =
          std::find_if(std::begin(kInTheWay), std::end(kInTheWay), [&](const char* b) { return Reachable(b); });
      if (shown == std::end(kInTheWay)) break;
      game->Tap(*shown);
      Frames(0.4);
    }
    for (const char* button : {"rooms/play_btn", "location_window/root/play_btn"})
      if (!Tap(button, 30)) {
        std::fprintf(stderr, "bench: no tap reaches %s\n", button);
        return false;
      }
    return TableReady(30);
  }
  bool TableReady(double seconds) {
    return FramesUntil([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, seconds);
  }
  static int CardsOnTable() {
    const TableProbe* probe = FindTableProbe();
    return probe ? static_cast<int>(probe->ProbeTable().size() + probe->ProbeDeck().size() + probe->ProbeWaste().size())
                 : 0;
  }

  // Draws the frame as a window would and waits for the GL to finish it.
  double DrawFrame() {
    Renderer& renderer = *game->app().renderer();
    auto start = Clock::now();
    renderer.SetDrawEveryFrame(true);
    renderer.Draw(game->app().engine());
    renderer.SetDrawEveryFrame(false);
    glFinish();
    return MillisecondsSince(start);
  }

  int width, height;
  std::string dataDir;
  std::unique_ptr<Harness> game;
  std::vector<std::string> scenes;
  std::map<std::string, double> sceneLoads;
  double slowest = 0;
  int frames = 0;
  int slowestAt = 0;
  std::string loading;  // the scene built in the frame before
  double loadMs = 0;
  std::string slowestIn;  // the scene on top then
};

// The same quads as the engine's frame, drawn by the plainest GL loop: one upload, one draw a texture
// change, no sorting, masks or text styles.
class BareLoop {
 public:
  BareLoop() {
    const char* vs = R"(#version 300 es
      layout(location = 0) in vec2 position; layout(location = 1) in vec2 uv; layout(location = 2) in vec4 color;
      uniform mat4 viewProjection; out vec2 vUv; out vec4 vColor;
      void main() { vUv = uv; vColor = color; gl_Position = viewProjection * vec4(position, 0.0, 1.0); })";
    const char* fs = R"(#version 300 es
      precision mediump float; in vec2 vUv; in vec4 vColor; uniform sampler2D picture; out vec4 colour;
      void main() { colour = texture(picture, vUv) * vColor; })";
    program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    viewProjection = glGetUniformLocation(program, "viewProjection");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
  }
  ~BareLoop() {
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }

  double Draw(const DrawList& list, const glm::mat4& camera, glm::ivec2 size) {
    auto start = Clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjection, 1, GL_FALSE, &camera[0][0]);
    glBindVertexArray(vao);
    const auto& vertices = list.Vertices();
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    std::vector<uint32_t> indices;
    indices.reserve(vertices.size() / 4 * 6);
    for (uint32_t v = 0; v + 3 < vertices.size(); v += 4)
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(v + i);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    Texture* bound = nullptr;
    uint32_t first = 0, count = 0;
    auto flush = [&] {
      if (count > 0)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 6 * sizeof(uint32_t)));
      ++calls;
    };
    calls = 0;
    for (const auto& item : list.Items()) {
      if (item.texture != bound || item.firstVertex / 4 != first + count) {
        flush();
        bound = item.texture;
        if (bound) glBindTexture(GL_TEXTURE_2D, bound->Handle());
        first = item.firstVertex / 4;
        count = 0;
      }
      count += item.quadCount;
    }
    flush();
    glBindVertexArray(0);
    glFinish();
    return MillisecondsSince(start);
  }
  int calls = 0;

 private:
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint viewProjection = -1;
};

#define REQUIRE(condition, what) \
  if (!(condition)) {            \
    state.SkipWithError(what);   \
    return;                      \
  }

// One level's table played in a process of its own, started by MemoryAtLevels: prints the resident
// memory with only an empty GL window open, and the peak after the table has been played and drawn.
int MemoryOfOneLevel(int level) {
  WindowOptions options;
  options.hidden = true;
  options.paced = false;
  auto window = Window::OpenKept(options);
  if (!window.window) return 1;
  window.window->Present();
  double empty = StatusKb("VmRSS");
  Run run("memory_" + std::to_string(level));
  if (!run.Launch().empty() || !run.Consent() || !run.Restart(level - 1).empty() || !run.EnterLevel()) return 1;
  run.game->SetBot(true);
  for (int shot = 0; shot < 20; ++shot) {
    run.Frames(1);
    run.DrawFrame();
  }
  std::printf("memory %.0f %.0f\n", empty, StatusKb("VmHWM"));
  return 0;
}

// The peak resident memory while a table of level 100 and one of level 1000 are played, each in a
// process of its own, over the memory of an empty GL window (200 MB at most), and the two against each
// other (within 5 %).
void MemoryAtLevels(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int, std::pair<double, double>> measured;  // empty, peak
    for (int level : {100, 1000}) {
      std::string command = "AMBREL_BENCH_MEMORY_LEVEL=" + std::to_string(level) + " /proc/" +
                            std::to_string(::getpid()) + "/exe --benchmark_filter=MemoryOfOneLevelAlone 2>/dev/null";
      FILE* child = ::popen(command.c_str(), "r");
      REQUIRE(child, "cannot start the measuring process");
      char line[256] = {};
      double empty = 0, peak = 0;
      while (std::fgets(line, sizeof line, child))
        if (std::sscanf(line, "memory %lf %lf", &empty, &peak) == 2) break;
      ::pclose(child);
      REQUIRE(peak > 0, "the measuring process found no table");
      measured[level] = {empty, peak};
    }
    auto [empty100, peak100] = measured[100];
    auto [empty1000, peak1000] = measured[1000];
    state.counters["empty_window_mb"] = empty100 / 1024;
    state.counters["level_100_over_empty_mb"] = (peak100 - empty100) / 1024;
    state.counters["level_1000_over_empty_mb"] = (peak1000 - empty1000) / 1024;
    state.counters["level_1000_vs_100_pct"] = (peak1000 - peak100) / peak100 * 100;
  }
}
BENCHMARK(MemoryAtLevels)->Iterations(1)->Unit(benchmark::kSecond);

// Runs only in the process that MemoryAtLevels starts, which it ends.
void MemoryOfOneLevelAlone(benchmark::State& state) {
  const char* level = std::getenv("AMBREL_BENCH_MEMORY_LEVEL");
  REQUIRE(level, "started by MemoryAtLevels");
  std::fflush(stdout);
  std::exit(MemoryOfOneLevel(std::atoi(level)));
}
BENCHMARK(MemoryOfOneLevelAlone)->Iterations(1);

// A table of the first lesson in play, the bot moving its cards: a frame's game work and the gathering
// of its draw list, against the 0.5 ms a frame that a table may take; and the draw calls of its frame,
// against 20.
void TableInPlay(benchmark::State& state) {
  Run run("table");
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  REQUIRE(run.Restart(9).empty() && run.EnterLevel(), "no table");
  run.game->SetBot(true);
  DrawList list;
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    run.game->Wait(Harness::kStep);
    run.game->app().renderer()->Collect(run.game->app().engine(), list);
    double ms = MillisecondsSince(start);
    state.SetIterationTime(ms / 1000);
    total += ms;
    ++frames;
  }
  run.DrawFrame();
  state.counters["cards"] = Run::CardsOnTable();
  state.counters["ms_a_frame"] = total / frames;
  state.counters["draw_calls"] = run.game->app().renderer()->Stats().drawCalls;
  state.counters["mask_draws"] = run.game->app().renderer()->Stats().maskDraws;
  state.counters["quads"] = run.game->app().renderer()->Stats().quads;
}
BENCHMARK(TableInPlay)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

// That table's frame drawn at 1280 x 720, and the same quads drawn by the bare loop in the same run,
// alternately; the engine may take 1.5 times the bare loop.
void TableDrawnAgainstABareLoop(benchmark::State& state) {
  Run run("drawn", 1280, 720);
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  REQUIRE(run.Restart(9).empty() && run.EnterLevel(), "no table");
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
    plain += bare.Draw(list, renderer.CurrentCamera().ViewProjection(), {1280, 720});
    state.SetIterationTime(ms / 1000);
    ++frames;
  }
  state.counters["engine_ms"] = engine / frames;
  state.counters["bare_ms"] = plain / frames;
  state.counters["times_bare"] = engine / plain;
  state.counters["bare_calls"] = bare.calls;
  state.counters["engine_calls"] = renderer.Stats().drawCalls + renderer.Stats().maskDraws;
}
BENCHMARK(TableDrawnAgainstABareLoop)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A new player's first level, won by the bot, through its rewards to the house, and a quest told, placed
// and paid there, saves included: the slowest frame of game work against 8 ms; the frame that builds
// each scene met against 100 ms; game time against real time (200 times).
void LevelWinAndQuest(benchmark::State& state) {
  for (auto _ : state) {
    Run run("career");
    REQUIRE(run.Launch().empty(), "the game does not start");
    REQUIRE(run.Consent(), "no consent window");
    REQUIRE(run.Tap("connect_group/play_btn") && run.TableReady(30), "no first table");
    // The first start's own frames (the shipped bundles copied at once) are counted apart.
    state.counters["first_start_slowest_frame_ms"] = run.slowest;
    run.slowest = 0;
    run.game->SetBot(true);
    auto played = Clock::now();
    int before = run.frames;
    REQUIRE(run.FramesUntil([] { return FindTableProbe() && FindTableProbe()->ProbeTable().empty(); }, 180),
            "the bot did not clear the table");
    double playedMs = MillisecondsSince(played);
    int playedFrames = run.frames - before;
    run.game->SetBot(false);
    REQUIRE(run.Tap("button_claim"), "no reward to claim");
    run.FramesUntil([&] { return run.Reachable("rooms/play_btn"); }, 20);
    // The quest's tasks done, as winning its levels would leave them, and the house shown again.
    const QuestData* data = GameData::GetQuestData(Game::CurrentQuest());
    QuestState* quest = Game::ActiveQuestState();
    REQUIRE(data && quest, "no quest");
    for (int task = 0; task < static_cast<int>(data->tasks.size()); ++task) {
      quest->IncreaseTaskCounter(task);
      quest->MarkTaskCompleted(task, true);
    }
    HandOver::Instance().hooks.tryChangeScene({"house"});
    for (int i = 0; i < 80; ++i) {
      for (const char* button : {"dialogue/shade", "tap_window/shade"})
        if (run.Reachable(button)) run.game->Tap(button);
      run.Frames(0.4);
    }
    // The screens that the way above does not meet.
    for (const char* scene : {"shop", "inventory"}) {
      HandOver::Instance().hooks.tryChangeScene({scene});
      run.Frames(3);
      HandOver::Instance().hooks.tryChangeScene({"house"});
      run.Frames(3);
    }
    // The window of what an update brought, which the house loads over itself after one.
    HandOver::Instance().hooks.loadAdditiveScene("change_log_window");
    run.Frames(1);
    run.game->app().engine().scenes().Unload("change_log_window");
    run.Frames(1);
    state.counters["slowest_frame_ms"] = run.slowest;
    state.counters["slowest_frame_at"] = run.slowestAt;
    state.SetLabel("slowest frame in " + run.slowestIn);
    state.counters["frames"] = run.frames;
    state.counters["times_real_time"] = playedFrames * Harness::kStep * 1000 / playedMs;
    double slowestLoad = 0;
    for (const auto& [scene, ms] : run.sceneLoads) {
      state.counters["load_" + scene + "_ms"] = ms;
      slowestLoad = std::max(slowestLoad, ms);
    }
    state.counters["slowest_scene_load_ms"] = slowestLoad;
  }
}
BENCHMARK(LevelWinAndQuest)->Iterations(1)->Unit(benchmark::kSecond);

// The second start of a player's game, from making the application to its first frame drawn, against
// 0.5 s; the window is open already, as the system opens it before the game's code runs.
void SecondStart(benchmark::State& state) {
  Run run("start");
  REQUIRE(run.Launch().empty(), "the game does not start");
  REQUIRE(run.Consent(), "no consent window");
  run.game.reset();
  for (auto _ : state) {
    auto start = Clock::now();
    REQUIRE(run.Launch().empty(), "the game does not start again");
    run.game->Wait(Harness::kStep);
    run.DrawFrame();
    double ms = MillisecondsSince(start);
    state.SetIterationTime(ms / 1000);
    state.counters["first_frame_s"] = ms / 1000;
    run.game.reset();
  }
}
BENCHMARK(SecondStart)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace ambrel
