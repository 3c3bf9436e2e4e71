// Lays out rich text with a distance-field font: wraps it in a box or shrinks it until it fits, aligns
// its lines, and places each letter and inline sprite. Tags: <color=#rrggbb[aa]>, <b>, <u>, <br>,
// <size=n%>, <sprite name=NAME>, each closed by </color>, </b>, </u>, </size>; a tag that is none of these
// shows as written. Every letter, space and sprite gets a running index, so a limit on visible letters
// hides the rest without moving what shows.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/font_data.h"
#include "engine/sprite.h"

namespace ambrel {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 0.5f;    // world units an em
  glm::vec2 box{0, 0};  // centred on the origin; a zero width neither wraps nor aligns to an edge
  bool wrap = true;     // break lines at the box's width
  bool shrinkToFit = false;
  float minSize = 0.05f;  // shrinking stops here
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  float lineSpacing = 1;  // times the font's line height
  Color color;
};

struct PlacedGlyph {
  glm::vec2 min, max;  // in the text's space
  glm::vec2 uvMin;     // top left on the page
  glm::vec2 uvMax;
  Color color;
  bool bold = false;
  SpriteHandle sprite;  // set for an inline sprite, drawn from its own picture
  int index = 0;
};

struct PlacedUnderline {
  glm::vec2 min, max;
  glm::vec2 uvMin, uvMax;  // a slice of the underscore's field, stretched
  Color color;
  int firstIndex = 0;  // shown once this letter is
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<PlacedUnderline> underlines;
  float size = 0;            // the size used, after shrinking
  glm::vec2 min{0}, max{0};  // what the letters cover
  int characterCount = 0;    // letters, spaces and sprites
  bool fits = true;          // false when the text overflows its box even at the smallest size
  std::string plain;         // the text without its tags
};

using TextSpriteLookup = std::function<SpriteHandle(std::string_view name)>;

TextLayout LayoutText(std::string_view richText, const FontData& font, const TextStyle& style,
                      const TextSpriteLookup& sprites = {});

// The text as it reads, without its tags; an inline sprite leaves nothing.
std::string PlainText(std::string_view richText);

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace ambrel
