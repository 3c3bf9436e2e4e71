// Our own device side. It reports a system level at which the game must ask before it posts
// notifications, and the internet as reachable unless a test says not. The user-interface thread is
// the main thread: posted tasks run when the game calls RunUiTasks, once a frame. The only activity
// that starts and ends is the test ad's, which the ad stand-in reports. The application's own class
// opens our notification settings sheet. A test may replace the sleeps and the end of the process.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android_bridge.h"

namespace ambrel {

class StandInAndroidBridge : public AndroidBridge {
 public:
  int apiLevel = 33;
  bool reachable = true;
  // "OpenNotificationSettings": shows the settings sheet.
  std::function<void()> openNotificationSettings;
  // Before the process ends: what must be on the disk lands.
  std::function<void()> beforeExit;

  int ApiLevel() const override { return apiLevel; }
  bool InternetReachable() const override { return reachable; }
  void CallAndroidBindings(const std::string& className, const std::string& method) override;
  void RunOnUiThread(std::function<void()> task) override;
  void Sleep(int milliseconds, ThreadInterrupt& interrupt) override;
  void Exit(int status) override;
  bool RegisterActivityLifecycleCallbacks(ActivityLifecycleCallbacks& callbacks) override;
  bool UnregisterActivityLifecycleCallbacks(ActivityLifecycleCallbacks& callbacks) override;
  void SetLowMemoryHandler(std::function<void()> handler) override { lowMemory = std::move(handler); }

  // On the main thread: the tasks posted so far.
  void RunUiTasks();
  // An activity of that class starts, or ends, with its lifecycle's notices.
  void ActivityStarted(const std::string& activity);
  void ActivityDestroyed(const std::string& activity);
  void RaiseLowMemory() {
    if (lowMemory) lowMemory();
  }
  // Whether a test's replacement of Exit was called: the process goes on, and a hanging ad lets go.
  bool Exited() const;
  int calls = 0;

 protected:
  void MarkExited();

 private:
  void Tell(EActivityEvent first, EActivityEvent last, const std::string& activity);
  mutable std::mutex lock;
  std::deque<std::function<void()>> uiTasks;
  std::vector<ActivityLifecycleCallbacks*> listeners;
  std::function<void()> lowMemory;
  bool exited = false;
};

}  // namespace ambrel
