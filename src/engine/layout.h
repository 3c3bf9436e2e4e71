// Lays out the active children of its object in a row, a column or a grid of equal cells, from the
// top left, and tells how much room they take. It lays out again each frame, so children that come,
// go or change their active flag find their places by the next drawing.
#pragma once

#include "engine/component.h"
#include "engine/field_visitor.h"

#include <glm/vec2.hpp>

namespace ambrel {

enum class LayoutMode { Row, Column, Grid };
std::span<const EnumName> EnumNames(LayoutMode);

class Layout : public Component {
 public:
  LayoutMode mode = LayoutMode::Column;
  glm::vec2 cellSize{1, 1};  // each child's room
  glm::vec2 spacing{0, 0};   // between cells
  int columns = 3;           // for a grid
  glm::vec2 padding{0, 0};   // before the first cell, left and top

  void Fields(FieldVisitor& f) override;
  // Places the children now; each sits in the middle of its cell.
  void Apply();
  // The room the laid-out children take, padding included.
  glm::vec2 ContentSize() const { return content; }

 protected:
  void LateUpdate(float dt) override { Apply(); }

 private:
  glm::vec2 content{0, 0};
};

}  // namespace ambrel
