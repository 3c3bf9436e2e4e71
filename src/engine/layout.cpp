/*
 * Numbers the active children in order and turns each number into a column and row, which give the
 * cell's place; the highest column and row used then give the content size.
 */
#include "engine/layout.h"

#include <algorithm>

#include "engine/component_types.h"
#include "engine/object.h"

namespace ambrel {

std::span<const EnumName> EnumNames(LayoutMode) {
  static constexpr EnumName names[] = {{0, "Row"}, {1, "Column"}, {2, "Grid"}};
  return names;
}

void Layout::Fields(FieldVisitor& f) {
  f("mode", mode);
  f("cellSize", cellSize);
  f("spacing", spacing);
  f("columns", columns);
  f("padding", padding);
}

void Layout::Apply() {
  // A row is a grid too wide to wrap and a column is a grid one wide; never below 1, as it divides
  // below.
  int perRow = mode == LayoutMode::Row ? 1 << 30 : mode == LayoutMode::Column ? 1 : std::max(columns, 1);
  int placed = 0, usedColumns = 0, usedRows = 0;
  Object& self = object();
  for (int i = 0; i < self.ChildCount(); ++i) {
    Object& child = self.Child(i);
    if (!child.ActiveSelf()) continue;
    int column = placed % perRow, row = placed / perRow;
    usedColumns = std::max(usedColumns, column + 1);
    usedRows = std::max(usedRows, row + 1);
    glm::vec2 step = cellSize + spacing;
    glm::vec3 at = child.transform().LocalPosition();
    at.x = padding.x + column * step.x + cellSize.x / 2;
    at.y = -(padding.y + row * step.y + cellSize.y / 2);
    child.transform().SetLocalPosition(at);
    ++placed;
  }
  content = padding;
  // n cells have n - 1 gaps: 5 children in 3 columns, cells 2 wide and 0.5 apart, take 3 * 2 + 2 *
  // 0.5 = 7 across.
  if (placed > 0) {
    content.x += usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
    content.y += usedRows * cellSize.y + (usedRows - 1) * spacing.y;
  }
}

AMBREL_COMPONENT(Layout);

}  // namespace ambrel
