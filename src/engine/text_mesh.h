// Turns laid-out text into quads: an optional shadow, then the letters with their outline, then the
// inline sprites, all under one sort key so they stay together.
#pragma once

#include <glm/mat4x4.hpp>

#include "engine/draw_list.h"
#include "engine/text_layout.h"

namespace ambrel {

class Texture;

struct TextLook {
  // In units of the font's field, where 0.5 spans its whole spread.
  float dilation = 0;          // thickens every letter
  float boldDilation = 0.08f;  // more for <b>
  float outline = 0;
  Color outlineColor{0, 0, 0, 1};
  bool shadow = false;
  glm::vec2 shadowOffset{0.03f, -0.03f};  // world units
  Color shadowColor{0, 0, 0, 0.5f};
  float shadowSoftness = 0.15f;
  float alpha = 1;  // multiplies every colour
};

// Letters with an index at or past `visibleLimit` are left out (all show when it is negative).
void AddTextQuads(DrawList& list, SortKey key, const glm::mat4& world, const TextLayout& layout, Texture* fontPage,
                  const TextLook& look, int visibleLimit = -1);

}  // namespace ambrel
