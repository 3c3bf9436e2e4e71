/*
 * Loads and shows rewarded video ads and tells the game how each one ended. The network's
 * callbacks mostly just set flags, and AdMobController::Update turns these into loads, events and
 * the caller's actions, so nothing reaches the player's side until Update runs. AdsController sits
 * in front: Start creates the network controller, Update retries initialization until it succeeds,
 * and IsAdReady both answers and asks for a new ad when there is none. The tracking setting
 * decides what is sent along with a load.
 */
#include "services/ads_controller.h"

#include <utility>

#include "engine/log.h"
#include "platform/android_bridge.h"
#include "services/analytics.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"

namespace ambrel {

// Chains actions instead of replacing them, the older one first. Empty ones are dropped here, so
// the joined function can call both without a check.
void AdNetworkController::Combine(std::function<void()>& into, std::function<void()> more) {
  if (!more) return;
  if (!into) {
    into = std::move(more);
    return;
  }
  into = [first = std::move(into), second = std::move(more)] {
    first();
    second();
  };
}

void AdNetworkController::InitAds(std::function<void()> success, FeaturesData::AdIds ids) {
  adIds = std::move(ids);
  Combine(onInitializationSuccess, std::move(success));
}

AdMobController::AdMobController(AdNetwork& network, const Clock& deviceClock, Random& random)
    : network(network), deviceClock(deviceClock), random(random), adLoadRequestDelayTime(deviceClock.UnixNow()) {}

// The network's callbacks hold their own copy of this flag and test it before touching the
// controller, since an answer may arrive after the controller is gone.
AdMobController::~AdMobController() { *alive = false; }

void AdMobController::InitAds(std::function<void()> success, FeaturesData::AdIds ids) {
  AdNetworkController::InitAds(std::move(success), std::move(ids));
  network.Initialize([this, alive = alive](std::vector<AdNetwork::Adapter> adapters) {
    if (*alive) HandleInitCompleteAction(adapters);
  });
}

void AdMobController::HandleInitCompleteAction(const std::vector<AdNetwork::Adapter>& adapters) {
  Log::Info("AdsController: AdMob successfully initialized");
  // Emptied before the call, so a repeated completion does not run the same action again.
  if (auto done = std::exchange(onInitializationSuccess, nullptr)) done();
  shouldCreateAndLoadAd = true;
  for (const AdNetwork::Adapter& a : adapters)
    Log::Info("AdsController: Adapter: {} | Status: {} | Desc: {}", a.name, a.state, a.description);
}

void AdMobController::Update() {
  if (isAdAvailabilityChangeCalled) {
    Log::Info("Ads. AdMob. OnAdAvailabilityChange");
    OnAdAvailabilityChange.Raise();
    isAdAvailabilityChangeCalled = false;
  }
  if (isAdSuccessEventCalled || isAdFailEventCalled) {
    // Actions and flags are all taken out before any action runs. An action that shows the next ad
    // can then register new ones without their being cleared or called for this ad.
    auto success = std::exchange(onAdSuccess, nullptr);
    auto failure = std::exchange(onAdFail, nullptr);
    bool succeeded = std::exchange(isAdSuccessEventCalled, false);
    bool failed = std::exchange(isAdFailEventCalled, false);
    if (succeeded && success) success();
    if (failed && failure) failure();
  }
  if (shouldCreateAndLoadAd) {
    CreateAndLoadRewardedAd();
    shouldCreateAndLoadAd = false;
  }
  shouldTurnSoundOn = shouldTurnSoundOff = false;
}

void AdMobController::CreateAndLoadRewardedAd() {
  // The loaded ad is destroyed below, which must not happen while it is on screen.
  if (isPlaying) return;
  double now = deviceClock.UnixNow();
  if (now < adLoadRequestDelayTime) {
    Log::Info("Ads: AdMob: Too early to create and load new ad...");
    return;
  }
  // Set before the request goes out, so a failed load is paced like a good one. If now is 1000 and
  // the draw is 20, requests before 1020 are turned away.
  adLoadRequestDelayTime = now + random.Range(kLoadPacingMin, kLoadPacingMax);
  if (rewardedAd) {
    network.Destroy(rewardedAd);
    // A handle of 0 means no ad, which IsReady and ShowAd rely on while the new one loads.
    rewardedAd = 0;
  }
  std::map<std::string, std::string> extras;
  // Asks AdMob for ads that are not personalized when the player has tracking switched off.
  if (!GameSettings::Instance().IsTrackingEnabled()) extras["npa"] = "1";
  Log::Info("Ads: AdMob: Rewarded video is loading...");
  network.LoadRewarded(RewardedAdId(), extras, [this, alive = alive](AdNetwork::Loaded loaded) {
    if (*alive) OnAdLoaded(std::move(loaded));
  });
}

void AdMobController::OnAdLoaded(AdNetwork::Loaded loaded) {
  // A failure leaves the handle at 0 and starts no retry itself; the next IsReady asks for another
  // load.
  if (!loaded.ad || loaded.error) return OnAdLoadFailed(loaded.error);
  Log::Info("Ads: AdMob: CreateAndLoadRewardedAd(). The Rewarded Video has been loaded succesfully");
  rewardedAd = loaded.ad;
  isAdAvailabilityChangeCalled = true;
}

void AdMobController::OnAdLoadFailed(const std::optional<std::string>& error) {
  Log::Info("Ads: AdMob: OnAdLoadFailed. The Rewarded Video has failed to load: {}", error.value_or("ad is null"));
}

bool AdMobController::IsReady() {
  bool ready = rewardedAd && network.CanShow(rewardedAd);
  Log::Info("Ads: AdMob: Rewarded Video Status:{}", ready ? "ready" : "not ready");
  // Asking is also what keeps ads coming: each "not ready" answer requests a load at the next
  // Update, subject to the pacing.
  if (!ready) shouldCreateAndLoadAd = true;
  return ready;
}

// The ad counts as playing, and its actions are kept, before the network is asked: no answer may find
// them missing.
void AdMobController::ShowAd(std::function<void()> success, std::function<void()> failure) {
  // Without an ad neither action is kept or called, so callers should ask IsReady first.
  if (!rewardedAd) {
    Log::Info("Ads: AdMob: ShowAd. Rewarded ad cannot be shown.");
    return;
  }
  isPlaying = true;
  Combine(onAdSuccess, std::move(success));
  Combine(onAdFail, std::move(failure));
  AdNetwork::ShowEvents events;
  events.opened = [this, alive = alive] {
    if (*alive) OnAdStart();
  };
  events.reward = [this, alive = alive] {
    if (*alive) OnReward();
  };
  events.failedToShow = [this, alive = alive](const std::string& error) {
    if (*alive) OnAdFailToShow(error);
  };
  events.closed = [this, alive = alive] {
    if (*alive) OnAdClose();
  };
  network.Show(rewardedAd, std::move(events));
}

void AdMobController::OnAdStart() {
  Log::Info("Ads: AdMob: OnAdStart. The Rewarded Video started.");
  isAdAvailabilityChangeCalled = true;
  shouldTurnSoundOff = true;
}

void AdMobController::OnReward() {
  Log::Info("Ads: AdMob: OnReward. The Rewarded Video ended with success. Give player reward at close");
  giveReward = true;
  isPlaying = false;
}

void AdMobController::OnAdFailToShow(const std::string& error) {
  Log::Info("Ads: AdMob: OnAdFailToShow. Rewarded video failed. IsReward: {}", error);
  isAdFailEventCalled = true;
  isPlaying = false;
}

void AdMobController::OnAdClose() {
  Log::Info("Ads: AdMob: OnAdClose. Rewarded video watched");
  // The reward callback only marks the ad as earned, and the outcome is settled here. Closing
  // without that mark counts as a failure, and the mark is cleared so that it cannot carry over to
  // the next ad.
  if (giveReward)
    isAdSuccessEventCalled = true;
  else
    isAdFailEventCalled = true;
  giveReward = false;
  shouldTurnSoundOn = true;
  shouldCreateAndLoadAd = true;
  isPlaying = false;
}

AdsController::AdsController(AdNetwork& network, AndroidBridge& device, const Clock& deviceClock, Random& random)
    : network(network), device(device), deviceClock(deviceClock), random(random) {}

AdsController::~AdsController() = default;

void AdsController::Start() {
  if (started) return;
  started = true;
  if (adPlatform == EAdPlatform::AdMob)
    adNetworkController = std::make_unique<AdMobController>(network, deviceClock, random);
  // Zero makes the first Update try at once instead of waiting out the retry interval.
  untilNextTry = 0;
}

void AdsController::Update(float scaledSeconds) {
  if (!adNetworkController) return;
  if (!isInitialized) {
    untilNextTry -= scaledSeconds;
    if (untilNextTry <= 0) {
      TryInitAds();
      untilNextTry = kInitRetry;
    }
  }
  adNetworkController->Update();
}

void AdsController::TryInitAds() {
  // Player::Instance is asked only once a player is known to be installed.
  if (!Installed<Player>::Find() || !Player::Instance().HasState()) return;
  if (!Game::CanStartServingAds() || !device.InternetReachable()) return;
  // The flag is set when the network answers, not when this returns, so until then further tries
  // may follow.
  adNetworkController->InitAds([this] { isInitialized = true; }, FeaturesData::Instance().Ads());
}

bool AdsController::IsAdReady() { return isInitialized && adNetworkController && adNetworkController->IsReady(); }

void AdsController::ShowAd(std::function<void()> success, std::function<void()> failure) {
  if (adNetworkController) adNetworkController->ShowAd(std::move(success), std::move(failure));
}

Subscription AdsController::SubscribeToAdAvailabilityChange(std::function<void()> action) {
  // Before Start there is nothing to subscribe to, and the caller gets an empty subscription.
  if (!adNetworkController) return {};
  return adNetworkController->OnAdAvailabilityChange.Subscribe(std::move(action));
}

void AdsController::EnableTracking() {
  GameSettings& settings = GameSettings::Instance();
  // Returning early keeps the analytics event to real changes of the setting.
  if (settings.IsTrackingEnabled()) return;
  settings.EnableTracking();
  Analytics::GameEvent("enable_tracking", "");
  Log::Info("App tracking enabled");
}

void AdsController::DisableTracking() {
  GameSettings& settings = GameSettings::Instance();
  if (!settings.IsTrackingEnabled()) return;
  settings.DisableTracking();
  Analytics::GameEvent("disable_tracking", "");
  Log::Info("App tracking disabled");
}

void AdsActions::GivePlayerDiscount() {
  // Stores a moment, not a duration: at 1000 with a discount time of 600 it is 1600. A second call
  // counts from its own present and does not add to the first.
  Player::State().Global().SetEnterLevelDiscountTimestamp(Helpers::Now() + GameData::AdsDiscountTime);
}

}  // namespace ambrel
