/*
 * Runs posted tasks and tells listeners of activity steps. One mutex guards the task queue, the
 * listeners and the exited flag, but tasks and listeners are called after it is let go, from a
 * list taken under it, so they can call back into the bridge without a deadlock.
 */
#include "platform/stand_in/android_bridge.h"

#include <algorithm>
#include <cstdlib>

#include "engine/log.h"

namespace ambrel {

void StandInAndroidBridge::CallAndroidBindings(const std::string& className, const std::string& method) {
  ++calls;
  Log::Info("StandInAndroid: {}.{}()", className, method);
  if (method == "OpenNotificationSettings" && openNotificationSettings) openNotificationSettings();
}

void StandInAndroidBridge::RunOnUiThread(std::function<void()> task) {
  std::lock_guard guard(lock);
  uiTasks.push_back(std::move(task));
}

void StandInAndroidBridge::RunUiTasks() {
  std::deque<std::function<void()>> now;
  {
    std::lock_guard guard(lock);
    // A task posted by a running task lands in the emptied queue and waits for the next
    // RunUiTasks.
    now.swap(uiTasks);
  }
  for (auto& task : now) task();
}

// The result is dropped; the interruption stays set for the caller to take.
void StandInAndroidBridge::Sleep(int milliseconds, ThreadInterrupt& interrupt) { interrupt.SleepFor(milliseconds); }

// The main thread may be stuck in the frame that hangs: no destructor may run, but the saves land first.
// Nothing lets that thread go on meanwhile, so what lands is what stood when the end was decided.
void StandInAndroidBridge::Exit(int status) {
  if (beforeExit) beforeExit();
  Log::Info("StandInAndroid: the process ends with status {}", status);
  std::_Exit(status);
}

void StandInAndroidBridge::MarkExited() {
  std::lock_guard guard(lock);
  exited = true;
}

bool StandInAndroidBridge::Exited() const {
  std::lock_guard guard(lock);
  return exited;
}

bool StandInAndroidBridge::RegisterActivityLifecycleCallbacks(ActivityLifecycleCallbacks& callbacks) {
  std::lock_guard guard(lock);
  // Registering the same listener twice still tells it once per notice.
  if (std::find(listeners.begin(), listeners.end(), &callbacks) == listeners.end()) listeners.push_back(&callbacks);
  return true;
}

bool StandInAndroidBridge::UnregisterActivityLifecycleCallbacks(ActivityLifecycleCallbacks& callbacks) {
  std::lock_guard guard(lock);
  std::erase(listeners, &callbacks);
  return true;
}

void StandInAndroidBridge::Tell(EActivityEvent first, EActivityEvent last, const std::string& activity) {
  std::vector<ActivityLifecycleCallbacks*> now;
  {
    std::lock_guard guard(lock);
    now = listeners;
  }
  // Walks the enum by value, so its order matters: PreCreated to PostResumed gives nine notices,
  // each told to the whole list before the next.
  for (int e = static_cast<int>(first); e <= static_cast<int>(last); ++e)
    for (auto* l : now) l->OnActivity(static_cast<EActivityEvent>(e), activity);
}

void StandInAndroidBridge::ActivityStarted(const std::string& activity) {
  Tell(EActivityEvent::PreCreated, EActivityEvent::PostResumed, activity);
}

void StandInAndroidBridge::ActivityDestroyed(const std::string& activity) {
  // Two ranges, because the three SaveInstanceState notices stand between them in the enum and are
  // left out.
  Tell(EActivityEvent::PrePaused, EActivityEvent::PostStopped, activity);
  Tell(EActivityEvent::PreDestroyed, EActivityEvent::PostDestroyed, activity);
}

}  // namespace ambrel
