/*
 * Plays the house's question about reminders through real taps and checks when it comes, what each
 * answer records and when it stays away. A test marks the moment with CoinsCollected, answers in
 * the window, then reads the denial time from the player's state. RestartLater moves the clock on
 * and launches again, so what one run recorded decides what the next run shows.
 */
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"
#include "platform/stand_in/notifications.h"
#include "services/notifications_manager.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kDay = 86400;
constexpr const char* kYes = "permission_window/root/button_yes";
constexpr const char* kNo = "permission_window/root/button_no";
constexpr const char* kClose = "permission_window/root/button_close/button";
constexpr const char* kRefuse = "test_permission_request(Clone)/root/deny";
constexpr const char* kSettingsAllow = "test_notification_settings(Clone)/root/allow";

// The house asks whether the game may send reminders once coins were collected on the visit. The test
// marks the moment as an hourly claim does, so that the question alone is played.
class ReminderPrompt : public Home {
 protected:
  void SetUp() override {
    Home::SetUp();
    ArriveWith({{"levelsCompleted", 20}, {"lastSessionTimestamp", Now()}});
  }
  int Now() const { return static_cast<int>(game->clock().UnixNow()); }
  static void CoinsCollected() {
    Engine::Current().scenes().FindComponent<HouseController>()->RightTimeToShowPermissionRequest();
  }
  // The game starts again that much later, the player back at the house.
  void RestartLater(double seconds) {
    // Counted from the running game's clock, so it is read before Launch and restarts add up: 8
    // days and then 6 put the third run 14 days after the first.
    launch.now = game->clock().UnixNow() + seconds;
    Launch();
    Arrive();
    // The button may not come up on a return; after 8 seconds without it the visit goes on as it
    // is.
    if (game->Until("collect_button", 8)) {
      Tap("collect_button");
      ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 15));
      game->Wait(kStartUp);
    }
  }
  bool HomeGivenBack() const {
    return game->WaitFor([this] { return HomeLock::IsReady() && !Shows("permission_window"); }, 3) &&
           game->Until("rooms/play_btn", 3);
  }
  static int Denied() { return Player::State().Global().LastPermissionDeniedTimestamp(); }
};

TEST_F(ReminderPrompt, NoAndCloseKeepTheQuestionAwayForAWeekAndItComesOnceARun) {
  game->Wait(5);
  EXPECT_FALSE(Shows("permission_window")) << "not before coins were collected";
  CoinsCollected();
  // With the next wait this brackets the delay: the question comes between 1.3 and about 2.8
  // seconds after the mark.
  game->Wait(1.3);
  EXPECT_FALSE(Shows(kYes));
  ASSERT_TRUE(game->Until(kYes, 1.5));
  Tap(kNo);
  game->Wait(1.5);
  // The tolerance covers the 1.5 seconds waited since the tap.
  EXPECT_NEAR(Denied(), Now(), 2);
  EXPECT_TRUE(HomeGivenBack());

  CoinsCollected();
  EXPECT_FALSE(game->Until(kYes, 5)) << "once a run";

  RestartLater(8 * kDay);
  CoinsCollected();
  ASSERT_TRUE(game->Until(kClose, 3));
  Tap(kClose);
  game->Wait(1.5);
  EXPECT_NEAR(Denied(), Now(), 2);
  EXPECT_TRUE(HomeGivenBack());

  // The week runs from the latest refusal: closing the window stamped a new one, so 6 days later
  // the question still stays away.
  RestartLater(6 * kDay);
  CoinsCollected();
  EXPECT_FALSE(game->Until(kYes, 5)) << "within the week";
}

TEST_F(ReminderPrompt, YesAsksTheSystemOnceAndAfterARefusalOpensTheSettings) {
  // Looks the service up at each call, so after a restart it reads the new run's count.
  auto requests = [this] { return game->app().notificationService().requests; };
  CoinsCollected();
  ASSERT_TRUE(game->Until(kYes, 3));
  Tap(kYes);
  ASSERT_TRUE(game->Until(kRefuse, 2)) << "the system's question";
  Tap(kRefuse);
  game->Wait(0.5);
  EXPECT_NEAR(Denied(), Now(), 2);
  EXPECT_TRUE(HomeGivenBack());
  EXPECT_EQ(requests(), 1);

  RestartLater(8 * kDay);
  // Kept for comparison, as a denial recorded in this run would be 8 days later.
  int denied = Denied();
  CoinsCollected();
  ASSERT_TRUE(game->Until(kYes, 3));
  Tap(kYes);
  ASSERT_TRUE(game->Until(kSettingsAllow, 2)) << "the settings, after a refusal";
  EXPECT_EQ(requests(), 0);
  Tap(kSettingsAllow);
  game->Wait(0.5);
  EXPECT_EQ(Denied(), denied) << "nothing recorded";
  EXPECT_TRUE(NotificationsManager::Instance()->PermissionGranted());
  EXPECT_TRUE(HomeGivenBack());

  RestartLater(8 * kDay);
  CoinsCollected();
  EXPECT_FALSE(game->Until(kYes, 5)) << "permitted: never asked again";
}

TEST_F(ReminderPrompt, WhileATrophyPaysItsCoinBonusTheQuestionWaitsForItsFlight) {
  Player::State().ActivateEventTrophy("strawberry", 7);
  CoinsCollected();
  // The same mark without a trophy brings the question within 2.8 seconds.
  game->Wait(4.1);
  EXPECT_FALSE(Shows(kYes));
  EXPECT_TRUE(game->Until(kYes, 1.5));
}

}  // namespace
}  // namespace ambrel
