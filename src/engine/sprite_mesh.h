// Turns a sprite into quads: drawn whole, stretched to a size, or 9-sliced so that its border keeps its
// size and only the middle stretches. Quads go to the item (or mask shape) the DrawList has open.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/draw_list.h"
#include "engine/sprite.h"

namespace ambrel {

enum class DrawMode { Simple, Sliced };

struct SpriteDraw {
  const Sprite* sprite = nullptr;
  glm::vec2 size{0, 0};  // world units; zero takes the sprite's own size
  DrawMode mode = DrawMode::Simple;
  bool flipX = false;
  bool flipY = false;
  // Fits the sprite inside `size` with its own proportions.
  bool preserveAspect = false;
  Color tint;
};

void AddSpriteQuads(DrawList& list, const glm::mat4& world, const SpriteDraw& draw);

// The rectangle the sprite covers in its object's space: bottom left and top right.
std::pair<glm::vec2, glm::vec2> SpriteBounds(const SpriteDraw& draw);

}  // namespace ambrel
