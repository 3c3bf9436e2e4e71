// The game's one window with its OpenGL ES 3.0 context. With SDL_VIDEODRIVER=offscreen it draws with no
// display. Opening fails with one clear line (no display, no GL ES) that the caller prints; it never
// crashes. Present() shows the frame and keeps to 60 frames a second by sleeping, not spinning, when the
// driver gives no vertical sync.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/image.h"

namespace ambrel {

struct WindowOptions {
  std::string title = "Ambrel";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;
  // Keep to 60 frames a second. Off for runs that step time themselves (the driver, tests).
  bool paced = true;
};

class Window {
 public:
  struct OpenResult;
  struct KeptResult;
  static OpenResult Open(const WindowOptions& options);
  // The process's one window: opened by the first call, the same at every later one (whose options are
  // then ignored), and open to the end of the process. Closing a window unloads the GL driver, and what
  // the driver had allocated would then read as leaks of no known module.
  static KeptResult OpenKept(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Pixels that the frame is drawn into (not the same as the window's size on scaled displays).
  glm::ivec2 DrawableSize() const;
  bool Offscreen() const;
  void SetIcon(const Image& icon);
  void SetTitle(const std::string& title);
  // Asks for a new size, as --size does; a resizable window can also be resized by the player.
  void Resize(int width, int height);
  void Present();
  // Draws into this window from now on: the last opened one draws until then.
  void MakeCurrent();
  // The window's own handles, for the debug buttons' library: an SDL_Window* and its GL context.
  void* NativeWindow() const;
  void* NativeContext() const;

 private:
  struct State;
  explicit Window(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

struct Window::OpenResult {
  std::unique_ptr<Window> window;
  std::string error;
};

struct Window::KeptResult {
  Window* window = nullptr;
  std::string error;
};

}  // namespace ambrel
