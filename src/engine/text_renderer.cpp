/*
 * Draws a component's rich text and keeps the last layout, so that drawing again with the same
 * text, style and font does not repeat the work. Style gathers the settings that shape the layout,
 * Layout compares them with the cached copy, and Draw adds the look, which is read afresh each
 * time, before handing both to AddTextQuads.
 */
#include "engine/text_renderer.h"

#include "engine/component_types.h"
#include "engine/font.h"
#include "engine/object.h"
#include "engine/sprite_source.h"

namespace ambrel {

namespace {

// A field added to TextStyle must be compared here too, or changing it would leave the old layout
// in use.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.size == b.size && a.box == b.box && a.wrap == b.wrap && a.shrinkToFit == b.shrinkToFit &&
         a.minSize == b.minSize && a.align == b.align && a.verticalAlign == b.verticalAlign &&
         a.lineSpacing == b.lineSpacing && a.color == b.color;
}

}  // namespace

std::span<const EnumName> EnumNames(TextAlign) {
  // The numbers are the enumerators' values and must follow their order in the enum.
  static constexpr EnumName names[] = {{0, "Left"}, {1, "Center"}, {2, "Right"}};
  return names;
}

std::span<const EnumName> EnumNames(TextVerticalAlign) {
  static constexpr EnumName names[] = {{0, "Top"}, {1, "Middle"}, {2, "Bottom"}};
  return names;
}

void TextRenderer::Fields(FieldVisitor& f) {
  Renderable::Fields(f);
  f("text", text);
  f("size", size);
  f("box", box);
  f("wrap", wrap);
  f("shrinkToFit", shrinkToFit);
  f("minSize", minSize);
  f("align", align);
  f("verticalAlign", verticalAlign);
  f("lineSpacing", lineSpacing);
  f("dilation", dilation);
  f("outline", outline);
  f("outlineColor", outlineColor);
  f("shadow", shadow);
  f("shadowOffset", shadowOffset);
  f("shadowColor", shadowColor);
  f("visibleCharacters", visibleCharacters);
  f("spriteAtlas", spriteAtlas);
}

TextStyle TextRenderer::Style() const {
  TextStyle style;
  style.size = size;
  style.box = box;
  style.wrap = wrap;
  style.shrinkToFit = shrinkToFit;
  style.minSize = minSize;
  style.align = align;
  style.verticalAlign = verticalAlign;
  style.lineSpacing = lineSpacing;
  // Colours of the letters are laid out opaque; the component's alpha is applied when drawing, so a
  // fade does not lay the text out again.
  style.color = color.WithAlpha(1);
  return style;
}

const TextLayout& TextRenderer::Layout(const FontData& font, SpriteSource* sprites) {
  TextStyle style = Style();
  if (!cached || cachedText != text || !SameStyle(style, cachedStyle) || cachedFont != &font) {
    // Left empty without a source or an atlas name, and sprite tags then take no room. The lookup
    // lasts only for this call, so it can hold plain pointers.
    TextSpriteLookup lookup;
    if (sprites && !spriteAtlas.empty())
      lookup = [this, sprites](std::string_view name) { return sprites->FindSprite(spriteAtlas, name); };
    cached = LayoutText(text, font, style, lookup);
    cachedText = text;
    cachedStyle = style;
    cachedFont = &font;
  }
  return *cached;
}

void TextRenderer::Draw(DrawContext& context) {
  // Returns before Layout, so fully faded text is not laid out.
  if (!context.font || text.empty() || color.a <= 0) return;
  const TextLayout& layout = Layout(context.font->Data(), context.sprites);
  TextLook look;
  look.dilation = dilation;
  look.outline = outline;
  look.outlineColor = outlineColor;
  look.shadow = shadow;
  look.shadowOffset = shadowOffset;
  look.shadowColor = shadowColor;
  // Multiplies the alpha set by tags: a letter at 0.5 in a component at 0.5 is drawn at 0.25.
  look.alpha = color.a;
  // The visible limit enters only here, so revealing text letter by letter reuses the layout.
  AddTextQuads(context.list, Key(), transform().WorldMatrix(), layout, context.font->Page(), look, visibleCharacters);
}

AMBREL_COMPONENT(TextRenderer);

}  // namespace ambrel
