/*
 * Builds the engine's parts, steps them in a fixed order each frame and tears them down. Engines
 * stack through `previous`: a new one becomes current and its destructor puts the earlier one
 * back, so nested engines must end in reverse order of their making.
 */
#include "engine/engine.h"

#include "engine/lifecycle.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ambrel {

namespace {

// The one engine that runs; a plain pointer so that a test can make and end engines in turn.
Engine* current = nullptr;

// Keeps a std::exception from one stage from skipping the rest of the frame.
template <class F>
void Guarded(const char* where, F&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    ReportEngineError(e, where);
  }
}

}  // namespace

std::string DefaultContentRoot() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "content";
  // /opt/game/bin/app gives /opt/game/content.
  return (exe.parent_path().parent_path() / "content").string();
}

Engine::Engine(EngineOptions opts) : options(std::move(opts)) {
  if (options.contentRoot.empty()) options.contentRoot = DefaultContentRoot();
  if (options.clock) {
    clock = options.clock;
  } else {
    ownClock = MakeSystemClock();
    clock = ownClock.get();
  }
  previous = current;
  // Set before the parts are built, so Current() already answers in their constructors.
  current = this;
  hooks = std::make_unique<Lifecycle>();
  routineList = std::make_unique<Routines>();
  tweenPool = std::make_unique<Tweens>();
  sceneList = std::make_unique<Scenes>();
}

Engine::~Engine() {
  // Hooks of the last objects still run, with every part of the engine in place.
  sceneList->UnloadAll();
  routineList->StopAll();
  tweenPool->Clear();
  sceneList.reset();
  routineList.reset();
  tweenPool.reset();
  hooks.reset();
  current = previous;
}

Engine& Engine::Current() {
  if (!current) throw EngineError("no engine runs");
  return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

// A negative scale becomes 0, so scaled time never runs backwards.
void Engine::SetTimeScale(float scale) { timeScale = std::max(scale, 0.0f); }

void Engine::Frame(double wallSeconds) {
  ++frame;
  // The cap applies before scaling: a 2 second pause counts as 0.1, which a time scale of 4 turns
  // into 0.4 scaled seconds.
  double step = options.headless ? kFixedStep : std::clamp(wallSeconds, 0.0, kMaxStep);
  unscaledDt = static_cast<float>(step);
  dt = unscaledDt * timeScale;
  scaledTime += static_cast<double>(dt);

  inputState.BeginFrame();
  Guarded("platform answers", [&] { answers.Raise(); });
  sceneList->Apply();
  hooks->RunStarts();
  if (pointer) Guarded("pointer dispatcher", [&] { pointer->Dispatch(inputState); });
  hooks->RunUpdates(dt);
  tweenPool->Update(scaledTime, frame);
  routineList->Resume(frame, scaledTime);
  hooks->RunLateUpdates(dt);
  hooks->RunDestruction(scaledTime);
  if (drawer) {
    Guarded("drawing", [&] { drawer->Draw(*this); });
    Guarded("debug buttons", [&] { drawer->DebugButtons(*this); });
  }
}

}  // namespace ambrel
