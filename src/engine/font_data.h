// The description of a distance-field font as the content build writes it: font.json beside one page
// font.png whose red channel holds the distance to each letter's edge (0.5 on the edge, more inside).
// Metrics are in pixels of the size the field was made at. No GL here, so tools read and write it too.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ambrel {

struct FontGlyph {
  int x = 0, y = 0, w = 0, h = 0;  // on the page, from its top left; the field's margin included
  float left = 0;                  // from the pen to the picture's left edge
  float top = 0;                   // from the baseline up to the picture's top edge
  float advance = 0;
  bool operator==(const FontGlyph&) const = default;
};

struct FontData {
  std::string page = "font.png";
  int width = 0, height = 0;                      // of the page
  float size = 0;                                 // pixels an em
  float spread = 0;                               // pixels from the edge to where the field reaches 0 or 1
  float ascent = 0, descent = 0, lineHeight = 0;  // descent: how far below the baseline, whatever its sign
  std::map<uint32_t, FontGlyph> glyphs;           // by code point

  const FontGlyph* Find(uint32_t codePoint) const;

  // Fails with a message naming the field or glyph at fault; never throws.
  static std::optional<FontData> Parse(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;
  bool operator==(const FontData&) const = default;
};

}  // namespace ambrel
