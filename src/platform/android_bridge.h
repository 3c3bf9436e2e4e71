// The device side of the game: its system level, whether it reaches the internet, the application's own
// class of system calls, the user-interface thread that runs posted tasks, the activities' lifecycle,
// the low-memory notice, and the sleeps and the end of the process that the watchdog uses.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace ambrel {

// The lifecycle notices of the activities, each before, at and after its step.
enum class EActivityEvent {
  PreCreated,
  Created,
  PostCreated,
  PreStarted,
  Started,
  PostStarted,
  PreResumed,
  Resumed,
  PostResumed,
  PrePaused,
  Paused,
  PostPaused,
  PreStopped,
  Stopped,
  PostStopped,
  PreSaveInstanceState,
  SaveInstanceState,
  PostSaveInstanceState,
  PreDestroyed,
  Destroyed,
  PostDestroyed
};

class ActivityLifecycleCallbacks {
 public:
  virtual ~ActivityLifecycleCallbacks() = default;
  // `activity` is the activity's local class name. On the user-interface thread.
  virtual void OnActivity(EActivityEvent event, const std::string& activity) = 0;
};

// A thread's interruption: a sleep ends at once when it is interrupted, and the flag is taken once.
class ThreadInterrupt {
 public:
  void Interrupt();
  // True once after an interruption, which it clears.
  bool TakeInterrupted();
  // Sleeps up to `milliseconds`; false when interrupted meanwhile (the flag stays set).
  bool SleepFor(int milliseconds);

 private:
  std::mutex lock;
  std::condition_variable wake;
  bool interrupted = false;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;
  virtual int ApiLevel() const = 0;
  virtual bool InternetReachable() const = 0;
  // Makes the application's own class with the current activity and calls one of its methods.
  virtual void CallAndroidBindings(const std::string& className, const std::string& method) = 0;
  // Any thread; the task runs on the user-interface thread.
  virtual void RunOnUiThread(std::function<void()> task) = 0;
  // The watchdog's pause between two looks; ends early when interrupted.
  virtual void Sleep(int milliseconds, ThreadInterrupt& interrupt) = 0;
  // Ends the process with the status. Any thread.
  virtual void Exit(int status) = 0;
  // False when there is no application to register with.
  virtual bool RegisterActivityLifecycleCallbacks(ActivityLifecycleCallbacks& callbacks) = 0;
  virtual bool UnregisterActivityLifecycleCallbacks(ActivityLifecycleCallbacks& callbacks) = 0;
  // The low-memory notice; none to stop listening.
  virtual void SetLowMemoryHandler(std::function<void()> handler) = 0;
};

}  // namespace ambrel
