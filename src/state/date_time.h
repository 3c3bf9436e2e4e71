// A moment to 100 ns, read as UTC or as the device's local time. Ticks count from 0001-01-01 00:00, so the
// earliest date is a plain value that survives arithmetic: every step saturates instead of wrapping.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace ambrel {

enum class DateKind { Utc, Local };

struct CivilDate {
  int year = 1;
  int month = 1;
  int day = 1;
};

class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateKind kind) : ticks(Clamp(ticks)), kind(kind) {}

  static DateTime MinValue(DateKind kind = DateKind::Utc) { return DateTime(0, kind); }
  // Seconds since 1970 as a UTC reading; callers pass stored 32-bit values.
  static DateTime FromUnixSeconds(int64_t seconds);
  static DateTime FromUnixSecondsExact(double seconds, DateKind kind = DateKind::Utc);
  static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second, DateKind kind);
  // Exactly "yyyy-MM-dd"; false for anything else or an impossible date.
  static bool ParseDate(const std::string& text, DateKind kind, DateTime& out);

  int64_t Ticks() const { return ticks; }
  DateKind Kind() const { return kind; }
  DateTime AddSeconds(double seconds) const;
  DateTime AddTicks(int64_t delta) const;
  DateTime AddDays(int64_t days) const { return AddTicks(SaturatingMul(days, kTicksPerDay)); }
  // Whole seconds since 1970 of this reading, rounded toward minus infinity.
  int64_t SecondsSinceEpoch() const;
  double SecondsSinceEpochExact() const;
  int64_t DayNumber() const { return ticks / kTicksPerDay; }  // days since 0001-01-01
  DateTime Date() const { return DateTime(DayNumber() * kTicksPerDay, kind); }
  CivilDate Civil() const;
  int Hour() const { return static_cast<int>(ticks % kTicksPerDay / (kTicksPerSecond * 3600)); }
  int Minute() const { return static_cast<int>(ticks % (kTicksPerSecond * 3600) / (kTicksPerSecond * 60)); }
  int Second() const { return static_cast<int>(ticks % (kTicksPerSecond * 60) / kTicksPerSecond); }
  std::string FormatDate() const;  // "yyyy-MM-dd"

  // Compares the tick counts; callers compare readings of the same kind.
  friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
  friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }

  static int64_t SaturatingAdd(int64_t a, int64_t b);
  static int64_t SaturatingMul(int64_t a, int64_t b);

 private:
  static constexpr int64_t Clamp(int64_t t) { return t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t); }
  int64_t ticks = 0;
  DateKind kind = DateKind::Utc;
};

// Whole days from 0001-01-01 to the given date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(int64_t days);

}  // namespace ambrel
