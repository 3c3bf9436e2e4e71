/*
 * Converts between tick counts, Unix seconds and calendar dates. Inputs become ticks through
 * saturating arithmetic, and the constructor then clamps the result to the supported years, so
 * out-of-range input ends at the first or last moment. Calendar work goes through day numbers,
 * with DaysFromCivil and CivilFromDays as inverses of each other. The kind is carried along as a
 * label and never shifts the ticks.
 */
#include "state/date_time.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace ambrel {
namespace {

constexpr int64_t kUnixEpochDays = 719'162;  // 1970-01-01 counted from 0001-01-01

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

int64_t DateTime::SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // A sum can overflow only when both operands have the same sign, so the sign of b alone picks
  // the bound.
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

int64_t DateTime::SaturatingMul(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r))
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return r;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  return DateTime(SaturatingAdd(kUnixEpochTicks, SaturatingMul(seconds, kTicksPerSecond)), DateKind::Utc);
}

DateTime DateTime::FromUnixSecondsExact(double seconds, DateKind kind) {
  return DateTime(kUnixEpochTicks, kind).AddSeconds(seconds);
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateKind kind) {
  int64_t t = SaturatingMul(DaysFromCivil(year, month, day), kTicksPerDay);
  t = SaturatingAdd(t, (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond);
  return DateTime(t, kind);
}

bool DateTime::ParseDate(const std::string& text, DateKind kind, DateTime& out) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  auto digits = [&](int from, int count, int& value) {
    value = 0;
    for (int i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int y, m, d;
  if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return false;
  // The month is checked before DaysInMonth runs, because that function indexes its table with m -
  // 1.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  out = FromCivil(y, m, d, 0, 0, 0, kind);
  return true;
}

DateTime DateTime::AddSeconds(double seconds) const {
  double delta = std::round(seconds * static_cast<double>(kTicksPerSecond));
  if (std::isnan(delta)) return *this;
  // 9.2e18 lies just below the int64_t limit of about 9.22e18, so the cast further down stays
  // defined.
  if (delta >= 9.2e18) return DateTime(kMaxTicks, kind);
  if (delta <= -9.2e18) return DateTime(0, kind);
  return AddTicks(static_cast<int64_t>(delta));
}

DateTime DateTime::AddTicks(int64_t delta) const { return DateTime(SaturatingAdd(ticks, delta), kind); }

int64_t DateTime::SecondsSinceEpoch() const {
  int64_t d = ticks - kUnixEpochTicks;
  int64_t s = d / kTicksPerSecond;
  // Division truncates toward zero, so one tick before 1970 gives 0 and is corrected to -1 here.
  if (d % kTicksPerSecond < 0) --s;
  return s;
}

double DateTime::SecondsSinceEpochExact() const {
  return static_cast<double>(ticks - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

CivilDate DateTime::Civil() const { return CivilFromDays(DayNumber()); }

std::string DateTime::FormatDate() const {
  CivilDate c = Civil();
  return fmt::format("{:04}-{:02}-{:02}", c.year, c.month, c.day);
}

int64_t DaysFromCivil(int year, int month, int day) {
  // The usual era arithmetic from 1970-01-01, then moved to count from 0001-01-01.
  int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Counts months from March = 0, which puts January at 10, February at 11 and the leap day at the
  // end of the year.
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe is 135080; 4 * 146097 + 135080 = 719468, so the result is
  // exactly kUnixEpochDays.
  return era * 146097 + doe - 719468 + kUnixEpochDays;
}

CivilDate CivilFromDays(int64_t days) {
  int64_t z = days - kUnixEpochDays + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Removes the leap days before dividing. On the era's last day, 146096, the final term makes it
  // 145999 / 365 = 399; without it the result would be year 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverse of the month formula: day 31 gives 157 / 153 = 1, which is April, and the next line
  // gives day 1.
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

}  // namespace ambrel
