// The house's start-up steps and main-loop check for the collection event, the small event and the
// seasonal trophy: a due event starts with its window, the start-up can leave for the event screen,
// reached tiers pay their boxes, an ended event is paid on its screen and presented at home; a small
// event starts with Olivia's lines, pays a box for every fifty tokens and ends with one more; an expired
// trophy flies away, and a free-entry trophy offers the day's period.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class HouseController;
class HouseSteps;

class CollectionEventSteps {
 public:
  static constexpr int kLevelsForEvent = 50;
  static constexpr float kAfterUnlockWindow = 0.3f;
  static constexpr float kBeforeBoxes = 0.5f;
  static constexpr float kPerBox = 0.25f;
  static constexpr float kBoxShown = 1;
  static constexpr float kBeforeEventScreen = 0.35f;

  static void Register(HouseSteps& steps);

  // Whether today's event is due to start for this player.
  static bool IsEventDue();
  static Routine StartEventIfDue(Ref<HouseController> house);
  static Routine ShowUnlockEventInfoWindow(Ref<HouseController> house);
  static Routine JumpToEventScreen(Ref<HouseController> house);
  static Routine CheckForEventRewards(Ref<HouseController> house);
  static Routine EventEndOrMainReward(Ref<HouseController> house);
  static Routine ShowMainEventReward(Ref<HouseController> house);
};

class SmallEventSteps {
 public:
  static constexpr int kLevelsForSmallEvent = 19;
  static constexpr float kBoxPop = 0.5f;
  static constexpr float kBoxShown = 1;
  static constexpr float kBoxScale = 0.25f;
  static constexpr int kRegularBoxVersion = 6;
  static constexpr int kFinalBoxVersion = 5;

  static void Register(HouseSteps& steps);

  static Routine StartSmallEventIfDue(Ref<HouseController> house);
  static Routine ShowSmallEvent(Ref<HouseController> house);
  static Routine CheckForSmallEventReward(Ref<HouseController> house);
  static Routine CheckForSmallEventMainReward(Ref<HouseController> house);
};

class TrophyChecks {
 public:
  static void Register(HouseSteps& steps);
  static Routine CheckAwardStatus(Ref<HouseController> house);
};

}  // namespace ambrel
