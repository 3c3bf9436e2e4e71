/*
 * Renders each code point with FreeType's distance-field renderer, packs the pictures onto shelves
 * of one page and copies them there. BuildFieldFont goes over the letters three times, to render,
 * to place and to copy, because the page's height is known only once every letter has its place. A
 * failure comes back as a message without a font.
 */
#include "engine/font_build.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace ambrel {

namespace {

// Frees the face before the library it came from, on every way out of the build; either is still
// null when opening it failed.
struct Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

struct Rendered {
  uint32_t code;
  FontGlyph glyph;
  std::vector<uint8_t> field;  // w * h, top row first
};

// FreeType's 26.6 fixed point counts in 64ths of a pixel: 96 becomes 1.5.
float Pixels(FT_Pos pos26_6) { return static_cast<float>(pos26_6) / 64.0f; }

// The smallest power of two that is not below v: 271 gives 512, and 512 stays 512.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

std::vector<uint32_t> GameLetters() {
  std::vector<uint32_t> letters;
  for (uint32_t c = 0x20; c < 0x7f; ++c) letters.push_back(c);
  for (uint32_t c = 0xa0; c < 0x180; ++c) letters.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201cu, 0x201du, 0x201eu, 0x2022u, 0x2026u, 0x20acu})
    letters.push_back(c);
  return letters;
}

FieldFontResult BuildFieldFont(const std::string& fontFile, std::span<const uint32_t> codePoints,
                               const FieldFontOptions& options) {
  Library ft;
  if (FT_Init_FreeType(&ft.library) != 0) return {std::nullopt, {}, "the font library does not start"};
  if (FT_New_Face(ft.library, fontFile.c_str(), 0, &ft.face) != 0)
    return {std::nullopt, {}, fmt::format("{} is not a font that can be read", fontFile)};
  FT_Int spread = options.spread;
  // The spread is a setting of the library's renderer, so it has to be in place before the first
  // letter is rendered.
  FT_Property_Set(ft.library, "sdf", "spread", &spread);
  FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(std::lround(options.size)));

  FontData font;
  font.size = options.size;
  font.spread = static_cast<float>(options.spread);
  const FT_Size_Metrics& metrics = ft.face->size->metrics;
  font.ascent = Pixels(metrics.ascender);
  font.descent = -Pixels(metrics.descender);
  font.lineHeight = Pixels(metrics.height);

  std::vector<Rendered> rendered;
  for (uint32_t code : codePoints) {
    FT_UInt index = FT_Get_Char_Index(ft.face, code);
    // Index 0 means that the face has no such letter.
    if (index == 0 || FT_Load_Glyph(ft.face, index, FT_LOAD_NO_HINTING) != 0) continue;
    FT_GlyphSlot slot = ft.face->glyph;
    // The strength is in 64ths of a pixel, so 0.5 becomes 32. The advance below grows by the same
    // amount, so that thicker letters do not crowd each other.
    if (options.thicken > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(std::lround(options.thicken * 64)));
    Rendered r{code, {}, {}};
    r.glyph.advance = Pixels(slot->advance.x) + options.thicken;
    // A letter without outline points, such as the space, gets no picture but is kept for its
    // advance.
    bool blank = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
    if (!blank && FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0) {
      const FT_Bitmap& bitmap = slot->bitmap;
      r.glyph.w = static_cast<int>(bitmap.width);
      r.glyph.h = static_cast<int>(bitmap.rows);
      r.glyph.left = static_cast<float>(slot->bitmap_left);
      r.glyph.top = static_cast<float>(slot->bitmap_top);
      r.field.resize(static_cast<size_t>(r.glyph.w) * r.glyph.h);
      // Copied row by row, since the bitmap's pitch may differ from its width.
      for (int y = 0; y < r.glyph.h; ++y)
        std::memcpy(&r.field[static_cast<size_t>(y) * r.glyph.w], bitmap.buffer + y * bitmap.pitch, r.glyph.w);
    }
    rendered.push_back(std::move(r));
  }
  if (rendered.empty()) return {std::nullopt, {}, fmt::format("{} has none of the letters asked for", fontFile)};

  // Shelves from the tallest letter down keep the page small.
  std::vector<Rendered*> bySize;
  // These point into `rendered`, which must not grow from here on; the places set through them are
  // what the copying pass reads.
  for (Rendered& r : rendered) bySize.push_back(&r);
  // Equal heights are ordered by code point, so that the order does not depend on the sort.
  std::sort(bySize.begin(), bySize.end(),
            [](auto* a, auto* b) { return a->glyph.h != b->glyph.h ? a->glyph.h > b->glyph.h : a->code < b->code; });
  int x = options.padding, y = options.padding, shelf = 0;
  for (Rendered* r : bySize) {
    if (r->glyph.w == 0) continue;
    if (r->glyph.w + 2 * options.padding > options.pageWidth)
      return {std::nullopt, {}, fmt::format("letter {} is wider than the page", r->code)};
    // With a page of 1024 and a padding of 1, a letter 60 wide at x 970 would need 1031, so it
    // opens a new shelf at x 1, below the tallest letter of the last one.
    if (x + r->glyph.w + options.padding > options.pageWidth) {
      x = options.padding;
      y += shelf + options.padding;
      shelf = 0;
    }
    r->glyph.x = x;
    r->glyph.y = y;
    x += r->glyph.w + options.padding;
    shelf = std::max(shelf, r->glyph.h);
  }
  font.width = options.pageWidth;
  font.height = NextPowerOfTwo(y + shelf + options.padding);

  Image page(font.width, font.height);
  for (const Rendered& r : rendered) {
    // A code point asked for twice keeps its first entry.
    font.glyphs.emplace(r.code, r.glyph);
    for (int gy = 0; gy < r.glyph.h; ++gy) {
      for (int gx = 0; gx < r.glyph.w; ++gx) {
        uint8_t d = r.field[static_cast<size_t>(gy) * r.glyph.w + gx];
        std::memset(page.Pixel(r.glyph.x + gx, r.glyph.y + gy), d, 4);
      }
    }
  }
  return {std::move(font), std::move(page), {}};
}

}  // namespace ambrel
