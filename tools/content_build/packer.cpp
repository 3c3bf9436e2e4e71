/*
 * Packs rectangles onto square pages by keeping, for each page, the outline of what is filled so
 * far as a row of segments from left to right. Pack sorts the rectangles, tries each one on the
 * open pages in turn and opens another page only when none of them has room. Skyline::Place picks
 * the spot and Raise lifts the outline over it, so between calls the segments cover the page's
 * whole width without gaps or overlaps.
 */
#include "packer.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>

namespace ambrel::content {
namespace {

// One flat stretch of the outline: [x, x + w) counts as filled up to y, gaps underneath included.
struct Segment {
  int x = 0;
  int y = 0;
  int w = 0;
};

class Skyline {
 public:
  explicit Skyline(int size) : size(size), line{{0, 0, size}} {}

  std::optional<PackPlace> Place(PackSize item) {
    int bestY = INT_MAX, bestX = 0;
    size_t bestAt = 0;
    // Only segment starts are tried as x. The rectangle rests on the highest segment under it: 6
    // wide at x = 0 over {0,0,4},{4,3,4}, it lands at y = 3. The strict < keeps the leftmost of
    // equal heights.
    for (size_t i = 0; i < line.size(); ++i) {
      int x = line[i].x;
      if (x + item.w > size) break;
      int y = 0;
      for (size_t j = i; j < line.size() && line[j].x < x + item.w; ++j) y = std::max(y, line[j].y);
      if (y + item.h <= size && y < bestY) {
        bestY = y;
        bestX = x;
        bestAt = i;
      }
    }
    if (bestY == INT_MAX) return std::nullopt;
    Raise(bestAt, bestX, bestY + item.h, item.w);
    usedW = std::max(usedW, bestX + item.w);
    usedH = std::max(usedH, bestY + item.h);
    return PackPlace{0, bestX, bestY};
  }

  PackSize Used() const { return {RoundUp(usedW), RoundUp(usedH)}; }

 private:
  // 5 gives 8, while 8 stays 8.
  static int RoundUp(int v) { return (v + 3) / 4 * 4; }

  // The new segment covers [x, x + w); what it hides goes, what sticks out on the right is kept.
  void Raise(size_t at, int x, int y, int w) {
    std::vector<Segment> next(line.begin(), line.begin() + long(at));
    next.push_back({x, y, w});
    // On an empty page 16 wide, a rectangle 5 wide and 7 high turns {0,0,16} into
    // {0,7,5},{5,0,11}.
    for (size_t j = at; j < line.size(); ++j) {
      int end = line[j].x + line[j].w;
      if (end <= x + w) continue;
      int start = std::max(line[j].x, x + w);
      next.push_back({start, line[j].y, end - start});
    }
    line.clear();
    for (auto& s : next) {
      if (!line.empty() && line.back().y == s.y)
        line.back().w += s.w;
      else
        line.push_back(s);
    }
  }

  int size;
  std::vector<Segment> line;
  int usedW = 0;
  int usedH = 0;
};

}  // namespace

PackResult Pack(const std::vector<PackSize>& sizes, int pageSize) {
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // std::sort is not stable, so the index decides between equal sizes and fixes the order.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
    if (sizes[a].w != sizes[b].w) return sizes[a].w > sizes[b].w;
    return a < b;
  });
  PackResult result;
  result.places.resize(sizes.size());
  std::vector<Skyline> pages;
  for (size_t i : order) {
    std::optional<PackPlace> place;
    for (size_t p = 0; p < pages.size() && !place; ++p) {
      place = pages[p].Place(sizes[i]);
      if (place) place->page = int(p);
    }
    if (!place) {
      pages.emplace_back(pageSize);
      place = pages.back().Place(sizes[i]);
      place->page = int(pages.size() - 1);
    }
    result.places[i] = *place;
  }
  for (auto& page : pages) result.pages.push_back(page.Used());
  return result;
}

}  // namespace ambrel::content
