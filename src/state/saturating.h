// Sums of the game's counts: coins, stars, levels, tokens and the like. They run in 64 bits and stop at
// the ends of the stored 32-bit range, so that a count near the top never wraps round, neither in the
// profile nor on the screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ambrel {

inline int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int SaturatingAdd(int a, int b) { return ClampToInt(int64_t{a} + b); }
inline int SaturatingSub(int a, int b) { return ClampToInt(int64_t{a} - b); }

}  // namespace ambrel
