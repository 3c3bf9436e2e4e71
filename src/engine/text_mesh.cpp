/*
 * Appends the visible parts of a finished TextLayout to a DrawList without changing the layout.
 * One lambda serves both the shadow and the letters, with a different matrix, colours and
 * softness, and a second loop then adds the inline sprites, which need their own textures.
 */
#include "engine/text_mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/sprite.h"

namespace ambrel {

namespace {

Color Faded(Color c, float alpha) { return c.WithAlpha(c.a * alpha); }

}  // namespace

void AddTextQuads(DrawList& list, SortKey key, const glm::mat4& world, const TextLayout& layout, Texture* fontPage,
                  const TextLook& look, int visibleLimit) {
  auto shows = [&](int index) { return visibleLimit < 0 || index < visibleLimit; };
  auto letters = [&](const glm::mat4& at, bool shadow) {
    for (const PlacedGlyph& g : layout.glyphs) {
      if (g.sprite || !shows(g.index)) continue;
      FieldStyle style;
      style.dilation = look.dilation + (g.bold ? look.boldDilation : 0);
      style.outline = look.outline;
      style.outlineColor = Faded(shadow ? look.shadowColor : look.outlineColor, look.alpha);
      style.softness = shadow ? look.shadowSoftness : 0;
      Color fill = shadow ? look.shadowColor : g.color;
      if (shadow) style.outlineColor = Faded(look.shadowColor, look.alpha * fill.a);
      list.AddFieldQuad(at, g.min, g.max, g.uvMin, g.uvMax, Faded(fill, look.alpha), style);
    }
    for (const PlacedUnderline& u : layout.underlines) {
      if (!shows(u.firstIndex)) continue;
      FieldStyle style;
      style.dilation = look.dilation;
      style.outline = look.outline;
      style.outlineColor = Faded(shadow ? look.shadowColor : look.outlineColor, look.alpha);
      style.softness = shadow ? look.shadowSoftness : 0;
      list.AddFieldQuad(at, u.min, u.max, u.uvMin, u.uvMax, Faded(shadow ? look.shadowColor : u.color, look.alpha),
                        style);
    }
  };
  list.BeginItem(key, fontPage);
  // The offset is applied inside `world`, so it turns and scales with the text. The shadow comes
  // first so that the letters are added after it.
  if (look.shadow) letters(glm::translate(world, glm::vec3(look.shadowOffset, 0)), true);
  letters(world, false);
  Texture* current = fontPage;
  for (const PlacedGlyph& g : layout.glyphs) {
    if (!g.sprite || !shows(g.index)) continue;
    // A new item is opened only when the texture changes: sprites from textures A, A and B open
    // two.
    if (g.sprite->texture != current) {
      current = g.sprite->texture;
      list.BeginItem(key, current);
    }
    // White leaves the picture's own colours; of the look, only the alpha applies here.
    list.AddQuad(world, g.min, g.max, g.uvMin, g.uvMax, Color{1, 1, 1, look.alpha});
  }
}

}  // namespace ambrel
