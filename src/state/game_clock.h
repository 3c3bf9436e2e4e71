// The game clock: the device's UTC clock plus the developer offset, and the conversions between UTC and
// the device's local time (daylight saving included) that the calendar rules need.
#pragma once

#include "engine/clock.h"
#include "state/date_time.h"

namespace ambrel {

class TimeShift;

class GameClock {
 public:
  GameClock(const Clock& clock, const TimeZone& zone) : clock(clock), zone(zone) {}

  static GameClock& Instance();
  void SetShift(const TimeShift* shift) { this->shift = shift; }

  DateTime DeviceUtcNow() const;
  // The device clock in seconds, for pacing that must not follow the developer offset.
  double DeviceSeconds() const { return clock.UnixNow(); }
  DateTime UtcNow() const;    // with the developer offset
  DateTime LocalNow() const;  // with the developer offset
  DateTime ToLocal(DateTime t) const;
  DateTime ToUtc(DateTime t) const;

 private:
  const Clock& clock;
  const TimeZone& zone;
  const TimeShift* shift = nullptr;
};

}  // namespace ambrel
