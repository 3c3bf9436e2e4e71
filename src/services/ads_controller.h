// Rewarded ads for the screens that offer them: they ask whether an ad is ready, show it with what to do
// when it was watched and when not, and wait while it plays. AdsController is the run's one facade; it
// starts the ad network once the player has come far enough and is online, trying again every 5 s of game
// time. AdMobController drives the network: its answers only set flags, which the per-frame update turns
// into the caller's actions, and new ads are loaded no more often than every 10 to 15 s of the device's
// clock. The player's tracking consent decides whether requests ask for non-personalised ads.
#pragma once

#include <functional>
#include <memory>

#include "engine/clock.h"
#include "engine/event.h"
#include "platform/ads.h"
#include "state/installed.h"
#include "state/strings.h"

namespace ambrel {

class AndroidBridge;

enum class EAdPlatform { None = 0, Other = 1, AdMob = 2 };

class AdNetworkController {
 public:
  virtual ~AdNetworkController() = default;
  virtual bool IsPlaying() const = 0;
  // The action runs once the network has initialised; further calls add to it.
  virtual void InitAds(std::function<void()> success, FeaturesData::AdIds ids);
  virtual void Update() {}
  // When no ad is ready, a load is asked for.
  virtual bool IsReady() = 0;
  virtual void ShowAd(std::function<void()> success, std::function<void()> failure) = 0;
  void PauseSoundBeforeAdIfNeeded() {}
  void ResumeSoundAfterAdIfNeeded() {}

  // An ad was loaded or began to play.
  Event<> OnAdAvailabilityChange;

 protected:
  static void Combine(std::function<void()>& into, std::function<void()> more);
  std::function<void()> onAdSuccess, onAdFail;
  std::function<void()> onInitializationSuccess;
  FeaturesData::AdIds adIds;
};

class AdMobController final : public AdNetworkController {
 public:
  static constexpr float kLoadPacingMin = 10;
  static constexpr float kLoadPacingMax = 15;

  AdMobController(AdNetwork& network, const Clock& deviceClock, Random& random);
  ~AdMobController() override;

  bool IsPlaying() const override { return isPlaying; }
  void InitAds(std::function<void()> success, FeaturesData::AdIds ids) override;
  void Update() override;
  bool IsReady() override;
  void ShowAd(std::function<void()> success, std::function<void()> failure) override;

 private:
  const std::string& RewardedAdId() const { return adIds.androidRewardedVideoId; }
  void HandleInitCompleteAction(const std::vector<AdNetwork::Adapter>& adapters);
  void CreateAndLoadRewardedAd();
  void OnAdLoaded(AdNetwork::Loaded loaded);
  void OnAdLoadFailed(const std::optional<std::string>& error);
  void OnAdStart();
  void OnReward();
  void OnAdFailToShow(const std::string& error);
  void OnAdClose();

  AdNetwork& network;
  const Clock& deviceClock;
  Random& random;
  AdNetwork::AdId rewardedAd = 0;
  bool isPlaying = false;
  bool isAdAvailabilityChangeCalled = false;
  bool isAdSuccessEventCalled = false;
  bool isAdFailEventCalled = false;
  bool shouldTurnSoundOn = false;
  bool shouldTurnSoundOff = false;
  bool shouldCreateAndLoadAd = false;
  double adLoadRequestDelayTime;  // device clock, Unix seconds
  bool giveReward = false;
  // Answers that come after the controller is gone are dropped.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class AdsController {
 public:
  static constexpr float kInitRetry = 5;

  // `random` spaces the loads; it is the ads' own, so that they never change a deal.
  AdsController(AdNetwork& network, AndroidBridge& device, const Clock& deviceClock, Random& random);
  ~AdsController();
  AdsController(const AdsController&) = delete;
  AdsController& operator=(const AdsController&) = delete;

  static AdsController* Instance() { return Installed<AdsController>::Find(); }

  // Makes the network controller and begins the initialisation.
  void Start();
  // Once a frame, with the frame's scaled seconds.
  void Update(float scaledSeconds);

  bool IsInitialized() const { return isInitialized; }
  bool IsPlaying() const { return adNetworkController && adNetworkController->IsPlaying(); }
  bool IsAdReady();
  // No check: with no ad held, neither action runs.
  void ShowAd(std::function<void()> success, std::function<void()> failure);
  Subscription SubscribeToAdAvailabilityChange(std::function<void()> action);
  void EnableTracking();
  void DisableTracking();

 private:
  void TryInitAds();

  EAdPlatform adPlatform = EAdPlatform::AdMob;
  AdNetwork& network;
  AndroidBridge& device;
  const Clock& deviceClock;
  Random& random;
  std::unique_ptr<AdNetworkController> adNetworkController;
  bool isInitialized = false;
  bool started = false;
  float untilNextTry = 0;
  Installed<AdsController>::Scope scope{*this};
};

struct AdsActions {
  // The level entry costs less for the next 600 s of the game clock, from now.
  static void GivePlayerDiscount();
};

}  // namespace ambrel
