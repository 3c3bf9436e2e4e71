#include "engine/window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <string_view>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Mesa's software driver loses track of a few blocks of its own (three, about 1.5 KB) when it compiles a
// fragment shader that only multiplies a texel by a colour, as the picture program does: the same run with
// the distance-field branch in that shader reports none, and every GL object the batch makes is deleted
// in its destructor. The suppression names only the driver's library, so a leak of ours still fails.
// What the system's message bus keeps to the end of the process is not ours to free either.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\nleak:libdbus-1.so\n"; }
#endif
#endif

namespace ambrel {
namespace {

// The process's one window (see OpenKept), reachable to the end so that the leak checks count it as kept
// rather than lost.
Window* keptWindow = nullptr;

constexpr double kFrameSeconds = 1.0 / 60.0;

// SDL's video subsystem is shared by every window and input; counted so a test can open and close many.
int videoUsers = 0;

// With no display SDL falls back to a driver that shows nothing, and the game would run unseen until
// killed. Such a driver serves only a run that names it (the driver, the tests).
bool UnseenDriverNotAskedFor() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string_view name(driver);
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked) asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || std::string_view(asked).find(name) == std::string_view::npos;
}

}  // namespace

struct Window::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool paced = true;
  bool vsync = false;
  std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();

  ~State() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (--videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::OpenResult Window::Open(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return {nullptr, fmt::format("no display to open a window on ({})", SDL_GetError())};
  if (UnseenDriverNotAskedFor()) {
    if (videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return {nullptr, "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)"};
  }
  ++videoUsers;
  auto state = std::make_unique<State>();
  state->paced = options.paced;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  state->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
  if (!state->window) return {nullptr, fmt::format("could not open a window ({})", SDL_GetError())};
  state->context = SDL_GL_CreateContext(state->window);
  if (!state->context) return {nullptr, fmt::format("no OpenGL ES 3.0 on this machine ({})", SDL_GetError())};
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) return {nullptr, "no OpenGL ES 3.0 on this machine (the context gives no version)"};
  state->vsync = SDL_GL_SetSwapInterval(1) == 0;
  return {std::unique_ptr<Window>(new Window(std::move(state))), {}};
}

Window::Window(std::unique_ptr<State> s) : state(std::move(s)) {}
Window::KeptResult Window::OpenKept(const WindowOptions& options) {
  if (keptWindow) return {keptWindow, {}};
  OpenResult opened = Open(options);
  if (!opened.window) return {nullptr, opened.error};
  keptWindow = opened.window.release();
  return {keptWindow, {}};
}

Window::~Window() = default;

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(state->window, &w, &h);
  return {w, h};
}

bool Window::Offscreen() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "offscreen";
}

void Window::SetIcon(const Image& icon) {
  if (icon.Empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(state->window, surface);
  SDL_FreeSurface(surface);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(state->window, state->context); }

void* Window::NativeWindow() const { return state->window; }
void* Window::NativeContext() const { return state->context; }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(state->window, title.c_str()); }

void Window::Resize(int width, int height) { SDL_SetWindowSize(state->window, width, height); }

void Window::Present() {
  using namespace std::chrono;
  SDL_GL_SwapWindow(state->window);
  if (!state->paced) return;
  // A swap that waits for the display paces by itself; otherwise (no vertical sync, offscreen, a hidden
  // window) sleep to the next frame's time. Falling behind by more than a frame starts a fresh schedule.
  auto now = steady_clock::now();
  auto frame = duration_cast<steady_clock::duration>(duration<double>(kFrameSeconds));
  state->nextFrame += frame;
  if (state->nextFrame > now) {
    std::this_thread::sleep_until(state->nextFrame);
  } else if (now - state->nextFrame > frame) {
    state->nextFrame = now;
  }
}

}  // namespace ambrel
