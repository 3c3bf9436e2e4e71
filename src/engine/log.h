// The game's log: plain lines at three levels. It goes to standard error, and tests can read it back.
// An engine error (a dead reference, a missing path, a broken scene) is logged at Error level and fails
// the test it happens in.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }

  // Lower levels than this are not printed (they are still captured).
  static void SetPrintLevel(LogLevel level);
  static void SetPrinting(bool on);
  // Whether lines are kept for Captured: on unless turned off, for tests; a player's game keeps none, as
  // nothing in it reads them back. Errors are counted either way.
  static void SetCapturing(bool on);

  // Everything written since the last Clear, for tests and the driver's exit status. Writing takes a lock,
  // since the watchdog writes from its own thread; read this while no other thread writes.
  static const std::vector<LogLine>& Captured();
  static int ErrorCount();
  static void Clear();
};

}  // namespace ambrel
