/*
 * Holds what drawable components share: their saved fields, sort key and colour mixing, the lookup
 * of sprites by atlas and name, and the drawing of a mask's shape. A SpriteRef resolves its names
 * when drawn and keeps the answer for the next frame.
 */
#include "engine/renderable.h"

#include "engine/component_types.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/sprite_mesh.h"
#include "engine/sprite_source.h"

namespace ambrel {

std::span<const EnumName> EnumNames(Layer) {
  // Static, because the returned span points into it.
  static constexpr EnumName names[] = {{0, "background"}, {1, "Default"}, {2, "Cards"},
                                       {3, "AboveCards"}, {4, "UI"},      {5, "Top"}};
  return names;
}

// `t` is not clamped, so a value outside 0 to 1 runs past either colour.
Color MixColors(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Renderable::Fields(FieldVisitor& f) {
  f("layer", layer);
  f("order", order);
  f("color", color);
}

SortKey Renderable::Key() const { return {layer, order, transform().WorldPosition().z}; }

void SortingGroup::Fields(FieldVisitor& f) {
  f("layer", layer);
  f("order", order);
}

void SpriteRef::Fields(FieldVisitor& f) {
  f("atlas", atlas);
  f("sprite", sprite);
}

const Sprite* SpriteRef::Resolve(SpriteSource* source) {
  if (sprite.empty() || !source) {
    found.reset();
    return nullptr;
  }
  // The last answer is reused while source and names match, even when it was null, so a missing
  // sprite is not looked up and logged again every frame.
  if (resolved && foundIn == source && foundName == atlas + "/" + sprite) return found.get();
  resolved = true;
  foundIn = source;
  foundName = atlas + "/" + sprite;
  found = source->FindSprite(atlas, sprite);
  if (!found) Log::Error("no sprite {} in atlas {}", sprite, atlas);
  return found.get();
}

void Mask::Fields(FieldVisitor& f) {
  picture.Fields(f);
  f("size", size);
}

void Mask::Begin(DrawContext& context) {
  const Sprite* sprite = picture.Resolve(context.sprites);
  const glm::mat4& world = transform().WorldMatrix();
  // What is added between PushMask and EndMaskShape forms the mask's shape, so nothing else may be
  // drawn in between.
  context.list.PushMask(sprite ? sprite->texture : nullptr);
  if (sprite) {
    SpriteDraw draw;
    draw.sprite = sprite;
    draw.size = size;
    AddSpriteQuads(context.list, world, draw);
  } else {
    // Without a sprite the shape is a plain rectangle centred on the object.
    glm::vec2 half = size / 2.0f;
    context.list.AddQuad(world, -half, half, {0, 0}, {1, 1}, Color{});
  }
  context.list.EndMaskShape();
}

AMBREL_COMPONENT(SortingGroup);
AMBREL_COMPONENT(Mask);

}  // namespace ambrel
