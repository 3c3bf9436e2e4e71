#include "services/notifications_manager.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/component.h"
#include "engine/object.h"
#include "platform/stand_in/android_bridge.h"
#include "platform/stand_in/notifications.h"
#include "state/helpers.h"
#include "state/player_state.h"
#include "state/state_fixture.h"
#include "support/test_game.h"

namespace ambrel::test {
namespace {

// Has no behaviour of its own; it is there because a routine needs a component to run on.
struct Asker : Component {};

// The manager over our own notification service, in a run of the state and the engine; the player's
// answer to a permission request is given by the test.
class NotificationsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start(AMBREL_CONTENT_DIR);
    asker = &CreateObject("asker").Add<Asker>();
    Run();
  }
  // The manager was built on a reference to the service, so it goes first.
  void TearDown() override {
    manager.reset();
    service.reset();
    StateTest::TearDown();
  }
  // A start of the game: the service reads its file, the manager starts.
  void Run() {
    manager.reset();
    // The new service is built before the assignment drops the old one. Tests that let time pass
    // between two runs therefore reset both themselves.
    service = std::make_unique<StandInNotifications>(data(), clock);
    // Keeps the answer function instead of calling it, so the request stays open until Answer.
    service->askPlayer = [this](std::function<void(bool)> answer) { pendingAnswer = std::move(answer); };
    manager = std::make_unique<NotificationsManager>(*service, device);
    manager->Start();
  }
  void Request() {
    asker->StartRoutine(manager->RequestPermission());
    // One step takes the routine as far as asking the service, or to its end if there is nothing
    // to ask.
    game.Step();
  }
  void Answer(bool allowed) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(pendingAnswer);
    // Empties the member before the call, so a second Answer without a new request fails the check
    // above.
    std::exchange(pendingAnswer, nullptr)(allowed);
    EXPECT_EQ(service->PermissionStatus(), EPermissionStatus::RequestPending) << "answered inside the tap";
    service->Poll();
    // The poll has set the new status; these steps let the waiting routine see it and act on it.
    game.Step(2);
  }
  DateTime In(int seconds) const { return Helpers::CurrentTime().AddSeconds(seconds); }
  nlohmann::json File() const { return nlohmann::json::parse(ReadData("stand_in_notifications.json")); }
  static bool Logged(const std::string& start) {
    for (const LogLine& l : Log::Captured())
      if (l.text.rfind(start, 0) == 0) return true;
    return false;
  }

  TestGame game;
  StandInAndroidBridge device;
  std::unique_ptr<StandInNotifications> service;
  std::unique_ptr<NotificationsManager> manager;
  Asker* asker = nullptr;
  // Empty while no question is open, which also shows that a request asked the player nothing.
  std::function<void(bool)> pendingAnswer;
};

TEST_F(NotificationsTest, PermittedNotificationsStandInTheFileUntilCancelledOrShown) {
  // Gives the permission without a request, so this test needs no routine.
  service->AllowInSettings();
  ASSERT_TRUE(manager->PermissionGranted());
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(3600));
  EXPECT_TRUE(Logged("Scheduled notification at:"));
  EXPECT_TRUE(Logged("StandInNotifications: \"Your coins are ready!\""));
  ASSERT_EQ(File()["scheduled"].size(), 1u);
  EXPECT_EQ(File()["scheduled"][0]["channel"], "tovane_channel_0");
  EXPECT_EQ(File()["scheduled"][0]["fireTime"], Now() + 3600);
  EXPECT_EQ(service->Channels().at(0).name, "Notifications Channel");

  manager->CancelAllScheduledNotifications();
  EXPECT_TRUE(File()["scheduled"].empty());

  // One due while the game runs is taken off the tray at once.
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(60));
  // One second past the time at which the notification is due.
  clock.Advance(61);
  service->Poll();
  EXPECT_TRUE(Logged("Cancel all displayed notifications!"));
  EXPECT_TRUE(File()["scheduled"].empty());
  EXPECT_TRUE(File()["displayed"].empty());

  // One due while the game is closed is gone after the next start.
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(60));
  manager.reset();
  service.reset();
  // Both objects are gone before the time moves, so the notification falls due with nothing
  // running to take it down.
  clock.Advance(3600);
  Run();
  EXPECT_TRUE(service->Scheduled().empty());
  EXPECT_TRUE(service->Displayed().empty());
  EXPECT_TRUE(manager->PermissionGranted());  // the status survives the restart
}

TEST_F(NotificationsTest, WithoutPermissionTheLastTimeIsKeptAndScheduledOnceAllowed) {
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(600));
  // A second call for the same type replaces the kept time: of 600 and 900 seconds only 900 is
  // scheduled below.
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(900));
  EXPECT_TRUE(service->Scheduled().empty());
  EXPECT_TRUE(Logged("The application is not authorized to post notifications!"));
  Request();
  EXPECT_EQ(service->PermissionStatus(), EPermissionStatus::RequestPending);
  Answer(true);
  ASSERT_EQ(service->Scheduled().size(), 1u);
  EXPECT_EQ(service->Scheduled()[0].fireTime, Now() + 900);
  // What was kept back moves to the service and is not held twice.
  EXPECT_TRUE(manager->Stored().empty());
  EXPECT_EQ(Global().LastPermissionDeniedTimestamp(), 0);
}

TEST_F(NotificationsTest, ARefusalIsRecordedAndTheNextRequestOpensTheSettingsRecordingNothing) {
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(600));
  Request();
  Answer(false);
  EXPECT_EQ(Global().LastPermissionDeniedTimestamp(), Helpers::Now());
  // A refusal schedules nothing of what was kept back.
  EXPECT_TRUE(service->Scheduled().empty());
  EXPECT_TRUE(manager->PermissionDenied());

  manager.reset();
  service.reset();
  // Eight days on, a newly recorded refusal would differ from the old time stamp, so the last
  // check can tell them apart.
  clock.Advance(8 * 86400);
  Run();
  EXPECT_TRUE(manager->PermissionDenied());  // the status survives the restart
  int requests = service->requests;
  int denied = Global().LastPermissionDeniedTimestamp();
  Request();
  // The one call to the device stands for opening the settings; the service's count of requests
  // does not move and no question reaches the player.
  EXPECT_EQ(device.calls, 1);
  EXPECT_EQ(service->requests, requests);
  EXPECT_FALSE(pendingAnswer);
  EXPECT_EQ(Global().LastPermissionDeniedTimestamp(), denied);
}

// However quickly the player answers, or with no one to ask, the status stays pending through the call and
// changes at the next poll.
TEST_F(NotificationsTest, TheAnswerToARequestComesAFrameLaterNeverInsideTheCall) {
  struct Case {
    const char* player;
    StandInNotifications::AskPlayer ask;
    EPermissionStatus answer;
  };
  for (const Case& c : {Case{"none to ask", nullptr, EPermissionStatus::Allowed},
                        Case{"allows at once", [](auto answer) { answer(true); }, EPermissionStatus::Allowed},
                        Case{"refuses at once", [](auto answer) { answer(false); }, EPermissionStatus::Denied}}) {
    SCOPED_TRACE(c.player);
    // The file would carry the previous case's answer into this one.
    std::filesystem::remove(DataFile("stand_in_notifications.json"));
    Run();
    // Run installs the fixture's own way of asking, so the case's must be set after it.
    service->askPlayer = c.ask;
    service->RequestPermission();
    EXPECT_EQ(service->PermissionStatus(), EPermissionStatus::RequestPending);
    service->Poll();
    EXPECT_EQ(service->PermissionStatus(), c.answer);
  }
}

TEST_F(NotificationsTest, BelowTheSystemLevelThatAsksPostingIsAllowedWithoutAQuestion) {
  // One level below the first that asks. Run builds the manager anew on the changed device.
  device.apiLevel = NotificationsManager::kPermissionApiLevel - 1;
  Run();
  EXPECT_TRUE(manager->PermissionGranted());
  EXPECT_FALSE(manager->PermissionDenied());
  Request();
  // The routine was run, yet the service was never asked; posting works although no permission was
  // given in this test.
  EXPECT_EQ(service->requests, 0);
  manager->TryScheduleNotification(ENotificationType::HourlyCoins, In(600));
  EXPECT_EQ(service->Scheduled().size(), 1u);
}

}  // namespace
}  // namespace ambrel::test
