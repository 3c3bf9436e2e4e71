// How the hourly coins join the home screen: from the level they open at, once, after a level was
// started in the run, a dialogue, the button appearing with a lesson that points at it, and the first
// claim's window; and the main loop's flight of a just-bought coin jar into the button.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class HouseController;
class HouseSteps;
class Tutorial;

class HourlyCoinsIntro {
 public:
  static constexpr int kUnlockLevel = 14;
  static constexpr float kAfterWindow = 1.5f;
  static constexpr float kBeforeJarFlight = 0.5f;
  static constexpr float kJarFlight = 0.7f;
  static constexpr float kJarLanded = 0.1f;
  static constexpr int kJarBottomOrder = 1000;
  static constexpr const char* kDialogue = "tutorial_hourly_coins_dialog";
  static constexpr const char* kFlyingJarTag = "flying_coin_jar";

  static void Register(HouseSteps& steps);
  static bool IsDue();
  static void RegisterLesson(Tutorial& tutorial);
  static Routine Run(Ref<HouseController> house);
  static Routine CoinJarFlyAnim(Ref<HouseController> house);
};

}  // namespace ambrel
