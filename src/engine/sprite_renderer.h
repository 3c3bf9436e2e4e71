// Components that draw pictures: a sprite from an atlas (whole or nine-sliced), and a quad of a texture
// of its own whose corners and texture window can be moved (scrolling backgrounds, trapezoids).
#pragma once

#include <array>
#include <memory>

#include "engine/renderable.h"
#include "engine/sprite_mesh.h"

namespace ambrel {

class Texture;

std::span<const EnumName> EnumNames(DrawMode);

class SpriteRenderer : public Renderable {
 public:
  SpriteRef picture;
  glm::vec2 size{0, 0};  // world units; zero takes the sprite's own size
  DrawMode mode = DrawMode::Simple;
  bool flipX = false;
  bool flipY = false;
  // Keeps the sprite's proportions inside `size`: a slot that shows whichever picture it is given.
  bool preserveAspect = false;

  void Fields(FieldVisitor& f) override;
  void Draw(DrawContext& context) override;
  void SetSprite(std::string atlas, std::string sprite);
};

// A sprite whose border keeps its size while the middle stretches to `size`: frames, buttons, bars.
class SlicedSprite : public SpriteRenderer {
 public:
  SlicedSprite() { mode = DrawMode::Sliced; }
};

class TexturedQuad : public Renderable {
 public:
  // A PNG under the content folder, decoded when first drawn.
  std::string texture;
  bool repeat = false;
  // Bottom left, bottom right, top right, top left, in the object's space.
  std::array<glm::vec2, 4> corners{glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f),
                                   glm::vec2(-0.5f, 0.5f)};
  glm::vec2 uvOffset{0, 0};
  glm::vec2 uvScale{1, 1};

  TexturedQuad();
  ~TexturedQuad() override;
  void Fields(FieldVisitor& f) override;
  void Draw(DrawContext& context) override;

 private:
  std::unique_ptr<Texture> loaded;
  std::string loadedPath;
};

}  // namespace ambrel
