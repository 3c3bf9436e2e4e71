// Places rectangles on as few pages as it can, lowest and leftmost first (a skyline), biggest first.
// The order of the input does not change the result beyond ties, which the input order breaks, so the
// same sprites always give the same pages.
#pragma once

#include <vector>

namespace ambrel::content {

struct PackSize {
  int w = 0;
  int h = 0;
};

struct PackPlace {
  int page = 0;
  int x = 0;
  int y = 0;
};

struct PackResult {
  std::vector<PackPlace> places;  // one per input rectangle, in input order
  std::vector<PackSize> pages;    // each trimmed to what it holds, in multiples of 4
};

// Every rectangle must fit in pageSize × pageSize.
PackResult Pack(const std::vector<PackSize>& sizes, int pageSize);

}  // namespace ambrel::content
