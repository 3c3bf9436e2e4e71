#include "services/ads_controller.h"

#include <algorithm>

#include "engine/fake_http.h"
#include "platform/stand_in/ads.h"
#include "platform/stand_in/android_bridge.h"
#include "services/analytics.h"
#include "state/helpers.h"
#include "state/player_state.h"
#include "state/state_fixture.h"
#include "state/time_shift.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLevelWithAds = GameData::MinimumLevelForAds;

// The ads facade over our own network, stepped frame by frame as the game's per-frame hook does.
class AdsTest : public StateTest {
 protected:
  // Analytics is built first because the services take its sink when they are made.
  void SetUp() override {
    StateTest::SetUp();
    analytics = std::make_unique<Analytics>(http, data(), "https://game.test", clock);
    services = std::make_unique<StateServices>(Options(&analytics->Sink()));
  }
  // Taken down in reverse order of use: the facade refers to the network, and the services to the
  // analytics sink, so each user goes before what it uses.
  void TearDown() override {
    ads.reset();
    network.reset();
    services.reset();
    analytics.reset();
    StateTest::TearDown();
  }
  void StartAds(int level) {
    // A player is at a level once the ones before it are complete, hence one less.
    Global().SetLevelsCompleted(level - 1);
    network = std::make_unique<StandInAdNetwork>(device);
    ads = std::make_unique<AdsController>(*network, device, clock, *random);
    ads->Start();
  }
  void Frames(float seconds) {
    // Rounds to whole frames, so half a second is 30 and kFrame is exactly one. The network is
    // polled before the facade updates, so what it reports can be acted on in the same frame.
    for (int i = static_cast<int>(seconds / kFrame + 0.5f); i > 0; --i) {
      clock.Advance(kFrame);
      network->Poll();
      ads->Update(kFrame);
    }
  }
  // Initialised, with one ad loaded.
  void Ready() {
    StartAds(kLevelWithAds);
    Frames(0.5f);
    ASSERT_TRUE(ads->IsAdReady());
  }
  static int LogLinesWith(const std::string& text) {
    auto lines = Log::Captured();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text.find(text) != l.text.npos; }));
  }
  // The closing quote is part of the search, so a longer event name with the same beginning is not
  // counted.
  int QueuedGameEvents(const std::string& name) const {
    int n = 0;
    for (const std::string& line : analytics->Queue())
      n += line.find("\"event_name\":\"" + name + "\"") != std::string::npos;
    return n;
  }

  FakeHttp http;
  StandInAndroidBridge device;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<StandInAdNetwork> network;
  std::unique_ptr<AdsController> ads;
};

TEST_F(AdsTest, TheNetworkStartsOnceThePlayerReachesTheLevelForAdsWhileOnline) {
  struct Case {
    int level;
    bool online;
    bool starts;
  };
  for (Case c :
       {Case{kLevelWithAds - 1, true, false}, Case{kLevelWithAds, false, false}, Case{kLevelWithAds, true, true}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.online ? " online" : " offline"));
    // Both the log and the ads objects start afresh in each case, so the counts below belong to
    // that case alone.
    Log::Clear();
    device.reachable = c.online;
    StartAds(c.level);
    // A minute covers many retries, so a case that should not start has had every chance to.
    Frames(60);
    EXPECT_EQ(ads->IsInitialized(), c.starts);
    EXPECT_EQ(network->loads.size(), c.starts ? 1u : 0u);
    if (!c.starts) EXPECT_EQ(LogLinesWith("Ads"), 0);
  }
}

TEST_F(AdsTest, TheLevelReachedLaterStartsTheNetworkWithinTheRetry) {
  StartAds(kLevelWithAds - 1);
  Frames(12);
  EXPECT_EQ(network->initializations, 0);
  Global().SetLevelsCompleted(kLevelWithAds - 1);
  // One full retry interval is enough wherever the timer stood when the level was reached.
  Frames(AdsController::kInitRetry);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_EQ(network->initializations, 1);
}

TEST_F(AdsTest, AnInitialisationThatNeverCompletesIsAskedAgainEveryFiveSeconds) {
  StartAds(kLevelWithAds);
  network->initializes = false;
  Frames(12);
  EXPECT_EQ(network->initializations, 3);  // at 0, 5 and 10 s
  EXPECT_FALSE(ads->IsAdReady());
  EXPECT_TRUE(network->loads.empty());
}

TEST_F(AdsTest, RequestsAskForNonPersonalisedAdsUntilTheConsent) {
  StartAds(kLevelWithAds);
  // The failed load leaves no ad held, so a second request can be made after the consent and
  // compared with the first.
  network->loadsFail = true;
  Frames(1);
  ASSERT_EQ(network->loads.size(), 1u);
  EXPECT_EQ(network->loads[0].unitId, FeaturesData::Instance().Ads().androidRewardedVideoId);
  EXPECT_EQ(network->loads[0].extras, (std::map<std::string, std::string>{{"npa", "1"}}));

  ads->EnableTracking();
  ads->EnableTracking();
  // Consent is given twice but recorded once, in the queue and in the log alike.
  EXPECT_EQ(QueuedGameEvents("enable_tracking"), 1);
  EXPECT_EQ(LogLinesWith("App tracking enabled"), 1);
  EXPECT_NE(analytics->Queue().back().find("\"place\":\"\""), std::string::npos);

  // Waits longer than the largest pacing gap, so the next request cannot be turned away as too
  // early.
  Frames(AdMobController::kLoadPacingMax + 1);
  // This call is what asks for the second load; the frame after it sends the request.
  EXPECT_FALSE(ads->IsAdReady());
  Frames(kFrame);
  ASSERT_EQ(network->loads.size(), 2u);
  EXPECT_TRUE(network->loads[1].extras.empty());
}

TEST_F(AdsTest, EachOutcomeRunsItsOneActionAtTheUpdateAfterTheClose) {
  using O = StandInAdNetwork::EOutcome;
  struct Case {
    O outcome;
    int successes, failures;
  };
  for (Case c : {Case{O::Watched, 1, 0}, Case{O::Skipped, 0, 1}, Case{O::Fail, 0, 1}, Case{O::Unavailable, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    // Makes a new network and facade for each outcome, so no pacing or held ad is left from the
    // case before.
    Ready();
    int successes = 0, failures = 0;
    network->nextOutcome = c.outcome;
    ads->ShowAd([&] { ++successes; }, [&] { ++failures; });
    EXPECT_TRUE(ads->IsPlaying());
    EXPECT_EQ(successes + failures, 0);  // never inside the call
    // Polled without an Update, to separate the two steps: the close ends the playing, and the
    // action waits for the facade's own update.
    network->Poll();
    EXPECT_FALSE(ads->IsPlaying());
    EXPECT_EQ(successes + failures, 0);
    ads->Update(kFrame);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    // Twenty more seconds show that the action is not repeated.
    Frames(20);
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_FALSE(ads->IsPlaying());
  }
}

TEST_F(AdsTest, WithNoAdHeldNeitherActionRuns) {
  StartAds(kLevelWithAds);
  network->loadsFail = true;
  Frames(1);
  EXPECT_FALSE(ads->IsAdReady());
  int actions = 0;
  ads->ShowAd([&] { ++actions; }, [&] { ++actions; });
  EXPECT_FALSE(ads->IsPlaying());
  Frames(20);
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(network->shown, 0);
  EXPECT_EQ(LogLinesWith("Ads: AdMob: ShowAd. Rewarded ad cannot be shown."), 1);
  // A single failure means a single load went out: the request made by IsAdReady came too soon
  // after it.
  EXPECT_EQ(LogLinesWith("The Rewarded Video has failed to load: No fill"), 1);
}

TEST_F(AdsTest, ALoadAskedTooSoonAfterTheLastIsDroppedAndALaterOneGoes) {
  StartAds(kLevelWithAds);
  network->loadsFail = true;
  Frames(1);
  ASSERT_EQ(network->loads.size(), 1u);
  EXPECT_FALSE(ads->IsAdReady());  // asks for a load
  // With the first second this makes kLoadPacingMin - 1, still short of the smallest gap, so both
  // this request and the next one are dropped.
  Frames(AdMobController::kLoadPacingMin - 2);
  EXPECT_EQ(network->loads.size(), 1u);
  EXPECT_EQ(LogLinesWith("Ads: AdMob: Too early to create and load new ad..."), 1);
  EXPECT_FALSE(ads->IsAdReady());
  // By now even the largest gap has passed, yet nothing loads until IsAdReady asks again.
  Frames(AdMobController::kLoadPacingMax);
  EXPECT_EQ(network->loads.size(), 1u);  // a dropped ask is not kept
  EXPECT_FALSE(ads->IsAdReady());
  Frames(kFrame);
  EXPECT_EQ(network->loads.size(), 2u);
}

TEST_F(AdsTest, TheDiscountRunsSixHundredSecondsOfTheGameClockFromNowOverARunningOne) {
  TimeShift::Instance().timeShift = int64_t{3} * DateTime::kTicksPerDay;  // the developer's clock, days ahead
  AdsActions::GivePlayerDiscount();
  EXPECT_EQ(Global().EnterLevelDiscountTimestamp(), Helpers::Now() + 600);
  EXPECT_TRUE(Global().IsEnterLevelDiscountActive());
  clock.Advance(400);
  AdsActions::GivePlayerDiscount();
  // Granted again after 400 s, the discount ends 1000 s after the first grant: the new 600
  // replaces the 200 left and is not added to it.
  EXPECT_EQ(Global().EnterLevelDiscountTimestamp(), Helpers::Now() + 600);
  // The stored end is in shifted time: three days of 86400 s plus 600, or 259800 s ahead of the
  // unshifted clock.
  EXPECT_EQ(Global().EnterLevelDiscountTimestamp(), Now() + 3 * 86400 + 600);
}

}  // namespace
}  // namespace ambrel::test
