/*
 * Both components draw by opening an item in the DrawList with their sort key and texture, then
 * adding quads to it, so BeginItem has to come first. SpriteRenderer resolves its picture at each
 * draw and leaves the geometry to AddSpriteQuads; TexturedQuad loads its own texture when its path
 * changes and builds a single quad.
 */
#include "engine/sprite_renderer.h"

#include <filesystem>

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite_source.h"
#include "engine/texture.h"

namespace ambrel {

// The numbers must match the order of DrawMode's values. The array is static because the returned
// span only points at it.
std::span<const EnumName> EnumNames(DrawMode) {
  static constexpr EnumName names[] = {{0, "Simple"}, {1, "Sliced"}};
  return names;
}

void SpriteRenderer::Fields(FieldVisitor& f) {
  Renderable::Fields(f);
  picture.Fields(f);
  f("size", size);
  f("mode", mode);
  f("flipX", flipX);
  f("flipY", flipY);
  f("preserveAspect", preserveAspect);
}

void SpriteRenderer::SetSprite(std::string atlas, std::string sprite) {
  picture.atlas = std::move(atlas);
  picture.sprite = std::move(sprite);
  picture.Changed();
}

void SpriteRenderer::Draw(DrawContext& context) {
  const Sprite* sprite = picture.Resolve(context.sprites);
  if (!sprite || color.a <= 0) return;
  SpriteDraw draw;
  draw.sprite = sprite;
  draw.size = size;
  draw.mode = mode;
  draw.flipX = flipX;
  draw.flipY = flipY;
  draw.preserveAspect = preserveAspect;
  draw.tint = color;
  context.list.BeginItem(Key(), sprite->texture);
  AddSpriteQuads(context.list, transform().WorldMatrix(), draw);
}

TexturedQuad::TexturedQuad() = default;
TexturedQuad::~TexturedQuad() = default;

void TexturedQuad::Fields(FieldVisitor& f) {
  Renderable::Fields(f);
  f("texture", texture);
  f("repeat", repeat);
  f("uvOffset", uvOffset);
  f("uvScale", uvScale);
}

void TexturedQuad::Draw(DrawContext& context) {
  if (color.a <= 0) return;
  // The path is remembered before loading, so a failed load or a refused path is tried and logged
  // once, not every frame. The repeat option is read only here, at a load.
  if (loadedPath != texture) {
    loadedPath = texture;
    loaded.reset();
    // A content path stays inside the content folder.
    std::filesystem::path relative(texture);
    // Any ".." part is refused, even in a path like "a/../b" that would end up inside. An empty
    // path loads nothing and logs nothing.
    bool inside = !texture.empty() && relative.is_relative();
    for (const auto& part : relative) inside = inside && part != "..";
    if (inside) {
      Texture::Options options;
      options.premultiplied = false;
      options.repeat = repeat;
      std::string root = Engine::CurrentOrNull() ? Engine::Current().ContentRoot() : std::string(".");
      loaded = Texture::FromFile(root + "/" + texture, options);
    } else if (!texture.empty()) {
      Log::Error("texture {} is not a path inside the content folder", texture);
    }
  }
  const glm::mat4& world = transform().WorldMatrix();
  auto at = [&](glm::vec2 p) { return glm::vec2(world * glm::vec4(p, 0, 1)); };
  Quad quad;
  for (int i = 0; i < 4; ++i) quad.corners[i] = at(corners[i]);
  // Bottom left shows the texture's bottom left; a texture's v grows downwards.
  glm::vec2 lo = uvOffset, hi = uvOffset + uvScale;
  // Runs bottom left, bottom right, top right, top left, and the corners must keep that order.
  // With uvOffset 0 and uvScale {2, 1}, u goes from 0 to 2, which shows a repeating texture twice
  // across.
  quad.uvs = {glm::vec2(lo.x, hi.y), glm::vec2(hi.x, hi.y), glm::vec2(hi.x, lo.y), glm::vec2(lo.x, lo.y)};
  context.list.BeginItem(Key(), loaded.get());
  context.list.AddQuad(quad, color);
}

AMBREL_COMPONENT(SpriteRenderer);
AMBREL_COMPONENT(SlicedSprite);
AMBREL_COMPONENT(TexturedQuad);

}  // namespace ambrel
