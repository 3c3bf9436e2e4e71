/*
 * Reads the device's UTC time, adds the developer offset and converts between UTC and local time.
 * An unset shift counts as an offset of zero.
 */
#include "state/game_clock.h"

#include "state/installed.h"
#include "state/time_shift.h"

namespace ambrel {

GameClock& GameClock::Instance() { return Installed<GameClock>::Get(); }
TimeShift& TimeShift::Instance() { return Installed<TimeShift>::Get(); }

DateTime GameClock::DeviceUtcNow() const { return DateTime::FromUnixSecondsExact(clock.UnixNow(), DateKind::Utc); }

DateTime GameClock::UtcNow() const { return DeviceUtcNow().AddTicks(shift ? shift->timeShift : 0); }

DateTime GameClock::LocalNow() const { return ToLocal(UtcNow()); }

DateTime GameClock::ToLocal(DateTime t) const {
  if (t.Kind() == DateKind::Local) return t;
  int64_t offset = zone.OffsetAt(t.SecondsSinceEpoch());
  return DateTime(t.AddTicks(DateTime::SaturatingMul(offset, DateTime::kTicksPerSecond)).Ticks(), DateKind::Local);
}

DateTime GameClock::ToUtc(DateTime t) const {
  if (t.Kind() == DateKind::Utc) return t;
  // The offset belongs to the UTC instant, so guess with the local reading and settle with the result.
  int64_t local = t.SecondsSinceEpoch();
  int64_t offset = zone.OffsetAt(local);
  // The first offset can be wrong near a daylight saving change, so it is looked up again at the
  // estimated UTC instant.
  offset = zone.OffsetAt(local - offset);
  return DateTime(t.AddTicks(-DateTime::SaturatingMul(offset, DateTime::kTicksPerSecond)).Ticks(), DateKind::Utc);
}

void TimeShift::ApplyTimeShiftOnMobiles(DateTime target) {
  // The old offset must go first: UtcNow adds it, so a second shift would otherwise be measured
  // from an already shifted time.
  timeShift = 0;
  timeShift = target.Ticks() - clock.UtcNow().Ticks();
}

}  // namespace ambrel
