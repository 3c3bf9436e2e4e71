/*
 * Clock, random and platform questions are forwarded to the run's GameClock and StateEnvironment,
 * so those must be in place before such a call. The immediate saves all end in one atomic write on
 * the calling thread, while the background save queues on the installed FileWriter or falls back
 * to that same write. Either way a failure is logged first and then handed to the caller's
 * callback. The merges change the local list in place, and the highlight functions all turn
 * bracket markers into tags through one shared replacement.
 */
#include "state/helpers.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "state/analytics_sink.h"
#include "state/game_clock.h"
#include "state/installed.h"
#include "state/names.h"
#include "state/state_services.h"

namespace ambrel {
namespace {

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty, since an empty one matches everywhere
// and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The second pass also runs over the inserted openers, so these must not contain "]".
std::string Replaced(std::string_view text, std::string_view open, std::string_view close) {
  std::string out(text);
  ReplaceAll(out, "[", open);
  ReplaceAll(out, "]", close);
  return out;
}

// Two digits with the sign in front, as countdowns print a negative component ("-05").
std::string TwoDigits(int64_t v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

void Failed(const std::string& path, const FileError& error, const WriteFailure& onFail) {
  Log::Error("Save file: error '{}' while saving {}", error.message, path);
  // Callers may leave the callback out, and calling an empty std::function would throw.
  if (onFail) onFail(error);
}

// When this returns false, the failure has already been logged and passed on, so callers need not
// report it again.
bool Write(const std::string& path, std::string_view data, const WriteFailure& onFail) {
  if (auto error = Files::WriteAtomic(path, data)) {
    Failed(path, *error, onFail);
    return false;
  }
  return true;
}

}  // namespace

// Days are not capped, the other parts wrap: 93784 gives 1 day, 2 hours, 3 minutes, 4 seconds.
// Division truncates toward zero, so a negative span puts the sign on each non-zero part: -65
// gives -1 minute and -5 seconds.
TimeSpanParts TimeSpanParts::FromSeconds(int64_t total) {
  TimeSpanParts p;
  p.days = total / 86400;
  p.hours = static_cast<int>(total / 3600 % 24);
  p.minutes = static_cast<int>(total / 60 % 60);
  p.seconds = static_cast<int>(total % 60);
  return p;
}

DateTime Helpers::CurrentTime() { return GameClock::Instance().UtcNow(); }
DateTime Helpers::CurrentLocalTime() { return GameClock::Instance().LocalNow(); }
DateTime Helpers::ToLocal(DateTime t) { return GameClock::Instance().ToLocal(t); }
DateTime Helpers::ToUtc(DateTime t) { return GameClock::Instance().ToUtc(t); }

int Helpers::UnixTimeStampFromDate(DateTime t) {
  int64_t s = ToUtc(t).SecondsSinceEpoch();
  // Seconds are clamped rather than wrapped, so a date past January 2038 stays at the largest int
  // instead of turning negative.
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int>(s);
}

DateTime Helpers::DateFromUnixTimeStamp(int64_t seconds) { return DateTime::FromUnixSeconds(seconds); }

// Reads DeviceUtcNow, whereas Now goes through CurrentTime to UtcNow.
int Helpers::UtcNowTimestamp() { return UnixTimeStampFromDate(GameClock::Instance().DeviceUtcNow()); }

bool Helpers::CheckDailyReward(int lastSessionTimestamp, int& daysPlayedInRow) {
  // Zero stands for no earlier session: there is no reward and the count stays untouched.
  if (lastSessionTimestamp == 0) return false;
  int64_t lastDay = ToLocal(DateFromUnixTimeStamp(lastSessionTimestamp)).DayNumber();
  int64_t today = CurrentLocalTime().DayNumber();
  if (lastDay == today) return false;
  // Local calendar days are compared, not 24-hour spans. Playing at 23:50 and again at 00:10 turns
  // a row of 3 into 4, while skipping a whole day restarts it at 1.
  daysPlayedInRow = lastDay == today - 1 ? daysPlayedInRow + 1 : 1;
  return true;
}

std::string Helpers::TimeSpanToString(int64_t seconds) {
  TimeSpanParts p = TimeSpanParts::FromSeconds(seconds);
  if (p.days > 0) return fmt::format("{}d {}h", p.days, TwoDigits(p.hours));
  if (p.hours > 0) return fmt::format("{}h {}m", p.hours, TwoDigits(p.minutes));
  return fmt::format("{}m {}s", p.minutes, TwoDigits(p.seconds));
}

std::string Helpers::TimeSpanToShortString(int64_t seconds) { return TimeSpanToString(seconds); }

// Smaller units are dropped, not rounded: 7199 seconds gives "1h".
std::string Helpers::TimeSpanToSingleUnitString(int64_t seconds) {
  TimeSpanParts p = TimeSpanParts::FromSeconds(seconds);
  if (p.days > 0) return fmt::format("{}d", p.days);
  if (p.hours > 0) return fmt::format("{}h", p.hours);
  if (p.minutes > 0) return fmt::format("{}m", p.minutes);
  return fmt::format("{}s", p.seconds);
}

std::string Helpers::PersistentDataPath() { return StateEnvironment::Instance().dataFolder; }

bool Helpers::SafeWriteAllText(const std::string& path, std::string_view text, const WriteFailure& onFail) {
  return Write(path, text, onFail);
}

bool Helpers::SafeWriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                                const WriteFailure& onFail) {
  // The explicit size keeps zero bytes inside the data from ending it early.
  return Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), onFail);
}

bool Helpers::SafeWriteAllLines(const std::string& path, const std::vector<std::string>& lines,
                                const WriteFailure& onFail) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    // The last line gets its newline too, and an empty list writes an empty file.
    text += '\n';
  }
  return Write(path, text, onFail);
}

void Helpers::SafeWriteInBackground(const std::string& path, std::string text, const WriteFailure& onFail) {
  FileWriter* writer = Installed<FileWriter>::Find();
  if (!writer) {
    Write(path, text, onFail);
    return;
  }
  // The path and callback are captured by copy because the failure may arrive after this call has
  // returned. Whatever the callback refers to must live that long.
  writer->Write(path, std::move(text), [path, onFail](const FileError& error) { Failed(path, error, onFail); });
}

void Helpers::FlushFiles() {
  if (FileWriter* writer = Installed<FileWriter>::Find()) writer->Flush();
}

void Helpers::MergeIntArrays(std::vector<int>& local, const std::vector<int>& remote) {
  std::size_t had = local.size();
  if (local.size() < remote.size()) local.resize(remote.size(), 0);
  // Slots that local lacked take the remote value as it is, because a maximum with the filler 0
  // would lose negatives. Local {3, 1} with remote {2, 5, -1} becomes {3, 5, -1}; extra local
  // entries stay.
  for (std::size_t i = 0; i < remote.size(); ++i) local[i] = i < had ? std::max(local[i], remote[i]) : remote[i];
}

void Helpers::MergeBoolArrays(std::vector<bool>& local, const std::vector<bool>& remote) {
  std::size_t had = local.size();
  if (local.size() < remote.size()) local.resize(remote.size(), false);
  for (std::size_t i = 0; i < remote.size(); ++i) local[i] = i < had ? (local[i] || remote[i]) : remote[i];
}

void Helpers::MergeStringLists(std::vector<std::string>& local, const std::vector<std::string>& remote) {
  // The search covers entries just appended, so a duplicate within remote is added once. Local
  // order is kept.
  for (const auto& r : remote)
    if (std::find(local.begin(), local.end(), r) == local.end()) local.push_back(r);
}

std::string Helpers::FormatTags(std::string_view text, const FormatInfo& f) {
  std::string openers, closers;
  if (!f.Color.empty()) {
    openers += "<color=#" + f.Color + ">";
    // Closers are put in front so that tags close in reverse order: "[x]" with colour ff0000 and
    // bold becomes "<color=#ff0000><b>x</b></color>".
    closers = "</color>" + closers;
  }
  if (f.Bold) {
    openers += "<b>";
    closers = "</b>" + closers;
  }
  if (f.Underscore) {
    openers += "<u>";
    closers = "</u>" + closers;
  }
  return Replaced(text, openers, closers);
}

std::string Helpers::ColorizeTags(std::string_view text, std::string_view color) {
  return Replaced(text, "<color=#" + std::string(color) + ">", "</color>");
}
std::string Helpers::MakeTagsBold(std::string_view text) { return Replaced(text, "<b>", "</b>"); }
std::string Helpers::MakeTagsUnderscored(std::string_view text) { return Replaced(text, "<u>", "</u>"); }

std::string Helpers::InsertNewLines(std::string_view text) {
  std::string out(text);
  ReplaceAll(out, "|", "<br>");
  return out;
}

int Helpers::RandomRange(int min, int maxInclusive) {
  return StateEnvironment::Instance().random->Range(min, maxInclusive);
}

int Helpers::RandomRangeWithStep(int min, int max, int step) {
  // Counts the whole steps that fit, so max is drawn only when it lies on a step: 10 to 24 by 5
  // yields 10, 15 or 20. A zero step yields min.
  int n = step == 0 ? 0 : (max - min) / step;
  return min + step * RandomRange(0, n);
}

Helpers::Rgba Helpers::WebColor(std::string_view text) {
  if (text.empty() || text[0] != '#') return {};
  std::string_view hex = text.substr(1);
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<int> v;
  for (char c : hex) {
    if (digit(c) < 0) return {};
    v.push_back(digit(c));
  }
  auto pair = [&](std::size_t i) { return static_cast<float>(v[i] * 16 + v[i + 1]) / 255.0f; };
  // A short digit is doubled by multiplying by 17, so 8 becomes 136, the same as "88".
  if (v.size() == 3)
    return {static_cast<float>(v[0] * 17) / 255.0f, static_cast<float>(v[1] * 17) / 255.0f,
            static_cast<float>(v[2] * 17) / 255.0f, 1};
  if (v.size() == 6) return {pair(0), pair(2), pair(4), 1};
  if (v.size() == 8) return {pair(0), pair(2), pair(4), pair(6)};
  return {};
}

std::string Helpers::LeaveDigitsOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string Helpers::DeviceAndSystemInfo() { return StateEnvironment::Instance().deviceInfo; }

// This is a function, not a macro, so the condition and message are evaluated in release builds
// too.
void Helpers::Assert(bool condition, const std::string& message) {
  if (condition) return;
#ifndef NDEBUG
  ProgrammingError("Assert: " + message);
#else
  StateAnalytics::GameEvent("assert_fail", message);
#endif
}

std::string Styler::Green(std::string_view text) { return fmt::format("<color=#77dd77>{}</color>", text); }
std::string Styler::BoldGreen(std::string_view text) { return fmt::format("<color=#77dd77><b>{}</b></color>", text); }
std::string Styler::SizeInPercernt(std::string_view text, int percent) {
  return fmt::format("<size={}%>{}</size>", percent, text);
}

void SimpleTimer::Update(float dt) {
  if (delay > 0) {
    delay -= dt;
    if (delay < 0) {
      // The part of the frame left after the delay counts as running time: a delay of 0.25 and a
      // step of 0.5 give a time of 0.25.
      time += -delay;
      delay = 0;
    }
  } else {
    time += dt;
  }
  if (time >= totalTime) {
    if (looped) {
      // Keeping the overshoot stops a looped timer from drifting: 1.25 of 1 continues at 0.25.
      // Looped timers never report finished.
      time -= totalTime;
    } else {
      time = totalTime;
      finished = true;
    }
  }
}

std::string Helpers::NewGuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    // Drawn even where the digit is then fixed, so each GUID advances the shared generator by 32
    // draws.
    int nibble = Helpers::RandomRange(0, 15);
    if (i == 12) nibble = 4;                 // version 4
    // Keeps the two low random bits, so the digit is 8, 9, a or b; a draw of 13 becomes 9.
    if (i == 16) nibble = 8 | (nibble & 3);  // the variant bits
    out += kHex[nibble];
  }
  return out;
}

}  // namespace ambrel
