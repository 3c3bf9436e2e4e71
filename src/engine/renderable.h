// The base of every component that draws. The renderer walks the active objects of every loaded scene
// from the roots down and asks each enabled one to add its quads; sorting groups and masks found on the
// way wrap what lies below them. Each keeps its own alpha: a parent's fade never reaches its children.
#pragma once

#include <glm/mat4x4.hpp>
#include <span>
#include <string>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/field_visitor.h"
#include "engine/sprite.h"
#include "engine/tween.h"

namespace ambrel {

class Font;
class SpriteSource;

std::span<const EnumName> EnumNames(Layer);

// Straight from `a` at 0 to `b` at 1, every channel.
Color MixColors(const Color& a, const Color& b, float t);

// What a component draws with, for one frame.
struct DrawContext {
  DrawList& list;
  SpriteSource* sprites = nullptr;
  Font* font = nullptr;
  float unitsPerPixel = 0.01f;
};

class Renderable : public Component, public Fadable {
 public:
  Layer layer = Layer::Default;
  int order = 0;
  Color color;

  void Fields(FieldVisitor& f) override;
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }
  SortKey Key() const;

  virtual void Draw(DrawContext& context) = 0;
};

// Draws its object and everything below it as one unit at its layer and order.
class SortingGroup : public Component {
 public:
  Layer layer = Layer::Default;
  int order = 0;
  void Fields(FieldVisitor& f) override;
};

// A picture found by atlas and sprite name, looked up once and held (with its atlas) until the names
// change or another source is asked.
class SpriteRef {
 public:
  std::string atlas;
  std::string sprite;
  void Fields(FieldVisitor& f);
  // None, and one logged error, when the atlas or sprite is unknown.
  const Sprite* Resolve(SpriteSource* source);
  // The names changed: the picture held so far is let go at once.
  void Changed() {
    resolved = false;
    found.reset();
  }

 private:
  SpriteHandle found;
  SpriteSource* foundIn = nullptr;
  std::string foundName;
  bool resolved = false;
};

// Shows what lies below its object only inside its sprite's shape, or inside its rectangle when it has
// no sprite. Masks nest.
class Mask : public Component {
 public:
  SpriteRef picture;
  glm::vec2 size{0, 0};  // world units; zero takes the sprite's size
  void Fields(FieldVisitor& f) override;
  // Opens a mask on the list with this shape; the caller pops it after the children.
  void Begin(DrawContext& context);
};

}  // namespace ambrel
