// Small operations that every part of the game shares: the game clock and Unix seconds, the daily-play
// check, countdown texts, the safe file write, the list merges of the profile merge, the "[" "]" highlight
// markers, random numbers and platform facts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/files.h"
#include "state/date_time.h"

namespace ambrel {

struct FormatInfo {
  std::string Color;  // hex digits without "#"; empty for no colour
  bool Bold = false;
  bool Underscore = false;
};

using WriteFailure = std::function<void(const FileError&)>;

// A span of time as countdown labels show it.
struct TimeSpanParts {
  int64_t days = 0;
  int hours = 0, minutes = 0, seconds = 0;
  static TimeSpanParts FromSeconds(int64_t totalSeconds);
};

class Helpers {
 public:
  static constexpr int HR_ERROR_DISK_FULL = static_cast<int>(0x80070070u);
  static constexpr int HR_ERROR_HANDLE_DISK_FULL = static_cast<int>(0x80070027u);

  // Clock.
  static DateTime CurrentTime();
  static DateTime CurrentLocalTime();
  static int UnixTimeStampFromDate(DateTime t);
  static DateTime DateFromUnixTimeStamp(int64_t seconds);
  static int UtcNowTimestamp();
  static int Now() { return UnixTimeStampFromDate(CurrentTime()); }
  static DateTime ToLocal(DateTime t);
  static DateTime ToUtc(DateTime t);
  static bool CheckDailyReward(int lastSessionTimestamp, int& daysPlayedInRow);
  static std::string TimeSpanToString(int64_t seconds);
  static std::string TimeSpanToShortString(int64_t seconds);
  static std::string TimeSpanToSingleUnitString(int64_t seconds);

  // Files.
  static std::string PersistentDataPath();
  static bool SafeWriteAllText(const std::string& path, std::string_view text, const WriteFailure& onFail = {});
  static bool SafeWriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                                const WriteFailure& onFail = {});
  static bool SafeWriteAllLines(const std::string& path, const std::vector<std::string>& lines,
                                const WriteFailure& onFail = {});
  // The same safe write, landing later on the run's file writer so that the frame does not wait for the
  // disk; a failure is logged and reported in a later frame. At once where no writer runs (tests of the
  // rules alone).
  static void SafeWriteInBackground(const std::string& path, std::string text, const WriteFailure& onFail = {});
  // Waits until every write in the background has landed or failed.
  static void FlushFiles();
  static bool IsDiskFull(const FileError& failure) { return failure.noSpace; }

  // Merges.
  static void MergeIntArrays(std::vector<int>& local, const std::vector<int>& remote);
  static void MergeBoolArrays(std::vector<bool>& local, const std::vector<bool>& remote);
  static void MergeStringLists(std::vector<std::string>& local, const std::vector<std::string>& remote);

  // Rich text.
  static std::string FormatTags(std::string_view text, const FormatInfo& format);
  static std::string ColorizeTags(std::string_view text, std::string_view color);
  static std::string MakeTagsBold(std::string_view text);
  static std::string MakeTagsUnderscored(std::string_view text);
  static std::string InsertNewLines(std::string_view text);

  // Random numbers, from the run's shared generator.
  static int RandomRange(int min, int maxInclusive);
  // A random GUID in its 36-character lower-case text form.
  static std::string NewGuid();
  static int RandomRangeWithStep(int min, int max, int step);
  template <class T>
  static T PickRandomItemFromList(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(RandomRange(0, static_cast<int>(list.size()) - 1))];
  }
  template <class T>
  static bool PopRandom(std::vector<T>& list, T& out) {
    if (list.empty()) return false;
    auto i = static_cast<std::size_t>(RandomRange(0, static_cast<int>(list.size()) - 1));
    out = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  template <class T>
  static std::vector<T> ShuffleList(std::vector<T>& list) {
    std::vector<T> result;
    T item;
    while (PopRandom(list, item)) result.push_back(std::move(item));
    return result;
  }

  // Other.
  template <class T>
  static std::vector<std::string> ToStringList(const std::vector<T>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) {
      if constexpr (std::is_convertible_v<T, std::string>)
        out.emplace_back(i);
      else
        out.push_back(std::to_string(i));
    }
    return out;
  }
  template <class T>
  static void ArrayRemoveAt(std::vector<T>& items, std::size_t index) {
    if (index < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // "#rgb", "#rrggbb" or "#rrggbbaa"; opaque white for anything else.
  struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
  };
  static Rgba WebColor(std::string_view text);
  static std::string LeaveDigitsOnly(std::string_view text);
  static std::string DeviceAndSystemInfo();
  static std::string PlatformCode() { return "android"; }
  static bool IsPlatformAndroid() { return true; }
  static bool IsPlatformGoogle() { return true; }
  static bool IsPlatformiOS() { return false; }
  static bool IsPlatformEditor() { return false; }
  static bool IsPlatformWebGL() { return false; }
  static bool IsPlatformFacebook() { return false; }
  static bool IsPlatformWinStore() { return false; }
  static bool IsTouchScreen() { return true; }
  static bool IsSignInWithAppleAvailable() { return false; }
  // In a development build a broken assumption is an error; in a release build it is reported and play goes on.
  static void Assert(bool condition, const std::string& message);
};

// In-place shuffle: each index from the front swaps with a uniformly drawn one at or after it.
struct IListExtensions {
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    for (int i = 0; i + 1 < static_cast<int>(list.size()); ++i)
      std::swap(list[i], list[Helpers::RandomRange(i, static_cast<int>(list.size()) - 1)]);
  }
};

struct Styler {
  static std::string Green(std::string_view text);
  static std::string BoldGreen(std::string_view text);
  static std::string SizeInPercernt(std::string_view text, int percent);
};

// A timer that its owner advances every frame.
class SimpleTimer {
 public:
  SimpleTimer(float totalTime = 1, float delay = 0, bool looped = false)
      : totalTime(totalTime), delay(delay), looped(looped) {}
  void Update(float dt);
  void Restart() { time = 0; }
  float Delay() const { return delay; }
  float Time() const { return time; }
  float TotalTime() const { return totalTime; }
  bool Finished() const { return finished; }

 private:
  float time = 0;
  float totalTime;
  float delay;
  bool looped;
  bool finished = false;
};

}  // namespace ambrel
