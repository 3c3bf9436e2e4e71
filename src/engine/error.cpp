/*
 * Turns a caught exception into one log line and returns.
 */
#include "engine/error.h"

#include "engine/log.h"

namespace ambrel {

void ReportEngineError(const std::exception& error, std::string_view where) {
  Log::Error("{}: {}", where, error.what());
}

}  // namespace ambrel
