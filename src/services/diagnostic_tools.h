// The watchdog of the user-interface thread. A thread of its own posts a small task to that thread once a
// second, which resets a counter; when four seconds pass without a reset it reports "pre_anr", and when
// an ad's activity lives at that moment it ends the process instead of waiting for the system's dialog.
// A lifecycle listener logs every activity notice and remembers whether an ad's activity lives. Events go
// to the analytics queue with the player id that the main thread keeps for them: nothing on the
// watchdog's thread touches the profile or the screens.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/android_bridge.h"

namespace ambrel {

class Analytics;

class AndroidLifecycleCallback final : public ActivityLifecycleCallbacks {
 public:
  static constexpr const char* kAdActivity = "AdActivity";
  void OnActivity(EActivityEvent event, const std::string& activity) override;
  bool AdActivity() const { return adActivity.load(); }

 private:
  std::atomic<bool> adActivity{false};
};

class DiagnosticTools {
 public:
  static constexpr int kPassMilliseconds = 1000;
  static constexpr int kPassesBeforeReport = 4;
  static constexpr std::size_t kMessageLimit = 100;

  DiagnosticTools(Analytics& analytics, AndroidBridge& bridge);
  // Finishes both and joins the thread at once.
  ~DiagnosticTools();
  DiagnosticTools(const DiagnosticTools&) = delete;
  DiagnosticTools& operator=(const DiagnosticTools&) = delete;

  void StartANRCheckOnSeparateThread();
  // Interrupts the watchdog and waits for its thread, which ends at once.
  void FinishANRCheckOnSeparateThread();
  void StartCatchAdmobActivityWhenPresent();
  void FinishCatchAdmobActivityWhenPresent();
  static std::string TrimExceptionMsg(const std::string& message);
  // While paused no pass counts: for a game whose frames wait for someone else, as the driver's between
  // two commands.
  void SetPaused(bool on) { paused = on; }

  bool Running() const { return anrCheckThread && anrCheckThread->worker.joinable(); }
  const AndroidLifecycleCallback& LifecycleCallback() const { return androidLifecycleCallback; }

 private:
  struct WatchThread {
    ThreadInterrupt interrupt;
    std::thread worker;
  };
  void AnrLoop(WatchThread& thread);
  void Report(const std::string& eventName, const std::string& place);

  Analytics& analytics;
  AndroidBridge& bridge;
  std::atomic<int> preAnrTimer{0};
  std::atomic<bool> paused{false};
  std::function<void()> resetTimerRunnable;
  std::function<void()> anrRunnable;
  std::unique_ptr<WatchThread> anrCheckThread;
  // Lives as long as the watchdog, which reads it from its thread; registered or not.
  AndroidLifecycleCallback androidLifecycleCallback;
  bool registered = false;
};

}  // namespace ambrel
