// The game's version and build number, shown by --version and sent to the server.
#pragma once

namespace ambrel {

inline constexpr const char* kVersionText = "1.21.0";

}  // namespace ambrel
