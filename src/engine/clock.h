// The outside world's time and chance, handed to the Application so that tests and the driver can
// replace them: the device's wall clock, its time zone and the random source.
#pragma once

#include <cstdint>
#include <memory>

namespace ambrel {

class Clock {
 public:
  virtual ~Clock() = default;
  // Real UTC time in Unix seconds, with fractions.
  virtual double UnixNow() const = 0;
};

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Seconds to add to UTC to get local time at the given UTC instant (daylight saving included).
  virtual int64_t OffsetAt(int64_t unixSeconds) const = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  virtual uint32_t Next() = 0;
  // A whole number from min to max, both included. max == min - 1 gives min.
  int Range(int min, int maxInclusive);
  // A float in [0, 1).
  float Value();
  // A float in [min, max].
  float Range(float min, float max);
};

std::unique_ptr<Clock> MakeSystemClock();
std::unique_ptr<TimeZone> MakeSystemTimeZone();
std::unique_ptr<Random> MakeRandom(uint64_t seed);

// A clock that only moves when told to, for tests and the driver.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double unixNow) : now(unixNow) {}
  double UnixNow() const override { return now; }
  void Advance(double seconds) { now += seconds; }
  void Set(double unixNow) { now = unixNow; }

 private:
  double now;
};

// A fixed offset, or the zone named by TZ rules (e.g. "Europe/Warsaw") when given one.
std::unique_ptr<TimeZone> MakeFixedTimeZone(int64_t offsetSeconds);
std::unique_ptr<TimeZone> MakeNamedTimeZone(const char* tzName);

}  // namespace ambrel
