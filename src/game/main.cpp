// The game's entry point: reads the command line, prepares the data folder, opens the window and runs
// the game until the window is closed.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sdl_input.h"
#include "engine/window.h"
#include "game/application.h"
#include "game/launch_options.h"
#include "game/window_icon.h"
#include "state/init_options.h"

namespace {

constexpr double kSlowFrameMs = 50;

// Feeds the window's events to the game, whose debug buttons read them too; false once the player closed
// the window.
bool Pump(ambrel::Application& app, ambrel::Window& window) {
  glm::vec2 pixels = window.DrawableSize();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.Focus(true);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app.Focus(false);
    ambrel::FeedSdlEvent(app.engine().input(), event, pixels);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ambrel::Log::SetCapturing(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parse = ambrel::ParseLaunchOptions(args, "ambrel");
  if (!parse.options) {
    std::fputs(parse.message.c_str(), parse.exitCode == 0 ? stdout : stderr);
    if (parse.exitCode != 0) std::fputc('\n', stderr);
    return parse.exitCode;
  }
  const ambrel::LaunchOptions& launch = *parse.options;
  if (auto error = ambrel::PrepareDataDir(launch.dataDir); !error.empty()) {
    std::fprintf(stderr, "ambrel: %s\n", error.c_str());
    return 1;
  }

  ambrel::WindowOptions windowOptions;
  windowOptions.width = launch.width;
  windowOptions.height = launch.height;
  windowOptions.fullscreen = launch.fullscreen;
  auto opened = ambrel::Window::OpenKept(windowOptions);
  if (!opened.window) {
    std::fprintf(stderr, "ambrel: %s\n", opened.error.c_str());
    return 1;
  }

  ambrel::ApplicationOptions options;
  options.dataDir = launch.dataDir;
  options.server = launch.server;
  options.cdn = launch.cdn;
  options.headless = false;
  options.locale = ambrel::DeviceLocale();
  options.editor = launch.editor;
#ifdef AMBREL_SOURCE_CONTENT
  // A build run from its sources stores the editor's layouts with them too.
  if (std::filesystem::is_directory(AMBREL_SOURCE_CONTENT)) options.sourceContentRoot = AMBREL_SOURCE_CONTENT;
#endif
  auto started = ambrel::Application::Start(options, opened.window);
  if (started.app)
    if (auto icon = ambrel::LoadWindowIcon(started.app->Options().contentRoot)) opened.window->SetIcon(*icon);
  if (!started.app) {
    std::fprintf(stderr, "ambrel: %s\n", started.error.c_str());
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // The terms and the privacy policy open in the system's browser; what is not a web address (the
  // phone store's links, an address left unset) opens nothing on this system.
  ambrel::HandOver::Instance().hooks.openUrl = [](const std::string& url) {
    if (ambrel::IsWebAddress(url)) SDL_OpenURL(url.c_str());
  };
  bool quit = false;
  ambrel::HandOver::Instance().hooks.quitApplication = [&quit] { quit = true; };
  while (!quit && Pump(*started.app, *opened.window)) {
    auto now = Clock::now();
    started.app->Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    opened.window->Present();
    // A frame slow enough to be seen is told, with the screen it was on, so that a player's log shows it.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
    if (ms > kSlowFrameMs) {
      auto scenes = started.app->engine().scenes().Names();
      ambrel::Log::Info("Window: a frame took {:.0f} ms on {}", ms, scenes.empty() ? "" : scenes.back());
    }
  }
  started.app.reset();
  return 0;
}
