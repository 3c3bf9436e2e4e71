#include "game/application.h"

#include "app/asset_bundle_loader.h"
#include "app/game_controller.h"
#include "app/scene_controller.h"
#include "app/shell_environment.h"
#include "engine/audio.h"
#include "engine/curl_http.h"
#include "engine/font.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/version.h"
#include "engine/window.h"
#include "platform/stand_in/game_server.h"
#include "state/init_options.h"
#include "state/state_services.h"

#include <SDL.h>

#include <filesystem>

namespace ambrel {
namespace {

// The address under which the stand-in inside the process answers; it opens no socket.
constexpr const char* kStandInAddress = "http://stand-in.local";
// The stand-in keeps its players apart from the player's own files.
constexpr const char* kStandInFolder = "/stand_in_server";

std::string ContentRootOf(const ApplicationOptions& options) {
  if (!options.contentRoot.empty()) return options.contentRoot;
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("content") : (exe.parent_path().parent_path() / "content").string();
}

}  // namespace

// What the shell's components reach through ShellEnvironment, installed for as long as it lives.
struct Application::Shell {
  ShellEnvironment environment;
  ShellEnvironment::Scope installed{environment};
};

Application::Application(ApplicationOptions o) : options(std::move(o)) {}

Application::~Application() {
  polling.Reset();
  // The screens go first, while the profile and rules that they use are still there.
  game.reset();
  drawing.reset();
  bundles.reset();
  shell.reset();
  sound.reset();
  fontData.reset();
  state.reset();
}

Application::StartResult Application::Start(ApplicationOptions options, Window* window) {
  std::unique_ptr<Application> app(new Application(std::move(options)));
  std::string error = app->Begin(window);
  if (!error.empty()) return {nullptr, error};
  return {std::move(app), ""};
}

std::string Application::Begin(Window* window) {
  options.contentRoot = ContentRootOf(options);
  if (!options.clock) {
    ownClock = MakeSystemClock();
    options.clock = ownClock.get();
  }
  if (!options.zone) {
    ownZone = MakeSystemTimeZone();
    options.zone = ownZone.get();
  }
  if (!options.random) {
    uint64_t seed = options.seed ? options.seed : static_cast<uint64_t>(options.clock->UnixNow() * 1000);
    ownRandom = MakeRandom(seed);
    options.random = ownRandom.get();
  }

  BuildSettings build;
  if (options.server) {
    network = MakeCurlHttp();
    build.serverBaseUrl = *options.server;
  } else {
    auto server = std::make_unique<InProcessServer>(kStandInAddress, options.dataDir + kStandInFolder);
    standIn = server.get();
    network = std::move(server);
    build.serverBaseUrl = kStandInAddress;
  }
  if (options.cdn) build.contentBaseUrl = *options.cdn;

  StateOptions stateOptions;
  stateOptions.clock = options.clock;
  stateOptions.zone = options.zone;
  stateOptions.random = options.random;
  stateOptions.dataFolder = options.dataDir;
  stateOptions.contentFolder = options.contentRoot;
  stateOptions.build = build;
  state = std::make_unique<StateServices>(std::move(stateOptions));
  if (!state->Started()) return "the saved game could not be read; nothing was changed (see the log)";

  EngineOptions engineOptions;
  engineOptions.contentRoot = options.contentRoot;
  engineOptions.headless = options.headless;
  engineOptions.clock = options.clock;
  game = std::make_unique<Engine>(engineOptions);
  polling = game->Answers().Subscribe([this] { network->Poll(); });

  sound = std::make_unique<Audio>(options.headless ? Audio::Output::Silent : Audio::Output::Device);
  shell = std::make_unique<Shell>();
  shell->environment.http = network.get();
  shell->environment.audio = sound.get();
  shell->environment.contentFolder = options.contentRoot;
  shell->environment.dataFolder = options.dataDir;
  shell->environment.version = kVersionText;
  bundles = std::make_unique<AssetBundleLoader>(*game);
  ConnectSceneSwitching();

  if (window) {
    auto font = Font::FromFolder(options.contentRoot);
    if (!font.font) Log::Error("Application: no font: {}", font.error);
    fontData = std::move(font.font);
    auto made = Renderer::Create(*window, bundles.get(), fontData.get());
    if (!made.renderer) return "cannot draw: " + made.error;
    drawing = std::move(made.renderer);
    drawing->SetDrawEveryFrame(!options.headless);
    game->SetDrawer(drawing.get());
  }
  game->scenes().Load(options.firstScene);
  return "";
}

void Application::Frame(double wallSeconds) {
  game->Frame(wallSeconds);
  sound->Update(game->UnscaledDeltaTime());
}

void Application::Focus(bool gained) {
  if (auto* root = GameController::Instance()) root->ApplicationFocus(gained);
}

// The rules ask for screens through these; the switcher lives in the root scene.
void Application::ConnectSceneSwitching() {
  GameHooks& hooks = HandOver::Instance().hooks;
  hooks.tryChangeScene = [](const std::vector<std::string>& scenes) {
    SceneController* switcher = SceneController::Instance();
    return switcher && switcher->TryChangeScene(scenes);
  };
  hooks.isSceneLoaded = [this](const std::string& scene) { return game->scenes().Find(scene) != nullptr; };
  hooks.loadAdditiveScene = [this](const std::string& scene) { game->scenes().Load(scene, LoadMode::Additive); };
  // The window's loop ends on the same event as the system's close.
  hooks.quitApplication = [] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
}

}  // namespace ambrel
