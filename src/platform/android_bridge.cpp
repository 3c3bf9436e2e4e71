/*
 * An interruption is a flag under a mutex, and it stays set until taken, so one raised before a
 * sleep starts still ends that sleep at once.
 */
#include "platform/android_bridge.h"

#include <chrono>

namespace ambrel {

void ThreadInterrupt::Interrupt() {
  {
    std::lock_guard guard(lock);
    interrupted = true;
  }
  wake.notify_all();
}

bool ThreadInterrupt::TakeInterrupted() {
  std::lock_guard guard(lock);
  bool was = interrupted;
  interrupted = false;
  return was;
}

bool ThreadInterrupt::SleepFor(int milliseconds) {
  std::unique_lock guard(lock);
  return !wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return interrupted; });
}

}  // namespace ambrel
