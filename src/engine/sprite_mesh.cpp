/*
 * AddSpriteQuads gets the sprite's rectangle from SpriteBounds and emits either one quad or up to
 * nine, all through the same world matrix. Positions are in world units around the pivot, while
 * texture coordinates come from the border in pixels, so the two grids are worked out separately
 * and paired cell by cell.
 */
#include "engine/sprite_mesh.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

namespace ambrel {

std::pair<glm::vec2, glm::vec2> SpriteBounds(const SpriteDraw& draw) {
  glm::vec2 size = draw.size;
  if (size.x == 0 && size.y == 0 && draw.sprite) size = draw.sprite->WorldSize();
  if (draw.preserveAspect && draw.sprite) {
    glm::vec2 own = draw.sprite->WorldSize();
    // The smaller ratio wins: a 2 by 1 sprite in a 4 by 4 size is scaled by 2 to 4 by 2.
    if (own.x > 0 && own.y > 0) size = own * std::min(size.x / own.x, size.y / own.y);
  }
  glm::vec2 pivot = draw.sprite ? draw.sprite->pivot : glm::vec2(0.5f);
  glm::vec2 min = -pivot * size;
  return {min, min + size};
}

void AddSpriteQuads(DrawList& list, const glm::mat4& worldIn, const SpriteDraw& draw) {
  const Sprite* sprite = draw.sprite;
  if (!sprite) return;
  glm::mat4 world = worldIn;
  // A negative scale mirrors about the pivot, so a sprite with an off-centre pivot swaps to the
  // other side of it.
  if (draw.flipX || draw.flipY) world = glm::scale(world, glm::vec3(draw.flipX ? -1 : 1, draw.flipY ? -1 : 1, 1));
  auto [min, max] = SpriteBounds(draw);
  if (draw.mode == DrawMode::Simple || !sprite->Sliced()) {
    list.AddQuad(world, min, max, sprite->uvMin, sprite->uvMax, draw.tint);
    return;
  }
  // Borders in world units, shrunk together when the size is smaller than both borders.
  glm::vec2 size = max - min;
  glm::vec4 b = sprite->border / sprite->ppu;
  // Two borders of 1 in a width of 1.5 are scaled by 0.75 each, which leaves the middle column
  // empty.
  float sx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.0f;
  float sy = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.0f;
  std::array<float, 4> xs = {min.x, min.x + b.x * sx, max.x - b.z * sx, max.x};
  std::array<float, 4> ys = {min.y, min.y + b.y * sy, max.y - b.w * sy, max.y};
  glm::vec2 du = sprite->uvMax - sprite->uvMin;
  std::array<float, 4> us = {sprite->uvMin.x, sprite->uvMin.x + du.x * sprite->border.x / sprite->pixelSize.x,
                             sprite->uvMax.x - du.x * sprite->border.z / sprite->pixelSize.x, sprite->uvMax.x};
  // v grows downwards on the page: the bottom row of quads takes the largest v.
  std::array<float, 4> vs = {sprite->uvMax.y, sprite->uvMax.y - du.y * sprite->border.y / sprite->pixelSize.y,
                             sprite->uvMin.y + du.y * sprite->border.w / sprite->pixelSize.y, sprite->uvMin.y};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Drops cells without area, from a zero border or a middle squeezed out.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      list.AddQuad(world, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row + 1]},
                   {us[col + 1], vs[row]}, draw.tint);
    }
  }
}

}  // namespace ambrel
