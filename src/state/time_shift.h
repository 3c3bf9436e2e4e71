// The developer's clock offset: the game clock is the device clock plus this span. It is zero at every
// start and never saved, so a moved clock lasts until the run ends; what was stamped with it stays.
#pragma once

#include <cstdint>

#include "engine/event.h"
#include "state/date_time.h"

namespace ambrel {

class GameClock;

class TimeShift {
 public:
  explicit TimeShift(const GameClock& clock) : clock(clock) {}

  static TimeShift& Instance();

  // Moves the game clock so that it reads the target now (the target's calendar value taken as UTC).
  void ApplyTimeShiftOnMobiles(DateTime target);
  // The system pickers exist on phones only; here they do nothing.
  void PickupDateOnAndroid() {}
  void PickupTimeOnAndroid() {}
  void NextAndroidTheme() { themeResId = themeResId + 1 > themesCount ? 1 : themeResId + 1; }

  int64_t timeShift = 0;  // ticks of 100 ns
  DateTime selectedDateTime;
  Event<DateTime> onTimeShiftSelectedDateTime;
  int themeResId = 1;
  int themesCount = 5;

 private:
  const GameClock& clock;
};

}  // namespace ambrel
