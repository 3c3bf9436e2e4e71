// The level-entry window of the home overlay: where the next level is played, how far its task has come,
// what entering costs, the first entry's lesson, and the play press that pays and hands the level to the
// table. The overlay owns it and keeps the buttons' handlers; its flows run on the overlay.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/routine.h"
#include "home/entry_window_parts.h"
#include "state/names.h"

namespace ambrel {

class ButtonStandard;
class Dashboard;
class Object;
class Tween;
struct LocationData;

class LevelEntryWindow {
 public:
  explicit LevelEntryWindow(Dashboard& dashboard);

  // The house's play button: opens the window while the home screen is free.
  void PlayButton();
  // The window's play button: pays with a ticket, the trophy's free entry or coins, and starts the level;
  // short of all three, the shop opens.
  void EnterLocationButton();
  void CloseLocationWindow();
  Routine OpenLocationWindow(const LocationData* location, const LocationData* completedLocation);
  // A press during the window's opening is ignored.
  bool RefusedDuringOpening() const;
  // The window is open and takes presses.
  bool IsOpenForPresses() const { return LocationWindowShown() && !RefusedDuringOpening(); }

  // On the first story levels the slots are shown off and no ceremony runs.
  static bool DisableBoostersOnTutorialLevel();

  // Boosters chosen by other means than the slots (the driver's entry), in the order they play; when
  // empty, the slots' choice is handed over with the entry.
  std::vector<EBooster> chosenBoosters;

 private:
  Routine LocationWindowFlow();
  void FillTitles(const LocationData& location, const LocationData* completedLocation);
  void ShowSteps(Object& panel, int steps, int marked, bool starsUpToMarked);
  Routine StepProgress(int before, int steps, bool hard);
  Routine LocationChange(LocationData completed, int steps, bool adsShown);
  Tween SlidePointer(glm::vec3 from, float time);
  void PlacePointer(Object& step);
  bool LocationWindowShown() const;
  Routine ShowEnterLocationTutorial(Ref<ButtonStandard> button);
  Routine BoosterUnlockPass();
  static void RegisterBoosterLesson();

  Dashboard& dashboard;
  // The price, the ad offer and the booster slots, as the challenges' entry has them too.
  EntryWindowParts parts;
  int currentTask = 0;
  glm::vec3 pointerPos{0};
};

}  // namespace ambrel
