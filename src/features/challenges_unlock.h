// The start-up step that opens the challenges: from the level the story reaches them, once, a short
// dialogue, the rooms' challenges button appears, and a lesson points at it; the press goes straight
// to the challenges screen.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class HouseController;
class HouseSteps;
class Tutorial;

class ChallengesUnlock {
 public:
  static constexpr int kUnlockLevel = 38;
  static constexpr float kBeforeLesson = 0.6f;
  static constexpr const char* kDialogue = "unlock_challenges_dialog";

  static void Register(HouseSteps& steps);
  static bool IsDue();
  // The lesson that points at the rooms' challenges button.
  static void RegisterLesson(Tutorial& tutorial);
  static Routine Run(Ref<HouseController> house);
};

}  // namespace ambrel
