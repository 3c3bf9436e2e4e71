// Makes a distance-field font from a TrueType file: each letter's distance to its edge, packed onto one
// page. The content build writes the result as font.json and font.png; tests make small ones.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/font_data.h"
#include "engine/image.h"

namespace ambrel {

struct FieldFontOptions {
  float size = 48;    // pixels an em
  int spread = 6;     // pixels of field outside and inside the edge
  float thicken = 0;  // pixels added around every letter's outline
  int pageWidth = 1024;
  int padding = 1;  // empty pixels between letters
};

struct FieldFontResult {
  std::optional<FontData> font;
  Image page;  // the distance in every channel
  std::string error;
};

// The letters of the game's languages: ASCII, Latin-1 and Latin Extended-A, and the common punctuation.
std::vector<uint32_t> GameLetters();

// Letters that the font lacks are left out. Fails on a file that is not a font.
FieldFontResult BuildFieldFont(const std::string& fontFile, std::span<const uint32_t> codePoints,
                               const FieldFontOptions& options);

}  // namespace ambrel
