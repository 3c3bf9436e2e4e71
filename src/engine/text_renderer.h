// Rich text on an object, drawn with the game's font: wrapped in its box or shrunk to fit it, with an
// outline and a shadow. Laid out again only when the text or its style changes; the visible-letter
// limit hides letters without laying out again.
#pragma once

#include <optional>
#include <string>

#include "engine/renderable.h"
#include "engine/text_layout.h"
#include "engine/text_mesh.h"

namespace ambrel {

std::span<const EnumName> EnumNames(TextAlign);
std::span<const EnumName> EnumNames(TextVerticalAlign);

class TextRenderer : public Renderable {
 public:
  std::string text;
  float size = 0.5f;
  glm::vec2 box{0, 0};
  bool wrap = true;
  bool shrinkToFit = false;
  float minSize = 0.05f;
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  float lineSpacing = 1;
  float dilation = 0.04f;  // the game's type is a little thicker than the font
  float outline = 0;
  Color outlineColor{0, 0, 0, 1};
  bool shadow = false;
  glm::vec2 shadowOffset{0.03f, -0.03f};
  Color shadowColor{0, 0, 0, 0.5f};
  int visibleCharacters = -1;  // all when negative
  std::string spriteAtlas;     // where <sprite name=…> finds its pictures

  void Fields(FieldVisitor& f) override;
  void Draw(DrawContext& context) override;
  void SetText(std::string value) { text = std::move(value); }

  // The layout as last drawn (or made now with `font`), for the driver and for tests.
  const TextLayout& Layout(const FontData& font, SpriteSource* sprites = nullptr);

 private:
  TextStyle Style() const;
  std::optional<TextLayout> cached;
  std::string cachedText;
  TextStyle cachedStyle;
  const FontData* cachedFont = nullptr;
};

}  // namespace ambrel
