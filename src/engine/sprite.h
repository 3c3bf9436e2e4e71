// One picture inside an atlas page, ready to draw: where it sits on its texture, its size, pivot and
// 9-slice border. Owned by its Atlas; whoever keeps one across frames keeps a SpriteHandle.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace ambrel {

class Texture;

struct Sprite {
  std::string name;
  Texture* texture = nullptr;
  glm::vec2 uvMin{0, 0};  // top left on the page
  glm::vec2 uvMax{1, 1};  // bottom right
  glm::vec2 pixelSize{0, 0};
  glm::vec2 pivot{0.5f, 0.5f};   // fraction of the size, from the bottom left
  glm::vec4 border{0, 0, 0, 0};  // pixels: left, bottom, right, top
  float ppu = 100;

  glm::vec2 WorldSize() const { return pixelSize / ppu; }
  bool Sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// A sprite with a share in the atlas that holds it: what it points at stays valid while the handle
// lives, also after the atlas's bundle has been let go. Let go of it to let the atlas go.
using SpriteHandle = std::shared_ptr<const Sprite>;

}  // namespace ambrel
