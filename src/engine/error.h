// The one kind of failure the engine reports instead of crashing: a dead reference, a missing path or
// component, a broken scene. It ends the hook, routine or callback that met it; the frame goes on.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ambrel {

struct EngineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Logs the failure at Error level as "WHERE: MESSAGE". Every place that calls game code catches
// std::exception and hands it here, so an error never unwinds past a hook into the frame.
void ReportEngineError(const std::exception& error, std::string_view where);

}  // namespace ambrel
