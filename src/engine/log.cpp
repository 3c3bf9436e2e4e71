/*
 * Passes messages from any thread through one process-wide sink, which counts errors, keeps lines
 * for reading back and prints to standard error. Each member takes the sink's lock except
 * Captured, which hands out the vector itself, so a lock taken there would end before the caller
 * read a line.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace ambrel {
namespace {

// The log is the one process-wide sink that exists before any Application; it holds no game state.
struct LogSink {
  std::vector<LogLine> lines;
  int errors = 0;
  LogLevel printLevel = LogLevel::Info;
  bool printing = true;
  bool capturing = true;
  std::mutex lock;
};

LogSink& Sink() {
  static LogSink sink;  // NOLINT: the log outlives every Application by design
  return sink;
}

constexpr std::size_t kMaxCapturedLines = 20000;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "I ";
    case LogLevel::Warning: return "W ";
    case LogLevel::Error: return "E ";
  }
  return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogSink& s = Sink();
  std::lock_guard guard(s.lock);
  if (level == LogLevel::Error) ++s.errors;
  if (s.capturing) {
    // At 20000 kept lines the oldest 10000 go in one erase, so the rest are shifted once in 10000
    // writes rather than at each one.
    if (s.lines.size() >= kMaxCapturedLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxCapturedLines / 2);
    s.lines.push_back({level, std::string(text)});
  }
  if (s.printing && level >= s.printLevel) {
    // A string_view need not end in a null, so its length goes along as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

void Log::SetPrintLevel(LogLevel level) {
  std::lock_guard guard(Sink().lock);
  Sink().printLevel = level;
}
void Log::SetPrinting(bool on) {
  std::lock_guard guard(Sink().lock);
  Sink().printing = on;
}
void Log::SetCapturing(bool on) {
  std::lock_guard guard(Sink().lock);
  Sink().capturing = on;
  // Swapping with an empty vector gives the memory back, which clear() would keep.
  if (!on) std::vector<LogLine>().swap(Sink().lines);
}
const std::vector<LogLine>& Log::Captured() { return Sink().lines; }
int Log::ErrorCount() {
  std::lock_guard guard(Sink().lock);
  return Sink().errors;
}
void Log::Clear() {
  std::lock_guard guard(Sink().lock);
  Sink().lines.clear();
  Sink().errors = 0;
}

}  // namespace ambrel
