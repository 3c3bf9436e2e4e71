// The value rules of the profile merge. Sums run in 64 bits and land back in the stored 32-bit range.
#pragma once

#include <algorithm>
#include <cstdint>

#include "state/saturating.h"

namespace ambrel {

// What each side gained or spent since the base, never below 0; without a base the larger side.
inline int ThreeWay(int local, int remote, const int* base) {
  if (!base) return std::max(local, remote);
  return ClampToInt(std::max<int64_t>(0, int64_t{local} + remote - *base));
}

}  // namespace ambrel
