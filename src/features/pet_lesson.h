// The lesson that follows the first pet: back on the challenges board, it points at the pet slot of the
// home overlay, whose press now leads to the pets screen, where the lesson goes on.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Dashboard;

class PetLesson {
 public:
  static constexpr float kBeforeLesson = 0.6f;

  // Once in a profile's life, when a pet is held.
  static bool IsDue();
  static Routine RunOnChallenges(Ref<Dashboard> dashboard);
};

}  // namespace ambrel
