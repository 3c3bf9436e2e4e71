// The shell's components of which a run keeps one: the first to wake takes the place, and a later one (its
// scene loaded again) destroys its own object and leaves the place as it was.
#pragma once

#include "engine/object.h"

namespace ambrel {

// True when `self` holds the place now.
template <class T>
bool TakeOnlyInstance(T*& instance, T& self) {
  if (instance && instance != &self) {
    Destroy(self.object());
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace ambrel
