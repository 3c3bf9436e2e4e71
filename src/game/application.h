// The whole game for one run: makes the long-lived objects in a stated order (the clock and other
// things handed in, HTTP, the profile and rules, the engine, drawing) and ends them in reverse, so that
// a test or a tool can start and quit the game several times in one process. The window, when there
// is one, belongs to the caller; without one the same game runs on a fixed step.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/http.h"

namespace ambrel {

class HouseSteps;
class Window;
class Font;
class Renderer;
class StateServices;
class InProcessServer;
class PlayerSync;
class UserIdentity;
class FacebookController;
class StandInGamesService;
class StandInSocialLogin;
class StandInStore;
class Purchaser;
class Downloader;
class SpecialOffers;
class VersionCheck;
class GameAccounts;
class Analytics;
class Audio;
class AssetBundleLoader;
class StandInAndroidBridge;
class StandInAdNetwork;
class StandInNotifications;
class AdsController;
class NotificationsManager;
class DiagnosticTools;

struct ApplicationOptions {
  std::string dataDir;      // the player's saves; must exist
  std::string contentRoot;  // empty: DefaultContentRoot()
  // Handed in by tests and the driver; the system's own when null.
  const Clock* clock = nullptr;
  const TimeZone* zone = nullptr;
  Random* random = nullptr;
  uint64_t seed = 0;  // for the random source made here when none is handed in; 0 takes the time
  // The game server: an address, or the stand-in inside the process when none.
  std::optional<std::string> server;
  // The stand-in inside the process keeps every request and analytics record it took, for trials to read.
  bool keepServerRecords = false;
  std::optional<std::string> cdn;
  // Without a window every frame is 1/60 s and nothing is drawn unless a picture is asked for.
  bool headless = true;
  // The device's locale ("pl_PL.UTF-8"); the texts are in its language when the game has it. Empty: English.
  std::string locale;
  // The first scene; the root of every run.
  std::string firstScene = "bootstrap";
  // The level editor opens beside the root, and no start-up screen runs.
  bool editor = false;
  // The content's sources, where the editor also stores its layouts; empty: only the content folder.
  std::string sourceContentRoot;
  // The watchdog of the user-interface thread runs in a game with a window; without one only when asked.
  bool watchdog = false;
};

class Application {
 public:
  struct StartResult;
  // `window` may be null; with one, the game draws into it every frame.
  static StartResult Start(ApplicationOptions options, Window* window);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // One frame of the game; `wallSeconds` is the time since the last one (ignored without a window).
  void Frame(double wallSeconds = Engine::kFixedStep);
  // The window gained or lost the player's attention.
  void Focus(bool gained);

  Engine& engine() { return *game; }
  Http& http() { return *network; }
  // Null when the game talks to a real server.
  InProcessServer* StandInServer() { return standIn; }
  PlayerSync& sync() { return *playerSync; }
  StandInGamesService& gamesService() { return *games; }
  StandInSocialLogin& socialLogin() { return *social; }
  StandInStore& store() { return *testStore; }
  StandInAdNetwork& adNetwork() { return *testAds; }
  StandInNotifications& notificationService() { return *testNotifications; }
  StandInAndroidBridge& device() { return *bridge; }
  // Null while the watchdog is off.
  DiagnosticTools* watchdog() { return diagnostics.get(); }
  // Null until a window or an off-screen surface is given.
  Renderer* renderer() { return drawing.get(); }
  const ApplicationOptions& Options() const { return options; }

 private:
  explicit Application(ApplicationOptions options);
  std::string Begin(Window* window);
  void ConnectSceneSwitching();

  ApplicationOptions options;
  std::unique_ptr<Clock> ownClock;
  std::unique_ptr<TimeZone> ownZone;
  std::unique_ptr<Random> ownRandom;
  // The house's start-up steps and main-loop checks, filled once for the run.
  std::unique_ptr<HouseSteps> houseSteps;
  std::unique_ptr<Http> network;
  InProcessServer* standIn = nullptr;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<StateServices> state;
  std::unique_ptr<StandInGamesService> games;
  std::unique_ptr<StandInSocialLogin> social;
  std::unique_ptr<PlayerSync> playerSync;
  std::unique_ptr<UserIdentity> identity;
  std::unique_ptr<FacebookController> facebook;
  std::unique_ptr<StandInStore> testStore;
  std::unique_ptr<Purchaser> purchaser;
  std::unique_ptr<Downloader> downloader;
  std::unique_ptr<SpecialOffers> offers;
  std::unique_ptr<VersionCheck> versionCheck;
  std::unique_ptr<GameAccounts> accounts;
  std::unique_ptr<StandInAndroidBridge> bridge;
  std::unique_ptr<StandInAdNetwork> testAds;
  std::unique_ptr<Random> adsRandom;
  std::unique_ptr<StandInNotifications> testNotifications;
  std::unique_ptr<AdsController> ads;
  std::unique_ptr<NotificationsManager> notifications;
  std::unique_ptr<DiagnosticTools> diagnostics;
  std::unique_ptr<Font> fontData;
  std::unique_ptr<Renderer> drawing;
  std::unique_ptr<Engine> game;
  std::unique_ptr<Audio> sound;
  struct Shell;
  std::unique_ptr<Shell> shell;
  struct Saving;
  std::unique_ptr<Saving> saving;
  std::unique_ptr<AssetBundleLoader> bundles;
  Subscription polling;
  Subscription services;
  Subscription saveFailures;
};

struct Application::StartResult {
  std::unique_ptr<Application> app;
  std::string error;  // one line for the player, when the game cannot start
};

}  // namespace ambrel
