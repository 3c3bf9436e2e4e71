/*
 * Runs the game on a hidden window and a hand-driven clock. Each command comes down to setting
 * input and then calling Step, which moves the clock and draws one frame, so game time stands
 * still between commands. Objects are found by walking the active part of the scenes and matching
 * the end of their path. Positions are passed around in world units and turned into screen points
 * just before they enter the input, so taps pass through the same hit testing as a player's.
 */
#include "harness.h"

#include <cmath>
#include <cstdlib>

#include "app/autoplay.h"
#include "app/camera_aspect.h"
#include "app/input_controller.h"
#include "app/ui_font.h"
#include "devtools/level_autoplay.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "engine/window.h"
#include "game/application.h"
#include "platform/stand_in/ads.h"
#include "services/diagnostic_tools.h"

namespace ambrel {
namespace {

// How long, in real time, a frame waits for the answers of a real server before going on.
constexpr double kServerWaitSeconds = 10;
constexpr double kHangWithoutWatchdogSeconds = 10;

// Matches whole path segments: "Play" fits "Menu/Play" and "Play", but not "Menu/BigPlay", where
// the character before the match is no slash. An empty tail matches nothing.
bool PathEndsWith(const std::string& path, std::string_view tail) {
  if (tail.empty() || path.size() < tail.size()) return false;
  if (path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return false;
  return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

// An inactive object ends the descent, so its whole subtree is skipped. Parents are visited before
// their children.
template <class Visit>
void EachActive(const Object& object, Visit& visit) {
  if (!object.ActiveInHierarchy()) return;
  visit(object);
  for (int i = 0; i < object.ChildCount(); ++i) EachActive(object.Child(i), visit);
}

// The order is fixed by scene, root and child index, and it decides which object counts as first
// when several paths match.
template <class Visit>
void EachActiveObject(Engine& engine, Visit visit) {
  auto& scenes = engine.scenes();
  for (int s = 0; s < scenes.Count(); ++s) {
    Scene& scene = scenes.At(s);
    for (int r = 0; r < scene.RootCount(); ++r) EachActive(scene.Root(r), visit);
  }
}

// Rounds to the nearest frame, so that 0.1 s is 6 frames even if the division lands just below 6.
// Less than half a frame gives 0, and a negative time gives 0 too.
int Frames(double seconds) { return std::max(0, static_cast<int>(std::lround(seconds / Harness::kStep))); }

}  // namespace

// `options` here is the member, already filled because it is declared before `deviceClock`; `o`
// has been moved from by then.
Harness::Harness(HarnessOptions o) : options(std::move(o)), deviceClock(options.now) {}

// The game holds plain pointers to the clock, zone and random source, so it has to go before they
// do.
Harness::~Harness() { game.reset(); }

Harness::StartResult Harness::Start(HarnessOptions options) {
  // Drawing needs a GL context but never a display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The 0 keeps a value already set in the environment, so a caller can choose another driver.
  // These must be set before the window opens, which is when SDL reads them.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // No one here reads the window's quit event, into which the video layer would turn an interrupt or a
  // termination: the signal keeps its own meaning, and a trial stops when it is told to.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<Harness> h(new Harness(std::move(options)));
  h->zone = MakeFixedTimeZone(0);
  h->random = MakeRandom(h->options.seed);

  // One off-screen surface serves every harness of the process.
  WindowOptions windowOptions;
  windowOptions.width = h->options.width;
  windowOptions.height = h->options.height;
  windowOptions.hidden = true;
  windowOptions.paced = false;
  auto surface = Window::OpenKept(windowOptions);
  if (!surface.window) return {nullptr, surface.error};
  // The kept window may still have the size an earlier harness gave it.
  surface.window->Resize(h->options.width, h->options.height);

  ApplicationOptions app;
  app.dataDir = h->options.dataDir;
  app.contentRoot = h->options.contentRoot;
  // These pointers stay good when the result is moved out, because the Harness itself lives on the
  // heap and only its unique_ptr moves.
  app.clock = &h->deviceClock;
  app.zone = h->zone.get();
  app.random = h->random.get();
  app.server = h->options.server;
  app.headless = true;
  app.watchdog = h->options.watchdog;
  app.keepServerRecords = h->options.keepServerRecords;
  app.editor = h->options.editor;
  app.locale = h->options.locale;
  auto started = Application::Start(app, surface.window);
  if (!started.app) return {nullptr, started.error};
  h->game = std::move(started.app);
  // Paused from the start, so that the time until the first command does not count as a hang.
  h->SetWatchdogPaused(true);
  // Nothing releases a hanging ad without a watchdog to end the game: it gives up as closed early.
  if (!h->options.watchdog) h->game->adNetwork().hangLimitSeconds = kHangWithoutWatchdogSeconds;
  return {std::move(h), ""};
}

// The clock moves before the frame, so the frame sees the new time, and the bot is attached before
// it too, so it can act on a fresh table at once. `began` is taken ahead of the server wait, so a
// tool timing frames has that wait included.
void Harness::Step() {
  auto began = std::chrono::steady_clock::now();
  if (options.server) game->http().WaitForAnswers(kServerWaitSeconds);
  deviceClock.Advance(kStep);
  if (botOn) LevelAutoplay::AttachToLoadedTable();
  game->Frame(kStep);
  if (afterFrame) afterFrame(began);
}

void Harness::SetWatchdogPaused(bool paused) {
  if (DiagnosticTools* watchdog = game->watchdog()) watchdog->SetPaused(paused);
}

void Harness::SetBot(bool on) {
  botOn = on;
  // ToggleAutoplay flips the state, so it is called just when the state differs. The assignment
  // below settles the flag even with no input controller.
  if (on != Autoplay::isActive)
    if (InputController* input = InputController::Instance()) input->ToggleAutoplay();
  Autoplay::isActive = on;
}

void Harness::Wait(double seconds) {
  for (int i = Frames(seconds); i > 0; --i) Step();
}

Object* Harness::FindActive(std::string_view path) const {
  Object* found = nullptr;
  EachActiveObject(game->engine(), [&](const Object& o) {
    // The walk cannot be stopped early, so later matches are ignored by hand.
    if (!found && PathEndsWith(o.Path(), path)) found = const_cast<Object*>(&o);
  });
  return found;
}

glm::vec2 Harness::CentreOf(const Object& object) {
  // The offset is in the object's own space, so it goes through the full transform and follows its
  // scale and rotation.
  if (auto* collider = object.Get<Collider>())
    return glm::vec2(object.transform().LocalToWorld(glm::vec3(collider->offset, 0)));
  return glm::vec2(object.transform().WorldPosition());
}

bool Harness::WaitFor(const std::function<bool()>& condition, double seconds) {
  // The condition is tested before the first frame and again after the last: 0.05 s means up to 3
  // frames and 4 tests, and 0 s means one test with no frame.
  for (int i = Frames(seconds);; --i) {
    if (condition()) return true;
    if (i <= 0) return false;
    Step();
  }
}

bool Harness::Until(std::string_view path, double seconds) {
  for (int i = Frames(seconds);; --i) {
    PointerDispatcher* pointer = game->engine().Pointer();
    // The receiver must be the object itself: one that is covered, or whose child takes the tap,
    // keeps this waiting. Both pointers are fetched anew each round, since a frame may replace
    // them.
    if (Object* target = FindActive(path); target && pointer && pointer->ReceiverAt(CentreOf(*target)) == target)
      return true;
    if (i <= 0) return false;
    Step();
  }
}

void Harness::PointerAt(glm::vec2 world) {
  glm::vec2 screen = world;
  if (Renderer* renderer = game->renderer()) screen = renderer->CurrentCamera().WorldToScreen(world);
  game->engine().input().PointerMove(screen);
}

std::string Harness::Tap(std::string_view path) {
  Object* target = FindActive(path);
  if (!target) return "no active object " + std::string(path);
  // Success means the object was found and its centre tapped; something lying over it may have
  // taken the tap. Until can be used first to rule that out.
  TapAt(CentreOf(*target));
  return "";
}

void Harness::TapAt(glm::vec2 world, MouseButton button) {
  Input& input = game->engine().input();
  PointerAt(world);
  input.PointerPress(button);
  // Press and release each get a frame of their own, so the game sees the button held before it
  // goes up.
  Step();
  input.PointerRelease(button);
  Step();
}

void Harness::Drag(glm::vec2 from, glm::vec2 to, double seconds) {
  Input& input = game->engine().input();
  PointerAt(from);
  input.PointerPress();
  Step();
  // At least one moving frame, even for 0 s, so the pointer reaches `to` before the release. For
  // 0.05 s it moves in thirds over 3 frames, with one more frame for the press and one for the
  // release.
  int frames = std::max(1, Frames(seconds));
  for (int i = 1; i <= frames; ++i) {
    PointerAt(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    Step();
  }
  input.PointerRelease();
  Step();
}

std::string Harness::Key(std::string_view name) {
  // The type needs its namespace here because the method Key hides it.
  std::vector<ambrel::Key> held;
  std::string_view rest = name;
  // Each prefix is tried once, shift first: "shift+ctrl+NAME" holds both, while "ctrl+shift+NAME"
  // leaves "shift+NAME" to be looked up as a key.
  for (auto [prefix, modifier] : {std::pair{"shift+", ambrel::Key::LeftShift}, {"ctrl+", ambrel::Key::LeftCtrl}})
    if (rest.starts_with(prefix)) {
      held.push_back(modifier);
      rest.remove_prefix(std::string_view(prefix).size());
    }
  std::optional<ambrel::Key> key = KeyByName(rest);
  // Checked before anything is pressed, so an unknown name leaves no modifier held down.
  if (!key) return "unknown key " + std::string(name);
  Input& input = game->engine().input();
  for (ambrel::Key k : held) input.KeyPress(k);
  input.KeyPress(*key);
  Step();
  input.KeyRelease(*key);
  for (ambrel::Key k : held) input.KeyRelease(k);
  Step();
  return "";
}

void Harness::Wheel(float steps) {
  game->engine().input().Wheel(steps);
  Step();
}

void Harness::Type(std::string_view text) {
  game->engine().input().TypeText(text);
  Step();
}

std::vector<std::string> Harness::Scenes() const { return game->engine().scenes().Names(); }

std::vector<ScreenText> Harness::Texts() const {
  std::vector<ScreenText> texts;
  Renderer* renderer = game->renderer();
  const FontData* font = UiFont::Get();
  // Window pixels per world unit: 1080 pixels over a visible height of 10 units make 108, so a
  // size of 0.5 at scale 2 reads as 108 px. Without a renderer this is 0, and so is each px.
  float pixelsPerUnit =
      renderer ? static_cast<float>(renderer->Surface().DrawableSize().y) / CameraAspect::VisibleSceneHeightNow() : 0;
  EachActiveObject(game->engine(), [&](const Object& o) {
    auto* text = o.Get<TextRenderer>();
    if (!text || !text->Enabled() || text->color.a <= 0 || text->text.empty()) return;
    float size = font ? text->Layout(*font).size : text->size;
    float px = size * std::abs(o.transform().LossyScale().y) * pixelsPerUnit;
    texts.push_back({o.Path(), PlainText(text->text), glm::vec2(o.transform().WorldPosition()), px});
  });
  return texts;
}

std::vector<ScreenButton> Harness::Buttons() const {
  std::vector<ScreenButton> buttons;
  PointerDispatcher* pointer = game->engine().Pointer();
  if (!pointer) return buttons;
  for (Object* object : pointer->Pressables()) {
    glm::vec2 at = CentreOf(*object);
    // Drops a pressable whose centre is covered, since a tap there would go elsewhere.
    if (pointer->ReceiverAt(at) == object) buttons.push_back({object->Path(), at});
  }
  return buttons;
}

std::vector<ScreenDebugButton> Harness::DebugButtons() const {
  std::vector<ScreenDebugButton> buttons;
  if (Renderer* renderer = game->renderer())
    for (const DebugPanel::Shown& b : renderer->DebugButtonsShown().ShownButtons())
      buttons.push_back({b.label, renderer->CurrentCamera().ScreenToWorld(b.screen)});
  return buttons;
}

std::string Harness::PressDebugButton(std::string_view label) {
  for (const ScreenDebugButton& b : DebugButtons())
    if (b.label == label) {
      TapAt(b.at);
      return "";
    }
  return "no debug button " + std::string(label);
}

std::string Harness::Shot(const std::string& file) {
  Renderer* renderer = game->renderer();
  if (!renderer) return "nothing draws in this run";
  return renderer->ShotToFile(game->engine(), file);
}

void Harness::Resize(int width, int height) {
  if (Renderer* renderer = game->renderer()) renderer->Surface().Resize(width, height);
}

}  // namespace ambrel
