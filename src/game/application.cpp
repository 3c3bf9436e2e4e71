#include "game/application.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/asset_bundle_loader.h"
#include "app/game_controller.h"
#include "app/input_controller.h"
#include "app/objects_pool.h"
#include "app/scene_controller.h"
#include "app/shell_environment.h"
#include "app/ui_font.h"
#include "app/ui_sound.h"
#include "devtools/cheat_panel.h"
#include "devtools/editor_controller.h"
#include "engine/audio.h"
#include "engine/curl_http.h"
#include "engine/engine.h"
#include "engine/file_writer.h"
#include "engine/font.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/version.h"
#include "engine/window.h"
#include "features/feature_steps.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/house_steps.h"
#include "platform/stand_in/ads.h"
#include "platform/stand_in/android_bridge.h"
#include "platform/stand_in/game_server.h"
#include "platform/stand_in/notifications.h"
#include "platform/stand_in/sign_in.h"
#include "platform/stand_in/store.h"
#include "services/ads_controller.h"
#include "services/analytics.h"
#include "services/delete_account_button.h"
#include "services/diagnostic_tools.h"
#include "services/facebook_controller.h"
#include "services/game_accounts.h"
#include "services/notifications_manager.h"
#include "services/player_sync.h"
#include "services/purchaser.h"
#include "services/special_offers.h"
#include "services/test_ad_sheet.h"
#include "services/test_login_sheet.h"
#include "services/test_purchase_sheet.h"
#include "services/user_identity.h"
#include "services/version_check.h"
#include "state/authored_records.h"
#include "state/init_options.h"
#include "state/installed.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/state_services.h"
#include "state/strings.h"

#include <SDL.h>

namespace ambrel {
namespace {

[[maybe_unused]] constexpr int kLargeBlockBytes = 256 * 1024;

// The address under which the stand-in inside the process answers; it opens no socket.
constexpr const char* kStandInAddress = "http://stand-in.local";
// The stand-in keeps its players apart from the player's own files.
constexpr const char* kStandInFolder = "/stand_in_server";
constexpr uint64_t kAdsSeed = 0xad5;

// What the shell and the house keep in class statics for the whole run: the tutorial's whitelist and
// the scripted input with its pointer, the pool of copies, the widgets' sound, the house's state and
// section and its lock. A run starts and ends with them as a fresh process has them, so that a game
// started again in the same process never reads what the last one left.
void ResetRunStatics() {
  InputController::ResetProcessState();
  ObjectsPool::Clear();
  UiSound::SetPlayer(nullptr);
  HouseController::Reset();
  HomeLock::Reset();
  EditorController::ResetProcessState();
}

}  // namespace

// What the shell's components reach through ShellEnvironment, installed for as long as it lives.
struct Application::Shell {
  ShellEnvironment environment;
  ShellEnvironment::Scope installed{environment};
};

// The run's saves land on a thread of their own; the rules reach it through Helpers.
struct Application::Saving {
  FileWriter writer;
  Installed<FileWriter>::Scope installed{writer};
};

Application::Application(ApplicationOptions o) : options(std::move(o)) { ResetRunStatics(); }

Application::~Application() {
  // The watchdog's thread ends first, while the queue that it reports to is there.
  diagnostics.reset();
  // There is no later frame to try again in: what is due is written now.
  if (Player* player = Installed<Player>::Find()) player->SaveNow();
  if (analytics) analytics->SaveIfDue();
  polling.Reset();
  services.Reset();
  saveFailures.Reset();
  // The screens go first, while the profile and rules that they use are still there.
  game.reset();
  if (offers) HandOver::Instance().hooks.checkAndUpdateActiveOffers = nullptr;
  notifications.reset();
  ads.reset();
  adsRandom.reset();
  testNotifications.reset();
  testAds.reset();
  bridge.reset();
  accounts.reset();
  versionCheck.reset();
  offers.reset();
  downloader.reset();
  purchaser.reset();
  testStore.reset();
  facebook.reset();
  identity.reset();
  playerSync.reset();
  social.reset();
  games.reset();
  drawing.reset();
  bundles.reset();
  shell.reset();
  sound.reset();
  UiFont::Set(nullptr);
  fontData.reset();
  // Failures still reach the storage-full report while the rules are there.
  if (saving) saving->writer.Flush();
  state.reset();
  analytics.reset();
  saving.reset();
  ResetRunStatics();
}

Application::StartResult Application::Start(ApplicationOptions options, Window* window) {
#ifdef __GLIBC__
  // A picture's pixels are megabytes, decoded on one thread and let go on another. Left to itself the
  // allocator would raise its threshold to their size and keep what they used in its heaps for good;
  // fixed, every block that large comes from the system and goes back to it. Its raised threshold also
  // raised how much free memory its heap keeps at the top (a window's set-up frees such blocks before
  // this), which is set back with it.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  mallopt(M_TRIM_THRESHOLD, 2 * kLargeBlockBytes);
#endif
  std::unique_ptr<Application> app(new Application(std::move(options)));
  std::string error = app->Begin(window);
  if (!error.empty()) return {nullptr, error};
  return {std::move(app), ""};
}

std::string Application::Begin(Window* window) {
  if (options.contentRoot.empty()) options.contentRoot = DefaultContentRoot();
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
    server->Server().KeepRecords(options.keepServerRecords);
    standIn = server.get();
    network = std::move(server);
    build.serverBaseUrl = kStandInAddress;
  }
  if (options.cdn) build.contentBaseUrl = *options.cdn;
  // The ads come from our own network, which answers for its own unit.
  build.rewardedVideoId = StandInAdNetwork::kUnitId;

  saving = std::make_unique<Saving>();
  // Made before the profile, so that a new profile's "create" is queued.
  analytics = std::make_unique<Analytics>(*network, options.dataDir, build.serverBaseUrl, *options.clock);

  StateOptions stateOptions;
  stateOptions.clock = options.clock;
  stateOptions.zone = options.zone;
  stateOptions.random = options.random;
  stateOptions.dataFolder = options.dataDir;
  stateOptions.deviceLanguage = Strings::LanguageCodeOfLocale(options.locale);
  stateOptions.contentFolder = options.contentRoot;
  stateOptions.build = build;
  stateOptions.analytics = &analytics->Sink();
  state = std::make_unique<StateServices>(std::move(stateOptions));
  if (!state->Started()) return "the saved game could not be read; nothing was changed (see the log)";
  analytics->Start();

  bridge = std::make_unique<StandInAndroidBridge>();
  // The main thread may hang inside a frame: the saves land, and no destructor runs.
  bridge->beforeExit = [this] { saving->writer.WaitForSaves(); };
  if (!options.headless || options.watchdog) {
    diagnostics = std::make_unique<DiagnosticTools>(*analytics, *bridge);
    diagnostics->StartCatchAdmobActivityWhenPresent();
    diagnostics->StartANRCheckOnSeparateThread();
  }
  testAds = std::make_unique<StandInAdNetwork>(*bridge);
  testNotifications = std::make_unique<StandInNotifications>(options.dataDir, *options.clock);

  games = std::make_unique<StandInGamesService>();
  social = std::make_unique<StandInSocialLogin>();
  playerSync = std::make_unique<PlayerSync>(*network, build.serverBaseUrl);
  // The server deleted this player on another device: this one forgets it too.
  playerSync->onProfileDeleted = [] { DeleteAccountButton::DeleteAccountAutomatically(); };
  identity = std::make_unique<UserIdentity>(*games);

  auto products = ShopProducts::LoadAllProducts();
  testStore = std::make_unique<StandInStore>(options.dataDir);
  for (const ShopProduct& product : products)
    if (product.PaidWithRealCurrency())
      testStore->prices[product.iapStoreId] = StandInStore::PriceText(product.price, options.locale);
  purchaser = std::make_unique<Purchaser>(*testStore, std::move(products));
  downloader = std::make_unique<Downloader>(*network, build.serverBaseUrl);
  offers = std::make_unique<SpecialOffers>();
  versionCheck = std::make_unique<VersionCheck>(*network, build.serverBaseUrl);
  HandOver::Instance().hooks.checkAndUpdateActiveOffers = [] { SpecialOffers::CheckAndUpdateActiveOffers(); };

  EngineOptions engineOptions;
  engineOptions.contentRoot = options.contentRoot;
  engineOptions.headless = options.headless;
  engineOptions.clock = options.clock;
  game = std::make_unique<Engine>(engineOptions);
  polling = game->Answers().Subscribe([this] { network->Poll(); });
  saveFailures = game->Answers().Subscribe([this] { saving->writer.ReportFailures(); });
  facebook = std::make_unique<FacebookController>(*social, *network, build.serverBaseUrl,
                                                  [this](float scale) { game->SetTimeScale(scale); });
  // The ads space their loads with a source of their own, so that they never change what the game deals.
  adsRandom = MakeRandom(options.seed + kAdsSeed);
  ads = std::make_unique<AdsController>(*testAds, *bridge, *options.clock, *adsRandom);
  notifications = std::make_unique<NotificationsManager>(*testNotifications, *bridge);
  services = game->Answers().Subscribe([this] {
    if (state->Started() && Player::Instance().HasState()) analytics->KeepPlayerId(Player::State().Guid());
    games->Poll();
    testAds->Poll();
    testNotifications->Poll();
    ads->Update(game->DeltaTime());
    social->Poll();
    testStore->Poll();
    playerSync->Update(game->UnscaledDeltaTime());
    analytics->Update(game->UnscaledDeltaTime());
    accounts->Update();
  });
  accounts = std::make_unique<GameAccounts>(*playerSync, *identity, *facebook);
  testStore->showSheet = [this](const std::string& storeId, TestPurchaseSheet::Choose choose) {
    const StoreProduct* product = testStore->Product(storeId);
    TestPurchaseSheet::Open(storeId, product ? product->priceText : "", std::move(choose));
  };
  social->askName = [](std::function<void(std::string)> answer) { TestLoginSheet::Open(std::move(answer)); };
  testAds->showSheet = [](std::function<void(bool)> closed) { TestAdSheet::Open(std::move(closed)); };
  testNotifications->askPlayer = [](std::function<void(bool)> answer) {
    TestNotificationSheet::OpenPermissionRequest(std::move(answer));
  };
  bridge->openNotificationSettings = [this] {
    TestNotificationSheet::OpenSettings([this](bool allowed) {
      if (allowed) testNotifications->AllowInSettings();
    });
  };
  ads->Start();
  notifications->Start();
  identity->Start();

  sound = std::make_unique<Audio>(options.headless ? Audio::Output::Silent : Audio::Output::Device);
  shell = std::make_unique<Shell>();
  shell->environment.http = network.get();
  shell->environment.audio = sound.get();
  shell->environment.contentFolder = options.contentRoot;
  shell->environment.dataFolder = options.dataDir;
  shell->environment.sourceContentFolder = options.sourceContentRoot;
  shell->environment.version = kVersionText;
  shell->environment.accounts = accounts.get();
  bundles = std::make_unique<AssetBundleLoader>(*game);
  ConnectSceneSwitching();

  if (window) {
    auto font = Font::FromFolder(options.contentRoot);
    if (!font.font) Log::Error("Application: no font: {}", font.error);
    fontData = std::move(font.font);
    UiFont::Set(fontData ? &fontData->Data() : nullptr);
    auto made = Renderer::Create(*window, bundles.get(), fontData.get());
    if (!made.renderer) return "cannot draw: " + made.error;
    drawing = std::move(made.renderer);
    drawing->SetDrawEveryFrame(!options.headless);
    // The one debug GUI of the game: the developers' panel and the editor's selection rectangle. A tool
    // that draws its own buttons replaces it.
    drawing->SetDebugButtons(
        [](DebugPanel& panel) {
          CheatPanel::Draw(panel);
          EditorController::DrawSelectionRectangle();
        },
        [] { return CheatPanel::Shown() || EditorController::SelectionRectangleShown(); });
    game->SetDrawer(drawing.get());
  }
  houseSteps = std::make_unique<HouseSteps>();
  HouseController::RegisterSteps(*houseSteps);
  RegisterFeatureSteps(*houseSteps);
  // The files of the screens that a player goes round are parsed beside the first frames, so that no
  // later change to one of them waits for its files.
  game->scenes().templates().ParseAhead(game->ContentRoot(),
                                        {SceneName::House, SceneName::Rooms, SceneName::Level, SceneName::Shop});
  game->scenes().Load(options.firstScene);
  if (options.editor) game->scenes().Load(EditorController::kScene, LoadMode::Beside);
  return "";
}

void Application::Frame(double wallSeconds) {
  // The user-interface thread is this one: what was posted to it runs once a frame.
  bridge->RunUiTasks();
  game->Frame(wallSeconds);
  // Once a frame, however many events it raised.
  analytics->SaveIfDue();
  sound->Update(game->UnscaledDeltaTime());
}

void Application::Focus(bool gained) {
  if (auto* root = GameController::Instance()) root->ApplicationFocus(gained);
  // A game sent to the background may be ended without another word: what is due is written and lands now.
  if (gained) return;
  if (analytics) analytics->SaveIfDue();
  if (Player* player = Installed<Player>::Find())
    player->SaveNow();
  else if (saving)
    saving->writer.Flush();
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
}

}  // namespace ambrel
