#include <string>

#include "commands.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home_journey.h"
#include "platform/stand_in/ads.h"
#include "services/ads_controller.h"
#include "services/test_ad_sheet.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr const char* kAdClose = "test_ad(Clone)/root/close";

// A player far enough for ads, at the house; a screen that offers ads asks the facade as here.
class TestAd : public Home {
 protected:
  void SetUp() override {
    Home::SetUp();
    ArriveWith({{"levelsCompleted", 20}});
    ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 6));
  }
  // Shows an ad; the action that ran once it is over.
  void Show() {
    outcome.clear();
    AdsController::Instance()->ShowAd([this] { outcome += "watched"; }, [this] { outcome += "not watched"; });
  }
  std::string outcome;
};

TEST_F(TestAd, TheAdCoversTheScreenAndPaysOnlyWhenWatchedToTheEnd) {
  Show();
  ASSERT_TRUE(game->Until(kAdClose, 1));
  for (const ScreenButton& b : game->Buttons())
    EXPECT_EQ(b.path.rfind("test_ad(Clone)/", 0), 0u) << b.path << " takes a tap beside the ad";
  EXPECT_EQ(TextAt("test_ad(Clone)/root/title"), "Test ad: no real ad is shown.");
  game->Wait(2);
  Tap(kAdClose);  // before its countdown
  game->Wait(0.2);
  EXPECT_EQ(outcome, "not watched");
  EXPECT_FALSE(AdsController::Instance()->IsPlaying());

  ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
  Show();
  ASSERT_TRUE(game->Until(kAdClose, 1));
  game->Wait(TestAdSheet::kCountdown + 0.1);
  Tap(kAdClose);
  game->Wait(0.2);
  EXPECT_EQ(outcome, "watched");

  ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
  Show();
  ASSERT_TRUE(game->Until(kAdClose, 1));
  game->Key("back");
  game->Wait(0.2);
  EXPECT_EQ(outcome, "not watched");
  EXPECT_TRUE(HomeLock::IsReady()) << "the back key went to the ad alone";
}

// On every shape of screen the ad's backdrop hides all of the house and is the first to meet a press
// anywhere on the screen, its close button inside the view; a tap where the house's buttons were does
// nothing beneath.
TEST_F(TestAd, AtEveryShapeTheAdCoversTheScreenAndTakesEveryPress) {
  struct Shape {
    const char* name;
    int width, height;
  };
  for (Shape shape : {Shape{"4:3", 1440, 1080}, Shape{"16:9", 1920, 1080}, Shape{"21:9", 2520, 1080}}) {
    SCOPED_TRACE(shape.name);
    game->Resize(shape.width, shape.height);
    game->Wait(0.1);
    std::vector<ScreenButton> house = game->Buttons();
    ASSERT_FALSE(house.empty());
    ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
    Show();
    ASSERT_TRUE(game->Until(kAdClose, 1));

    const Camera& camera = game->app().renderer()->CurrentCamera();
    ASSERT_EQ(camera.Screen(), glm::ivec2(shape.width, shape.height));
    const Object& shade = *game->FindActive("test_ad(Clone)/shade");
    const auto& backdrop = *shade.Get<SlicedSprite>();
    EXPECT_FLOAT_EQ(backdrop.color.a, 1);
    glm::vec2 centre(shade.transform().WorldPosition());
    glm::vec2 half = backdrop.size * glm::vec2(shade.transform().LossyScale()) / 2.0f;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; j <= kSteps; ++j) {
        glm::vec2 pixel(static_cast<float>(shape.width - 1) * i / kSteps,
                        static_cast<float>(shape.height - 1) * j / kSteps);
        glm::vec2 world = camera.ScreenToWorld(pixel);
        SCOPED_TRACE(testing::Message() << "pixel " << pixel.x << ", " << pixel.y);
        EXPECT_LE(std::abs(world.x - centre.x), half.x);
        EXPECT_LE(std::abs(world.y - centre.y), half.y);
        auto hit = PointTest(world);
        ASSERT_FALSE(hit.empty());
        EXPECT_EQ(hit.front()->object().Path().rfind("test_ad(Clone)/", 0), 0u) << hit.front()->object().Path();
      }
    const Object& closeButton = *game->FindActive(kAdClose);
    glm::vec2 close = camera.WorldToScreen(Harness::CentreOf(closeButton));
    EXPECT_GT(close.x, 0);
    EXPECT_LT(close.x, shape.width);
    EXPECT_GT(close.y, 0);
    EXPECT_LT(close.y, shape.height);

    for (const ScreenButton& b : house)
      if (!closeButton.Get<Collider>()->Contains(b.at)) game->TapAt(b.at);
    game->Wait(0.5);
    EXPECT_TRUE(Shows(kAdClose)) << "a tap beside the close button ended the ad";
    EXPECT_TRUE(HomeLock::IsReady()) << "a tap reached the house";
    EXPECT_TRUE(outcome.empty());
    Tap(kAdClose);
    game->Wait(0.2);
    EXPECT_EQ(outcome, "not watched");
  }
}

TEST_F(TestAd, TheDriverScriptsTheNextAdShown) {
  for (auto [command, expected] : {std::pair{"ad watched", "watched"}, std::pair{"ad skipped", "not watched"},
                                   std::pair{"ad fail", "not watched"}, std::pair{"ad unavailable", "not watched"}}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
    EXPECT_EQ(*AnswerCommand(*game, command), R"({"ok":true})");
    Show();
    game->Wait(0.2);
    EXPECT_FALSE(Shows("test_ad(Clone)"));
    EXPECT_EQ(outcome, expected);
  }
}

using AdsAtHome = Home;

// Below the level for ads the house asks nothing of the network, for as long as the player stays; once the
// level is reached the network starts within the retry and one load goes out, without the non-personalised
// extra, since the player consented at the first start.
TEST_F(AdsAtHome, TheNetworkWaitsForTheLevelForAdsThenStartsAndLoadsOnce) {
  ArriveWith({{"levelsCompleted", GameData::MinimumLevelForAds - 2}});
  std::size_t arrived = Log::Captured().size();
  game->Wait(60);
  const auto& lines = Log::Captured();
  for (std::size_t i = arrived; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].text.find("Ads"), std::string::npos) << lines[i].text;
  const StandInAdNetwork& network = game->app().adNetwork();
  EXPECT_EQ(network.initializations, 0);

  Player::State().Global().SetLevelsCompleted(GameData::MinimumLevelForAds - 1);
  EXPECT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsInitialized(); }, AdsController::kInitRetry));
  game->Wait(1);
  EXPECT_EQ(network.initializations, 1);
  ASSERT_EQ(network.loads.size(), 1u);
  EXPECT_EQ(network.loads[0].unitId, StandInAdNetwork::kUnitId);
  EXPECT_TRUE(network.loads[0].extras.empty());
}

TEST_F(TestAd, AHarnessWithoutTheWatchdogHasNone) {
  EXPECT_EQ(game->app().watchdog(), nullptr);
  for (const LogLine& line : Log::Captured()) EXPECT_EQ(line.text.find("UIThread monitor"), std::string::npos);
}

}  // namespace
}  // namespace ambrel
