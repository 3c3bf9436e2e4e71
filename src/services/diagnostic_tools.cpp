/*
 * Watches the user-interface thread from a second thread and keeps track of ad activities. AnrLoop
 * raises preAnrTimer on each pass, while the task it posts to the watched thread sets it back to
 * zero; a counter that keeps climbing means that the task is not being run. The lifecycle listener
 * supplies the flag that decides whether a report also ends the process. The threads share the
 * counter, the pause and the ad flag as atomics. Each Start has its Finish, and the destructor
 * calls both.
 */
#include "services/diagnostic_tools.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <typeinfo>

#include "engine/log.h"
#include "services/analytics.h"

namespace ambrel {
namespace {

// OnActivity indexes this table with the event's numeric value, so the entries must keep the order
// of EActivityEvent; one left out would shift every label after it.
constexpr const char* kLabels[] = {"OnActivityPreCreated: ",
                                   "OnActivityCreated: ",
                                   "OnActivityPostCreated: ",
                                   "OnActivityPreStarted: ",
                                   "OnActivityStarted: ",
                                   "OnActivityPostStarted: ",
                                   "OnActivityPreResumed: ",
                                   "onActivityResumed: ",
                                   "OnActivityPostResumed: ",
                                   "OnActivityPrePaused: ",
                                   "onActivityPaused: ",
                                   "OnActivityPostPaused: ",
                                   "OnActivityPreStopped: ",
                                   "OnActivityStopped: ",
                                   "OnActivityPostStopped: ",
                                   "OnActivityPreSaveInstanceState: ",
                                   "OnActivitySaveInstanceState: ",
                                   "OnActivityPostSaveInstanceState: ",
                                   "OnActivityPreDestroyed: ",
                                   "OnActivityDestroyed: ",
                                   "OnActivityPostDestroyed: "};

// Gives the exception's real type, not the caught base: a std::system_error caught as
// std::exception is named as such. If demangling fails, the raw name is used.
std::string TypeName(const std::exception& e) {
  int status = 0;
  char* readable = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : typeid(e).name();
  // The name has been copied by now, and freeing null is harmless.
  std::free(readable);  // NOLINT: the demangler's own allocation
  return name;
}

}  // namespace

void AndroidLifecycleCallback::OnActivity(EActivityEvent event, const std::string& activity) {
  Log::Info("{}{}", kLabels[static_cast<int>(event)], activity);
  // Matches part of the name, so the class is found with its package in front.
  bool isAd = activity.find(kAdActivity) != std::string::npos;
  if (event == EActivityEvent::Started && isAd) {
    adActivity = true;
    Log::Info("OnActivityStarted: AdActivity set");
  } else if (event == EActivityEvent::Destroyed && isAd) {
    // Only destruction clears the flag: an ad's activity that is merely paused or stopped still
    // counts as alive.
    adActivity = false;
    Log::Info("OnActivityDestroyed: AdActivity unset");
  }
}

DiagnosticTools::DiagnosticTools(Analytics& analytics, AndroidBridge& bridge) : analytics(analytics), bridge(bridge) {
  bridge.SetLowMemoryHandler([] { Log::Warning("TDEBUG: Low memory!!!"); });
}

DiagnosticTools::~DiagnosticTools() {
  // The worker uses this object's members, so it must be joined before they go. Destroying a
  // std::thread that is still joinable would also terminate the process.
  FinishANRCheckOnSeparateThread();
  FinishCatchAdmobActivityWhenPresent();
  bridge.SetLowMemoryHandler(nullptr);
}

// The limit counts bytes: a message of 130 keeps its first 100.
std::string DiagnosticTools::TrimExceptionMsg(const std::string& message) {
  return message.size() > kMessageLimit ? message.substr(0, kMessageLimit) : message;
}

void DiagnosticTools::Report(const std::string& eventName, const std::string& place) {
  // Called by the thread that starts the watchdog and by the watchdog itself, hence the call that
  // any thread may make.
  analytics.GameEventFromAnyThread(eventName, place);
}

// Each step that fails is reported once, with its own event, and leaves the game without a watchdog.
void DiagnosticTools::StartANRCheckOnSeparateThread() {
  if (anrCheckThread) return;
  Log::Info("UIThread monitor: Will try to create a separate thread to watch the UI thread");
  struct Step {
    const char* name;
    const char* event;
    std::function<bool()> run;
  };
  // Stays local until the thread runs, so a failed step leaves anrCheckThread empty and a later
  // start can try again.
  auto made = std::make_unique<WatchThread>();
  // The raw pointer stays valid when `made` is moved into anrCheckThread, because the move hands
  // over ownership and leaves the object where it is.
  WatchThread* thread = made.get();
  const Step steps[] = {
      {"ResetTimerRunnable", "pre_anr_runnable_reset_exc",
       [this] {
         resetTimerRunnable = [this] { preAnrTimer = 0; };
         return static_cast<bool>(resetTimerRunnable);
       }},
      {"AnrRunnable", "pre_anr_runnable_anr_exc",
       [this, thread] {
         anrRunnable = [this, thread] { AnrLoop(*thread); };
         return static_cast<bool>(anrRunnable);
       }},
      {"anrCheckThread", "pre_anr_thread_create_exc", [&made] { return made != nullptr; }},
  };
  for (const Step& step : steps) {
    Log::Info("UIThread monitor: {} try create", step.name);
    try {
      if (!step.run()) {
        Log::Info("UIThread monitor: {} is null", step.name);
        return;
      }
    } catch (const std::exception& e) {
      Log::Error("UIThread monitor: {} try create exception: {}", step.name, e.what());
      Report(step.event, TrimExceptionMsg(TypeName(e) + ": " + e.what()));
      return;
    }
    Log::Info("UIThread monitor: {} created", step.name);
  }
  Log::Info("UIThread monitor: anrCheckThread try start");
  try {
    // std::thread throws std::system_error when the system cannot start a thread.
    thread->worker = std::thread(anrRunnable);
  } catch (const std::exception& e) {
    Log::Error("UIThread monitor: anrCheckThread try start exception: {}", e.what());
    Report("pre_anr_thread_start_exc", TrimExceptionMsg(TypeName(e) + ": " + e.what()));
    return;
  }
  // The loop may already be running here, which is why it gets its WatchThread as an argument and
  // does not read anrCheckThread.
  anrCheckThread = std::move(made);
  Log::Info("UIThread monitor: anrCheckThread started");
}

// While the watched thread responds, the counter goes from 0 to 1 on each pass and is reset. When
// it hangs, the passes give 1, 2, 3 and 4, so the report comes after about four seconds; the
// counter then restarts, and a lasting hang is reported again four passes later.
void DiagnosticTools::AnrLoop(WatchThread& thread) {
  while (!thread.interrupt.TakeInterrupted()) {
    bridge.RunOnUiThread(resetTimerRunnable);
    // Sleeping with the interrupt at hand lets a Finish cut the pass short.
    bridge.Sleep(kPassMilliseconds, thread.interrupt);
    if (paused) {
      // Passes counted before the pause must not add to those after it.
      preAnrTimer = 0;
      continue;
    }
    if (++preAnrTimer < kPassesBeforeReport) continue;
    preAnrTimer = 0;
    Log::Info("UIThread monitor: Pre-ANR detected!");
    if (androidLifecycleCallback.AdActivity()) {
      Log::Info("UIThread monitor: Application will quit!");
      // Queued before the exit, since nothing after that call can be relied on to run.
      Report("pre_anr", "ad_kill_app");
      bridge.Exit(0);
      break;
    }
    Report("pre_anr", "");
  }
  Log::Info("UIThread monitor: Thread interrupted");
}

void DiagnosticTools::FinishANRCheckOnSeparateThread() {
  if (!anrCheckThread) return;
  Log::Info("UIThread monitor: Try to interrupt thread");
  // Must come before the join, which would otherwise wait for a loop that has no reason to end.
  anrCheckThread->interrupt.Interrupt();
  if (anrCheckThread->worker.joinable()) anrCheckThread->worker.join();
  // Lets a later start create a new watchdog.
  anrCheckThread.reset();
}

void DiagnosticTools::StartCatchAdmobActivityWhenPresent() {
  // A refused registration leaves `registered` false, so a later call tries again and a Finish has
  // nothing to undo.
  if (registered || !bridge.RegisterActivityLifecycleCallbacks(androidLifecycleCallback)) return;
  registered = true;
  Log::Info("UIThread monitor: ActivityLifecycleCallbacks registered");
}

void DiagnosticTools::FinishCatchAdmobActivityWhenPresent() {
  if (!registered) return;
  registered = false;
  bridge.UnregisterActivityLifecycleCallbacks(androidLifecycleCallback);
  Log::Info("UIThread monitor: ActivityLifecycleCallbacks unregistered");
}

}  // namespace ambrel
