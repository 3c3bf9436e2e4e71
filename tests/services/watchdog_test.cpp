/*
 * Tests the watchdog thread that reports a stalled UI thread, with its seconds handed out by the
 * test. SteppedBridge replaces the sleep: the watchdog blocks in it until Seconds grants time, and
 * Seconds returns once the watchdog sleeps again or has exited. So whatever the watchdog did in
 * those seconds is finished when the test looks. Frames are played by running the posted UI tasks,
 * and reports are read from the analytics queue.
 */
#include "services/diagnostic_tools.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "engine/fake_http.h"
#include "platform/stand_in/android_bridge.h"
#include "services/analytics.h"
#include "state/helpers.h"
#include "state/player_state.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

// The device side with the watchdog's seconds in the test's hands: each sleep waits until the test lets a
// second pass, and an interruption ends it at once. The end of the process is only noted.
class SteppedBridge : public StandInAndroidBridge {
 public:
  static constexpr std::chrono::seconds kStuck{5};
  // Stays at -1 until Exit is called. It is atomic because the watchdog's thread may write it
  // while the test's thread reads.
  std::atomic<int> exitStatus{-1};
  std::atomic<int> neverWoken{0};

  void Sleep(int, ThreadInterrupt& interrupt) override {
    std::unique_lock guard(lock);
    ++begun;
    changed.notify_all();
    auto givenUp = std::chrono::steady_clock::now() + kStuck;
    // Each granted second lets one sleep pass. With allowed at 3 and finished at 3 the thread
    // stays here; a further grant makes allowed 4 and releases it.
    while (allowed <= finished) {
      // The lock is given up during the short real sleep, or Seconds could never raise the
      // allowance.
      guard.unlock();
      if (!interrupt.SleepFor(1)) return;
      guard.lock();
      // Only an interruption ends a sleep that the test does not let pass: one still asleep this long
      // was never woken.
      if (std::chrono::steady_clock::now() > givenUp) {
        ++neverWoken;
        return;
      }
    }
    ++finished;
  }
  void Exit(int status) override {
    MarkExited();
    if (beforeExit) beforeExit();
    exitStatus = status;
    // Taking the lock before notifying closes the gap between the check in Seconds and its wait;
    // without it the wake-up could fall in between and be lost.
    std::lock_guard guard(lock);
    changed.notify_all();
  }
  // Lets `seconds` pass on the watchdog's thread and returns once it sleeps again.
  void Seconds(int seconds) {
    std::unique_lock guard(lock);
    allowed += seconds;
    // After n granted seconds the watchdog has finished n sleeps, and the start of sleep n + 1
    // shows that the work after the last one is done. An exit ends the wait too, as no further
    // sleep may follow.
    changed.wait(guard, [this] { return begun > allowed || Exited(); });
  }

 private:
  std::mutex lock;
  std::condition_variable changed;
  // Sleeps started, seconds granted and sleeps let pass, counted over the bridge's whole life and
  // guarded by the lock.
  int begun = 0, allowed = 0, finished = 0;
};

class WatchdogTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    analytics = std::make_unique<Analytics>(http, data(), "https://game.test", clock);
    // The services are built on the analytics sink, and the player id can be read from the profile
    // only after that.
    services = std::make_unique<StateServices>(Options(&analytics->Sink()));
    analytics->KeepPlayerId(Profile().Guid());
  }
  void TearDown() override {
    // The watchdog goes first, since its thread uses the analytics and the bridge.
    watchdog.reset();
    services.reset();
    analytics.reset();
    StateTest::TearDown();
  }
  void StartWatchdog() {
    watchdog = std::make_unique<DiagnosticTools>(*analytics, bridge);
    watchdog->StartCatchAdmobActivityWhenPresent();
    watchdog->StartANRCheckOnSeparateThread();
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const std::string& line : analytics->Queue())
      if (line.find("\"event_name\":\"pre_anr\"") != std::string::npos) out.push_back(line);
    return out;
  }
  // Linux lists one entry per thread of the process in this folder.
  static int Threads() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
  }

  FakeHttp http;
  SteppedBridge bridge;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<DiagnosticTools> watchdog;
};

TEST_F(WatchdogTest, ATenSecondStallIsReportedTwiceAndPlayGoesOn) {
  StartWatchdog();
  bridge.Seconds(10);  // no frame runs the posted resets
  auto reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  for (const std::string& r : reports) {
    EXPECT_NE(r.find("\"place\":\"\""), std::string::npos);
    EXPECT_NE(r.find("\"player_uuid\":\"" + Profile().Guid() + "\""), std::string::npos);
  }
  EXPECT_FALSE(bridge.Exited());
  for (int second = 0; second < 12; ++second) {
    // Runs the reset the watchdog posted, so each second starts from a responsive UI thread and
    // twelve of them add no report.
    bridge.RunUiTasks();  // a frame
    bridge.Seconds(1);
  }
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(WatchdogTest, AStallWhileAnAdActivityLivesEndsTheProcessAfterFourSecondsWithItsReportOnFile) {
  bool landed = false;
  bridge.beforeExit = [&landed] {
    // Writes pending files out before the exit is recorded, so the report can be read from disk
    // below.
    Helpers::FlushFiles();
    landed = true;
  };
  StartWatchdog();
  bridge.ActivityStarted("com.example.FullScreenAdActivityHost");
  EXPECT_TRUE(watchdog->LifecycleCallback().AdActivity());
  // Three seconds are still tolerated; the fourth ends the process.
  bridge.Seconds(3);
  EXPECT_FALSE(bridge.Exited());
  EXPECT_TRUE(Reports().empty());
  bridge.Seconds(1);
  ASSERT_TRUE(bridge.Exited());
  EXPECT_EQ(bridge.exitStatus, 0);
  EXPECT_TRUE(landed);
  ASSERT_EQ(Reports().size(), 1u);
  std::string file = ReadData("stats_queue.dat");
  // Searching from size - 2 skips the newline that ends the file. For "a\nb\n" the search starts
  // at 2, finds the newline at 1 and leaves "b\n". With a single line nothing is found, and npos +
  // 1 is 0, which takes the whole file.
  std::string last = file.substr(file.rfind('\n', file.size() - 2) + 1);
  EXPECT_NE(last.find("\"event_name\":\"pre_anr\""), std::string::npos) << last;
  EXPECT_NE(last.find("\"place\":\"ad_kill_app\""), std::string::npos) << last;
}

TEST_F(WatchdogTest, AnAdActivityCountsFromItsStartToItsEnd) {
  StartWatchdog();
  const AndroidLifecycleCallback& lifecycle = watchdog->LifecycleCallback();
  bridge.ActivityStarted("GameActivity");
  EXPECT_FALSE(lifecycle.AdActivity());
  bridge.ActivityStarted("TestAdActivity");
  EXPECT_TRUE(lifecycle.AdActivity());
  bridge.ActivityDestroyed("TestAdActivity");
  EXPECT_FALSE(lifecycle.AdActivity());
  bool logged = false;
  for (const LogLine& l : Log::Captured()) logged |= l.text == "OnActivityDestroyed: AdActivity unset";
  EXPECT_TRUE(logged);
}

TEST_F(WatchdogTest, StartsAndQuitsLeaveNoThreadAndNoQuitWaitsForASleep) {
  int before = Threads();
  DiagnosticTools(*analytics, bridge).FinishANRCheckOnSeparateThread();  // before a start: nothing
  for (int run = 0; run < 20; ++run) {
    StartWatchdog();
    ASSERT_TRUE(watchdog->Running());
    // No second is granted in this test, so only the interruption from the quit can end the sleep.
    watchdog.reset();  // its sleep never ends by itself
  }
  EXPECT_EQ(Threads(), before);
  EXPECT_EQ(bridge.neverWoken, 0) << "a quit waited for the watchdog's sleep";
}

}  // namespace
}  // namespace ambrel::test
