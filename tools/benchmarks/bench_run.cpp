/*
 * Drives the real game through a harness for timing: it starts on a throwaway data folder, taps
 * its way from consent to the house and a table, and measures frames as they go by. Launch
 * installs a hook that adds up frame times and scene loads, while the tapping and waiting methods
 * step the game until a button or state appears. Restart needs a profile on disk from an earlier
 * launch, since it edits that file and launches again. BareLoop draws a draw list with a minimum
 * of OpenGL calls and times that.
 */
#include "bench_run.h"

#include <GLES3/gl3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/draw_list.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "every_feature.h"
#include "game/application.h"
#include "pilot.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// In seconds of game time.
constexpr double kHouseStartUp = 2;
// What the house may show over its play button at a start-up.
constexpr const char* kInTheWay[] = {"dialogue/shade", "collect_button", "exit_button", "tap_window/shade",
                                     "trophy_info_window/root/button_ok"};
// What the level's end shows before the house comes back.
constexpr const char* kLevelEnd[] = {"button_claim", "tap_window/shade", "dialogue/shade", "button_ok"};

}  // namespace

double MillisecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The kernel lists these fields in kB, so a line with 2048 kB gives 2. The number parser skips the
// blanks before the figure and stops at the unit. A field that is not found gives 0.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  return 0;
}

// Returns the level as a number from 1 while the playlist counts from 0: index 41 is level 42.
// Among equally large tables the first wins, and indexes without a layout are skipped.
LargestTable FindLargestTable() {
  LargestTable largest;
  for (int index = 0; index < GameData::MaxLayoutsNormalMode; ++index)
    if (const LayoutData* layout = GameData::GetLayoutFromPlaylist(EPlaylist::Normal, index))
      if (static_cast<int>(layout->cards.size()) > largest.cards)
        largest = {index + 1, static_cast<int>(layout->cards.size())};
  return largest;
}

Run::Run(const std::string& name, int width, int height) : width(width), height(height) {
  Log::SetCapturing(false);  // as the player's game: nothing reads the lines back
  dataDir =
      (std::filesystem::temp_directory_path() / ("ambrel_bench_" + std::to_string(::getpid()) + "_" + name)).string();
  // The process id and name keep concurrent runs apart; clearing first removes what an earlier
  // process with the same id may have left.
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
}

Run::~Run() {
  if (game) game->SetBot(false);
  // The game is closed before its folder is deleted, so that it never runs without its data.
  game.reset();
  std::filesystem::remove_all(dataDir);
}

std::string Run::Launch() {
  // Any earlier game ends before a new one opens the same data folder.
  game.reset();
  HarnessOptions options;
  options.dataDir = dataDir;
  options.width = width;
  options.height = height;
  // What a player's game keeps: the trials' records of the stand-in server are not.
  options.keepServerRecords = false;
  auto started = Harness::Start(options);
  if (!started.harness) return started.error;
  game = std::move(started.harness);
  // Scenes already present after the start are taken as known, so the hook does not count them as
  // loads.
  scenes = game->Scenes();
  DrawEveryFrame(drawing);
  // The hook holds a pointer to this Run, which therefore must not move or go away while the game
  // lives.
  game->afterFrame = [this](BenchClock::time_point began) {
    // Waits for the graphics work to finish, so that the time covers the drawing and not just the
    // queuing of commands.
    if (drawing) glFinish();
    double ms = MillisecondsSince(began);
    frameMs += ms;
    ++frames;
    auto now = game->Scenes();
    if (std::getenv("AMBREL_BENCH_SLOW") && ms > 8)
      std::fprintf(stderr, "bench: frame %d took %.1f ms in %s, %d pictures left out, %.0f MB of textures\n", frames,
                   ms, now.empty() ? "" : now.back().c_str(), game->app().engine().PicturesPending(),
                   static_cast<double>(Texture::UploadedBytes()) / (1 << 20));
    std::string loaded;
    for (const auto& scene : now)
      if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) loaded = scene;
    // A load is the frame in which a new scene first appears plus the one after it: 30 ms and then
    // 12 ms count as 42. The longest load of each scene is kept. If yet another scene appears in
    // the second frame, the first is stored with its single frame and a new measurement begins.
    if (!loaded.empty()) {
      if (!loading.empty()) sceneLoads[loading] = std::max(sceneLoads[loading], loadMs);
      loading = loaded;
      loadMs = ms;
    } else if (!loading.empty()) {
      sceneLoads[loading] = std::max(sceneLoads[loading], loadMs + ms);
      loading.clear();
    }
    scenes = std::move(now);
    if (onFrame) onFrame(ms);
  };
  return "";
}

// May be called before a game exists: the choice is stored, and Launch applies it to the new
// renderer.
void Run::DrawEveryFrame(bool on) {
  drawing = on;
  if (game && game->app().renderer()) game->app().renderer()->SetDrawEveryFrame(on);
}

// Moves the game on by one fixed step and returns the real time that this took, including the
// hook's work.
double Run::Frame() {
  auto start = BenchClock::now();
  game->Wait(Harness::kStep);
  return MillisecondsSince(start);
}

// The duration is game time, not time on the clock; a remainder shorter than one step is dropped.
void Run::Frames(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / Harness::kStep); ++i) Frame();
}

// The condition is tested before each frame and once more after the last. One that already holds
// costs no frame, and one met by the final frame still counts.
bool Run::FramesUntil(const std::function<bool()>& condition, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / Harness::kStep); ++i) {
    if (condition()) return true;
    Frame();
  }
  return condition();
}

bool Run::Tap(const std::string& path, double seconds) {
  if (!FramesUntil([&] { return Reachable(path); }, seconds)) return false;
  // The harness answers with an error text, so an empty one means that the tap went through.
  return game->Tap(path).empty();
}

std::string Run::ShownButtons() const {
  std::string shown;
  for (const auto& button : game->Buttons()) shown += " " + button.path;
  return shown;
}

// A path may be given by its tail, but only from a slash on: play_btn finds rooms/play_btn and not
// replay_btn.
bool Run::Reachable(const std::string& path) const {
  for (const auto& button : game->Buttons())
    if (button.path == path || button.path.ends_with("/" + path)) return true;
  return false;
}

bool Run::Consent() {
  return Tap("button_agree_and_play") && FramesUntil([&] { return Reachable("play_btn"); }, 15);
}

std::string Run::Restart(int levelsCompleted) {
  // Closed before the profile is edited, so that the running game cannot write its own copy over
  // the change.
  game.reset();
  std::string path = dataDir + "/player_v1.json";
  nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
  // Uses the default clock of the harness options, which is also the clock that Launch leaves in
  // place.
  if (EveryFeature()) FillEveryFeature(profile, static_cast<int>(HarnessOptions{}.now));
  // Set after the features are filled in, so the requested level has the last word.
  profile["global"]["levelsCompleted"] = levelsCompleted;
  // The unnamed stream closes at the end of this statement, which puts the whole file on disk
  // before Launch reads it.
  std::ofstream(path) << profile.dump();
  std::string error = Launch();
  if (!error.empty()) return error;
  // Such a player has had every lesson on the way.
  for (int lesson = 1; lesson <= static_cast<int>(ETutorial::Pet_2); ++lesson)
    Player::State().CompleteTutorial(static_cast<ETutorial>(lesson));
  return "";
}

bool Run::EnterHouse() {
  if (!Tap("connect_group/play_btn") || !FramesUntil([&] { return Reachable("rooms/play_btn"); }, 30)) return false;
  ClearHouse();
  return true;
}

void Run::ClearHouse() {
  // The house's start-up steps run before it takes a press; a story's lines are read through, and a
  // day's box or an offer shown by itself (as at level 100 and on) is collected or closed.
  Frames(kHouseStartUp);
  // The limit of 40 taps, 16 s of game time, keeps a window that returns each time from holding
  // the run for ever. Entries earlier in the list are tapped first when several are shown.
  for (int taps = 0; taps < 40; ++taps) {
    auto shown = std::find_if(std::begin(kInTheWay), std::end(kInTheWay), [&](const char* b) { return Reachable(b); });
    if (shown == std::end(kInTheWay)) break;
    game->Tap(*shown);
    Frames(0.4);
  }
}

// The variable only has to exist; its value is not looked at.
bool Run::EveryFeature() { return std::getenv("AMBREL_BENCH_FEATURES") != nullptr; }

void Run::ChooseBoosters(Pilot& pilot) {
  if (!EveryFeature()) return;
  constexpr const char* kPlay = "location_window/root/play_btn";
  // The pilot may reach a table without stopping at the level's window; there is then nothing left
  // to choose.
  if (!pilot.StepUntil([&] { return Reachable(kPlay) || FindTableProbe(); }, 200) || !Reachable(kPlay)) return;
  for (int slot = 1; slot <= 3; ++slot) {
    std::string path = "location_window/root/normal/boosters/" + std::to_string(slot);
    // A slot that cannot be tapped within two seconds is passed over and the rest are still tried.
    if (Tap(path, 2)) Frames(0.4);
  }
}

bool Run::EnterLevelFromHouse() {
  // The pilot's taps: the play button, the level's window, and whatever the house shows on the way.
  Pilot pilot(*game);
  // Has to come before the pilot goes on, as boosters can only be picked while the level's window
  // is open.
  ChooseBoosters(pilot);
  if (pilot.StepUntil(TableReady, 200)) return true;
  std::fprintf(stderr, "bench: no table came; the next tap was %s\n",
               pilot.NextTap() ? pilot.NextTap()->path.c_str() : "none");
  return false;
}

bool Run::TableReady() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

// A table that has gone away counts as ended, so a wait on this does not run out its time after
// the scene has changed.
bool Run::TableEnded() {
  const TableProbe* probe = FindTableProbe();
  if (!probe) return true;
  std::string state = probe->StateName();
  return state == "NoMoreMoves" || state == "FinalBonuses" || state == "Finishing" || state == "Finished";
}

bool Run::WinAndReturn(double seconds) {
  game->SetBot(true);
  bool ended = FramesUntil(TableEnded, seconds);
  // The bot is switched off whether or not the table ended, so that it does not tap alongside the
  // steps below.
  game->SetBot(false);
  if (!ended) return false;
  // Clears the closing windows one at a time with half a second after each pass, at most 20 s in
  // all, and stops once the house's play button can be reached.
  for (int taps = 0; taps < 40 && !Reachable("rooms/play_btn"); ++taps) {
    auto shown = std::find_if(std::begin(kLevelEnd), std::end(kLevelEnd), [&](const char* b) { return Reachable(b); });
    if (shown != std::end(kLevelEnd)) game->Tap(*shown);
    Frames(0.5);
  }
  // The window of the next level counts as being back too, since it may open by itself over the
  // house.
  if (FramesUntil([&] { return Reachable("rooms/play_btn") || Reachable("location_window/root/play_btn"); }, 30))
    return true;
  std::fprintf(stderr, "bench: no way back to the house; the buttons shown:%s\n", ShownButtons().c_str());
  return false;
}

int Run::CardsOnTable() {
  const TableProbe* probe = FindTableProbe();
  return probe ? static_cast<int>(probe->ProbeTable().size()) : 0;
}

// Draws the current state without moving the game on. Only the last attempt is timed, so waiting
// for pictures does not enter the result. The retries stop after 1000, with 2 ms of sleep between
// them.
double Run::DrawFrame() {
  Renderer& renderer = *game->app().renderer();
  renderer.SetDrawEveryFrame(true);
  double ms = 0;
  // A frame that left out pictures still being decoded is drawn again once they are in.
  for (int tries = 0; tries < 1000; ++tries) {
    auto start = BenchClock::now();
    renderer.Draw(game->app().engine());
    glFinish();
    ms = MillisecondsSince(start);
    if (renderer.PicturesPending() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Puts back the setting chosen through DrawEveryFrame, which the forced drawing above had
  // overridden.
  renderer.SetDrawEveryFrame(drawing);
  return ms;
}

// BareLoop

BareLoop::BareLoop() {
  // Locations 0, 1 and 2 must agree with the attribute pointers set up below.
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
    // The shader is only marked here; OpenGL keeps it for as long as it is attached to the
    // program.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  viewProjection = glGetUniformLocation(program, "viewProjection");
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // The vertex array remembers this binding, so Draw gets the index buffer back with the array. It
  // does not remember the GL_ARRAY_BUFFER binding, which Draw therefore sets again before
  // uploading.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  // Four bytes scaled to the range 0 to 1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

BareLoop::~BareLoop() {
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}

// The camera must point to the sixteen floats of a 4 by 4 matrix, in column order.
double BareLoop::Draw(const DrawList& list, const float* camera, int width, int height) {
  auto start = BenchClock::now();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  // This blending expects colours that are already multiplied by their alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program);
  glUniformMatrix4fv(viewProjection, 1, GL_FALSE, camera);
  glBindVertexArray(vao);
  const auto& vertices = list.Vertices();
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STREAM_DRAW);
  std::vector<uint32_t> indices;
  // Four vertices make a quad of two triangles, hence six indices for each four: the second quad
  // gets 4, 5, 6, 4, 6, 7.
  indices.reserve(vertices.size() / 4 * 6);
  for (uint32_t v = 0; v + 3 < vertices.size(); v += 4)
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(v + i);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  Texture* bound = nullptr;
  uint32_t first = 0, count = 0;
  // Draws the run of quads gathered so far. The offset is in bytes: a run starting at quad 2
  // begins at index 12, which is byte 48.
  auto flush = [&] {
    if (count > 0)
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 6 * sizeof(uint32_t)));
    ++calls;
  };
  calls = 0;
  for (const auto& item : list.Items()) {
    // Neighbouring items share a call while the texture stays the same and their quads follow on.
    // After two quads from vertex 0, an item at vertex 8 starts at quad 2 and joins the run; one
    // at vertex 12 starts a new run.
    if (item.texture != bound || item.firstVertex / 4 != first + count) {
      flush();
      bound = item.texture;
      if (bound) glBindTexture(GL_TEXTURE_2D, bound->Handle());
      first = item.firstVertex / 4;
      count = 0;
    }
    count += item.quadCount;
  }
  // The last run has no item after it to trigger its drawing.
  flush();
  glBindVertexArray(0);
  // Holds the clock until the graphics work is done, as in DrawFrame, so the two times cover the
  // same span.
  glFinish();
  return MillisecondsSince(start);
}

}  // namespace ambrel
