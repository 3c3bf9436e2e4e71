// The whole game without a window, driven step by step: time passes only when asked, taps go through the
// real input path, and what is on screen can be listed or drawn into a picture. The driver reads its
// commands from standard input over this; the whole-game journeys use it straight.
#pragma once

#include <glm/vec2.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"

namespace ambrel {

class Application;
class Object;
class Window;

struct HarnessOptions {
  std::string dataDir;
  std::string contentRoot;  // empty: the build's content
  uint64_t seed = 1;
  double now = 1798502400;  // the device clock at the start, Unix seconds
  int width = 1920;
  int height = 1080;
  std::optional<std::string> server;
  // The in-process stand-in server keeps what it took, for trials to read; a player's game keeps nothing.
  bool keepServerRecords = true;
  // The watchdog of the user-interface thread, running only while a command lets frames pass.
  bool watchdog = false;
  // The level editor in place of the start-up screen.
  bool editor = false;
  // The device's locale as the system names it ("de_DE.UTF-8"); empty: English.
  std::string locale;
};

struct ScreenText {
  std::string path;
  std::string text;  // as it reads, without its tags
  glm::vec2 at{0};
  float px = 0;  // the type's size on the window, in pixels, after any shrinking to fit its box
};

struct ScreenButton {
  std::string path;
  glm::vec2 at{0};
};

struct ScreenDebugButton {
  std::string label;
  glm::vec2 at{0};
};

class Harness {
 public:
  static constexpr double kStep = 1.0 / 60;

  struct StartResult;
  static StartResult Start(HarnessOptions options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Application& app() { return *game; }
  ManualClock& clock() { return deviceClock; }

  // Lets frames of 1/60 s pass, the device clock moving with them.
  void Wait(double seconds);
  // Steps until the condition holds; false when it still does not after `seconds`.
  bool WaitFor(const std::function<bool()>& condition, double seconds);
  // Steps until a tap at the object's centre would reach it; false after `seconds`.
  bool Until(std::string_view path, double seconds);
  // Presses for a frame and releases, at the centre of the active object whose path ends with PATH.
  // An error text when there is no such object.
  std::string Tap(std::string_view path);
  void TapAt(glm::vec2 world, MouseButton button = MouseButton::Primary);
  void Drag(glm::vec2 from, glm::vec2 to, double seconds);
  // "back" is the back key; "shift+NAME" and "ctrl+NAME" hold the modifier around it. An error text for
  // an unknown key.
  std::string Key(std::string_view name);
  // The wheel turns by `steps` (positive away from the player) over one frame.
  void Wheel(float steps);
  void Type(std::string_view text);
  // The level bot plays every table that comes, through scripted taps with its cursor shown.
  void SetBot(bool on);
  // The device clock jumps on; no frame passes.
  void MoveClock(double seconds) { deviceClock.Advance(seconds); }
  // The watchdog, when there is one, counts only while a command runs.
  void SetWatchdogPaused(bool paused);
  // The window takes a new size, as a player turning or resizing it would; the next frame fits to it.
  void Resize(int width, int height);

  std::vector<std::string> Scenes() const;
  std::vector<ScreenText> Texts() const;
  std::vector<ScreenButton> Buttons() const;
  // The debug buttons laid out in the last frame, where they lie in the world.
  std::vector<ScreenDebugButton> DebugButtons() const;
  // Taps the first debug button of that label where it lies, as a mouse would; an error text when none
  // is shown.
  std::string PressDebugButton(std::string_view label);
  // Draws this frame into a PNG; an error text when it cannot.
  std::string Shot(const std::string& file);

  // Called after each frame with the moment it began, for a tool that times the frames.
  std::function<void(std::chrono::steady_clock::time_point)> afterFrame;

  // The active object whose path ends with PATH, or null.
  Object* FindActive(std::string_view path) const;
  // Where a tap on the object lands: its collider's centre, or its position.
  static glm::vec2 CentreOf(const Object& object);

 private:
  explicit Harness(HarnessOptions options);
  void Step();
  void PointerAt(glm::vec2 world);

  HarnessOptions options;
  bool botOn = false;
  ManualClock deviceClock;
  std::unique_ptr<TimeZone> zone;
  std::unique_ptr<Random> random;
  std::unique_ptr<Application> game;
};

struct Harness::StartResult {
  std::unique_ptr<Harness> harness;
  std::string error;
};

}  // namespace ambrel
