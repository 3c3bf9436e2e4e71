// The distance-field font as the content build writes it: font.png (one distance channel, stored as
// grey) and font.json. Metrics are in pixels of the size the field was made at; a value of 128 on the
// page is the outline, and a step of one pixel in distance changes the value by 128 / distanceRange.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ambrel {

struct FontGlyph {
  int code = 0;                    // Unicode code point
  int x = 0, y = 0, w = 0, h = 0;  // on the page, top-left origin; empty for a space
  float left = 0;                  // from the pen to the rectangle's left edge
  float top = 0;                   // from the baseline up to the rectangle's top edge
  float advance = 0;               // pen movement after the glyph
};

struct FontKerning {
  int first = 0;
  int second = 0;
  float amount = 0;  // added to the advance of `first` when `second` follows
};

struct FontData {
  std::string page;  // beside font.json
  int pageWidth = 0;
  int pageHeight = 0;
  float size = 0;  // pixels per em the field was made at
  float distanceRange = 0;
  float lineHeight = 0;
  float ascender = 0;
  float descender = 0;  // below the baseline, negative
  std::vector<FontGlyph> glyphs;
  std::vector<FontKerning> kerning;

  const FontGlyph* Find(int code) const;
  float Kerning(int first, int second) const;
  // Call after changing the lists by hand; Parse does it.
  void Reindex();

  // None, with the reason in `error`, for text that is not a font description or a glyph off its page.
  static std::optional<FontData> Parse(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;

 private:
  std::unordered_map<int, size_t> glyphIndex;
  std::unordered_map<long long, float> kerningIndex;
};

}  // namespace ambrel
