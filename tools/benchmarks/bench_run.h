// One player's data folder and the whole game over it, as the benchmarks play it: every frame timed,
// the frames that build a scene told apart, and, when asked, every frame drawn and finished as a window
// would draw it. Shared by the benchmarks of the game, its scene changes, its memory and its long runs.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace ambrel {

class DrawList;
class Pilot;
using BenchClock = std::chrono::steady_clock;

double MillisecondsSince(BenchClock::time_point start);
// Megabytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusMb(const std::string& field);
// The story level whose table is the largest of those shipped, and its count of table cards.
struct LargestTable {
  int level = 0;
  int cards = 0;
};
LargestTable FindLargestTable();

class Run {
 public:
  explicit Run(const std::string& name, int width = 1920, int height = 1080);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  std::string Launch();
  // Every frame drawn into the off-screen window and finished, as the game's window draws it.
  void DrawEveryFrame(bool on);

  // One frame of game work (and drawing, when on); its milliseconds.
  double Frame();
  void Frames(double seconds);
  bool FramesUntil(const std::function<bool()>& condition, double seconds);
  // Taps once a tap would reach the button; the frames of waiting and of the tap are timed.
  bool Tap(const std::string& path, double seconds = 15);
  bool Reachable(const std::string& path) const;
  // The paths of the buttons shown, each after a space, for a message.
  std::string ShownButtons() const;

  // Through the consent window to the start-up screen, where the profile is saved.
  bool Consent();
  // Sets the profile's story progress, with every lesson on the way had, and starts again at the
  // start-up screen. With every feature on (AMBREL_BENCH_FEATURES), the profile also has a running
  // collection event and small event, an active trophy, a fed pet, the hourly coins with a jar, the
  // challenges and boosters in stock: the house shows every button.
  std::string Restart(int levelsCompleted);
  // Whether the run plays with every feature on.
  static bool EveryFeature();
  // With every feature on, the pilot is taken to the level's window and the boosters in stock are
  // chosen there, so that they are on the table; then it goes on to the table.
  void ChooseBoosters(Pilot& pilot);
  // From the start-up screen to the house, with nothing open over its play button.
  bool EnterHouse();
  // Whatever the house shows by itself over its play button (a story's lines, a day's box) is passed.
  void ClearHouse();
  // From the house through the level entry to a table that is ready.
  bool EnterLevelFromHouse();
  // From the start-up screen through the house and the level entry to a table that is ready.
  bool EnterLevel() { return EnterHouse() && EnterLevelFromHouse(); }
  // A table is there and in play.
  static bool TableReady();
  // The table has gone or come to its end: a trophy's, a pet's or a booster's turn leaves it in play.
  static bool TableEnded();
  // The bot plays the table on to its end and the rewards are taken, back to the house.
  bool WinAndReturn(double seconds);
  static int CardsOnTable();

  // Draws the frame as a window would and waits for the GL to finish it.
  double DrawFrame();

  int width, height;
  std::string dataDir;
  std::unique_ptr<Harness> game;
  std::vector<std::string> scenes;
  // The frame that builds a scene and the next, which starts it, together.
  std::map<std::string, double> sceneLoads;
  int frames = 0;
  double frameMs = 0;  // all frames
  bool drawing = false;
  // Told each frame's milliseconds, after the bookkeeping above.
  std::function<void(double ms)> onFrame;
  std::string loading;  // the scene built in the frame before
  double loadMs = 0;
};

// The same quads as the engine's frame, drawn by the plainest GL loop: one upload, one draw a texture
// change, no sorting, masks or text styles.
class BareLoop {
 public:
  BareLoop();
  ~BareLoop();
  BareLoop(const BareLoop&) = delete;
  BareLoop& operator=(const BareLoop&) = delete;
  double Draw(const DrawList& list, const float* viewProjection, int width, int height);
  int calls = 0;

 private:
  unsigned program = 0, vao = 0, vbo = 0, ibo = 0;
  int viewProjection = -1;
};

#define REQUIRE(condition, what) \
  if (!(condition)) {            \
    state.SkipWithError(what);   \
    return;                      \
  }

}  // namespace ambrel
