// The engine: scenes, objects and their hooks, tweens, routines, input and time, run one frame at a
// time in a fixed order. There is one at a time, reached through Engine::Current(); a test may make
// and end several in turn.
#pragma once

#include "engine/clickable.h"
#include "engine/clock.h"
#include "engine/event.h"
#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/tween.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ambrel {

class Engine;
class Collider;
class Lifecycle;

// Drawing is done by a later layer; the frame calls it after destruction.
class Drawer {
 public:
  virtual ~Drawer() = default;
  virtual void Draw(Engine& engine) = 0;
  virtual void DebugButtons(Engine& engine) {}
  // Pictures of the last frame drawn that were left out while they are being decoded.
  virtual int PicturesPending() const { return 0; }
  // Every frame is drawn, as in a window.
  virtual bool DrawsEveryFrame() const { return false; }
};

// The shipped content beside the program: <folder of the program>/../content ("content" when the program
// cannot be found).
std::string DefaultContentRoot();

struct EngineOptions {
  // Where scenes/ and templates/ are; empty means DefaultContentRoot().
  std::string contentRoot;
  // Without a window every frame is exactly kFixedStep long.
  bool headless = true;
  // The game's wall clock, apart from the scaled frame time; null means the system clock.
  const Clock* clock = nullptr;
};

class Engine {
 public:
  static constexpr double kFixedStep = 1.0 / 60;
  // A longer pause (a hitch, the app in the background) counts as this much.
  static constexpr double kMaxStep = 0.1;

  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that runs now; an EngineError when there is none.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // Runs one frame: input and platform answers; scene loads and unloads; start hooks; per-frame hooks
  // (the pointer dispatcher first); tweens; routines; after-frame hooks; destruction; drawing; debug
  // buttons. `wallSeconds` is the time since the last frame, ignored without a window.
  void Frame(double wallSeconds = kFixedStep);

  Scenes& scenes() { return *sceneList; }
  Tweens& tweens() { return *tweenPool; }
  Routines& routines() { return *routineList; }
  Input& input() { return inputState; }
  Lifecycle& lifecycle() { return *hooks; }
  // Every enabled collider on an active object, for the point test.
  std::vector<Collider*>& LiveColliders() { return colliders; }

  // Frames begun so far; the first frame is 1.
  uint64_t FrameCount() const { return frame; }
  // This frame's step, scaled and unscaled.
  float DeltaTime() const { return dt; }
  float UnscaledDeltaTime() const { return unscaledDt; }
  // Scaled seconds since the engine began, as of this frame.
  double Time() const { return scaledTime; }
  // 1 is normal, 0 stops the scaled time, 4 runs it fast.
  void SetTimeScale(float scale);
  float TimeScale() const { return timeScale; }
  // The game's wall clock: not scaled, not capped.
  double UnixNow() const { return clock->UnixNow(); }
  bool Headless() const { return options.headless; }

  // The drawable size of the screen in pixels, as the drawing last fitted the camera to it.
  glm::ivec2 ScreenSize() const { return screenSize; }
  void SetScreenSize(glm::ivec2 pixels) { screenSize = pixels; }

  void SetDrawer(Drawer* drawer) { this->drawer = drawer; }
  // Pictures that the screen shows and that are still being decoded: none without drawing.
  int PicturesPending() const { return drawer ? drawer->PicturesPending() : 0; }
  bool DrawsEveryFrame() const { return drawer && drawer->DrawsEveryFrame(); }
  void SetPointerDispatcher(PointerDispatcher* dispatcher) { pointer = dispatcher; }
  PointerDispatcher* Pointer() const { return pointer; }
  // Raised first in every frame, after input: platform stand-ins and HTTP deliver their answers here.
  Event<>& Answers() { return answers; }

  const std::string& ContentRoot() const { return options.contentRoot; }
  void SetContentRoot(std::string root) { options.contentRoot = std::move(root); }

 private:
  EngineOptions options;
  std::unique_ptr<Clock> ownClock;
  const Clock* clock = nullptr;
  Input inputState;
  std::unique_ptr<Lifecycle> hooks;
  std::unique_ptr<Routines> routineList;
  std::unique_ptr<Tweens> tweenPool;
  std::unique_ptr<Scenes> sceneList;
  Event<> answers;
  Drawer* drawer = nullptr;
  std::vector<Collider*> colliders;
  PointerDispatcher* pointer = nullptr;
  Engine* previous = nullptr;
  glm::ivec2 screenSize{1920, 1080};
  uint64_t frame = 0;
  float dt = 0;
  float unscaledDt = 0;
  float timeScale = 1;
  double scaledTime = 0;
};

}  // namespace ambrel
