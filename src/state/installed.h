// The run's long-lived state objects are made by StateServices in a stated order and destroyed in reverse.
// The static accessors of the rules (Player::State(), GameData, Strings...) only point at them through an
// Installed<T>, which is set while its owner lives; a test can make and destroy the whole set in one process.
#pragma once

#include <cstdlib>

#include "engine/log.h"

namespace ambrel {

template <class T>
class Installed {
 public:
  static T& Get() {
    if (!current) {
      Log::Error("state: used before it was made or after it was destroyed");
      std::abort();
    }
    return *current;
  }
  static T* Find() { return current; }

  // Points the accessor at an object for the lifetime of the scope, and back at the previous one after.
  class Scope {
   public:
    explicit Scope(T& object) : previous(current) { current = &object; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { current = previous; }

   private:
    T* previous;
  };

 private:
  static inline T* current = nullptr;
};

}  // namespace ambrel
