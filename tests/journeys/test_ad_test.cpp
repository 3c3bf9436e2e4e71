#include <string>

#include "commands.h"
#include "engine/log.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home_journey.h"
#include "platform/stand_in/ads.h"
#include "services/ads_controller.h"
#include "services/test_ad_sheet.h"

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

TEST_F(TestAd, AHarnessWithoutTheWatchdogHasNone) {
  EXPECT_EQ(game->app().watchdog(), nullptr);
  for (const LogLine& line : Log::Captured()) EXPECT_EQ(line.text.find("UIThread monitor"), std::string::npos);
}

}  // namespace
}  // namespace ambrel
