/*
 * Supplies the system clock, time zones and seeded random numbers behind the interfaces that the
 * factories at the end return. The ranged draws in Random are built on Next() alone, so any source
 * that implements it gets them. A zone's offset comes either from a fixed number or from the C
 * library, by setting TZ for the length of one query.
 */
#include "engine/clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>

namespace ambrel {

int Random::Range(int min, int maxInclusive) {
  if (maxInclusive < min) return min;
  // Worked out in 64 bits because the full int range spans 2^32 values. Range(1, 6) has a span of
  // 6, and a draw of 10 gives 1 + 10 % 6 = 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - min) + 1;
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

// Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 / 16777216,
// so 1 is never reached.
float Random::Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // Divides by the largest 24-bit value, one less than in Value(), so the top draw yields a factor
  // of exactly 1.
  return min + (max - min) * (static_cast<float>(Next() >> 8) / 16777215.0f);
}

namespace {

class SystemClock final : public Clock {
 public:
  double UnixNow() const override {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
};

class FixedTimeZone final : public TimeZone {
 public:
  explicit FixedTimeZone(int64_t offset) : offset(offset) {}
  int64_t OffsetAt(int64_t) const override { return offset; }

 private:
  int64_t offset;
};

// Uses the C library's zone rules. The zone is switched around each query, so it is guarded.
class RulesTimeZone final : public TimeZone {
 public:
  explicit RulesTimeZone(std::string name) : name(std::move(name)) {}
  int64_t OffsetAt(int64_t unixSeconds) const override {
    static std::mutex mutex;  // NOLINT: guards the process-wide TZ variable, holds no state
    std::lock_guard lock(mutex);
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string old = std::getenv("TZ") ? std::getenv("TZ") : "";
    bool hadOld = std::getenv("TZ") != nullptr;
    // An empty name leaves TZ alone and so answers for the device's own zone.
    if (!name.empty()) setenv("TZ", name.c_str(), 1);
    // Needed because localtime_r is not required to notice a changed TZ by itself.
    tzset();
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC with daylight saving included: Europe/Warsaw gives 3600 in winter and
    // 7200 in summer.
    int64_t offset = local.tm_gmtoff;
    if (!name.empty()) {
      // An unset TZ differs from an empty one, so a variable that was absent is removed again
      // rather than set to "".
      if (hadOld)
        setenv("TZ", old.c_str(), 1);
      else
        unsetenv("TZ");
      tzset();
    }
    return offset;
  }

 private:
  std::string name;
};

class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint64_t seed) : engine(seed) {}
  // Keeps the low 32 bits of each 64-bit draw. The standard fixes this engine's output, so a seed
  // repeats its sequence on any platform.
  uint32_t Next() override { return static_cast<uint32_t>(engine()); }

 private:
  std::mt19937_64 engine;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock() { return std::make_unique<SystemClock>(); }
std::unique_ptr<TimeZone> MakeSystemTimeZone() { return std::make_unique<RulesTimeZone>(""); }
std::unique_ptr<TimeZone> MakeFixedTimeZone(int64_t offsetSeconds) {
  return std::make_unique<FixedTimeZone>(offsetSeconds);
}
std::unique_ptr<TimeZone> MakeNamedTimeZone(const char* tzName) { return std::make_unique<RulesTimeZone>(tzName); }
std::unique_ptr<Random> MakeRandom(uint64_t seed) { return std::make_unique<SeededRandom>(seed); }

}  // namespace ambrel
