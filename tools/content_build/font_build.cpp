/*
 * Draws each letter with FreeType as a distance field, packs the fields onto one page and writes
 * the page with a table of where each letter sits and how far it advances. A key made from the
 * font's bytes, the settings and the character list decides whether any of this is needed. The
 * rendered letters, the cells given to the packer and the places it returns share one index, so
 * their order must not change between those steps. The key is saved after both results.
 */
#include "font_build.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <memory>
#include <set>
#include <utility>

#include "build_error.h"
#include "content_hash.h"
#include "engine/files.h"
#include "engine/font_data.h"
#include "image.h"
#include "packer.h"

namespace ambrel::content {
namespace {

// Part of the key: raise it when the code here changes the result while the settings stay the
// same, or the old font is kept.
constexpr int kFontVersion = 3;
constexpr int kPixelsPerEm = 48;
constexpr int kSpread = 6;           // pixels of distance either side of the outline
// 96 units of 1/64 pixel, so 1.5 pixels at 48 pixels per em.
constexpr int kBolden = 64 * 3 / 2;  // outline growth in 1/64 pixel: a little heavier than the Bold cut
// Empty pixels added to the width and height of each cell, so that filtering at the edge of a
// letter does not pick up the next one.
constexpr int kGap = 2;
constexpr int kPageSize = 2048;

// Latin with the letters that Polish, German, Spanish, French and Italian add: all of these must be in
// the font. The rest of Latin-1 and Latin Extended-A, and typographic punctuation, come along where the
// font has them.
const char32_t kRequired[] =
    U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"
    U"äöüßÄÖÜ"
    U"áéíóúñü¿¡ÁÉÍÓÚÑ"
    U"àâæçéèêëîïôœùûüÿÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ«»"
    U"ìíîòóùúÌÍÎÒÓÙÚ"
    U"€";

// Characters that are skipped when the font lacks them. The range overlaps the required letters,
// which does no harm, as BuildFont looks a missing one up in the required set.
std::set<int> Optional() {
  std::set<int> codes;
  for (int c = 0xa0; c <= 0x17f; ++c) codes.insert(c);
  for (int c :
       {0x1e9e, 0x2013, 0x2014, 0x2018, 0x2019, 0x201a, 0x201c, 0x201d, 0x201e, 0x2022, 0x2026, 0x2039, 0x203a, 0x2122})
    codes.insert(c);
  return codes;
}

std::set<int> Required() {
  std::set<int> codes;
  for (int c = 0x20; c <= 0x7e; ++c) codes.insert(c);
  // The joined literal ends with a zero, which is not a letter and is left out.
  for (char32_t c : kRequired)
    if (c) codes.insert(int(c));
  return codes;
}

struct Library {
  FT_Library handle = nullptr;
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};
// Must be destroyed before its Library, since FT_Done_FreeType also frees the faces still open.
// BuildFont declares the library first, and C++ destroys locals in reverse.
struct Face {
  FT_Face handle = nullptr;
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
};

// FreeType gives these measures in 1/64 pixel, so 96 becomes 1.5.
float Pixels(FT_Pos value) { return float(value) / 64.0f; }

struct Rendered {
  uint32_t code = 0;
  FontGlyph glyph;
  Image field{0, 0, 1};
};

}  // namespace

bool BuildFont(const std::string& fontFile, const std::string& stage, const std::string& out) {
  auto bytes = Files::ReadBytes(fontFile);
  if (!bytes.ok()) throw BuildError(fmt::format("{}: {}", fontFile, bytes.error.message));
  auto required = Required();
  auto codes = Optional();
  // A sorted set without duplicates, so the key and the order of the letters are the same on every
  // run.
  codes.insert(required.begin(), required.end());
  ContentHash hash;
  hash.Add(kFontVersion).Add(kPixelsPerEm).Add(kSpread).Add(kBolden);
  hash.Add(std::string_view(reinterpret_cast<const char*>(bytes.value->data()), bytes.value->size()));
  for (int c : codes) hash.Add(c);
  auto key = hash.Hex();
  auto keyPath = stage + "/font.key";
  auto old = Files::ReadText(keyPath);
  // A matching key is not enough by itself: if either result was deleted, the font is made again.
  if (old.ok() && *old.value == key && Files::Exists(out + "/font.json") && Files::Exists(out + "/font.png"))
    return false;

  Library library;
  if (FT_Init_FreeType(&library.handle)) throw BuildError(fontFile + ": the font library did not start");
  FT_Int spread = kSpread;
  FT_Property_Set(library.handle, "sdf", "spread", &spread);
  Face face;
  // FreeType reads from this buffer for as long as the face is open and does not copy it, so
  // `bytes` must outlive `face`.
  if (FT_New_Memory_Face(library.handle, bytes.value->data(), FT_Long(bytes.value->size()), 0, &face.handle) ||
      FT_Set_Pixel_Sizes(face.handle, 0, kPixelsPerEm))
    throw BuildError(fontFile + ": not a font that can be read");

  std::vector<Rendered> rendered;
  for (int code : codes) {
    FT_UInt index = FT_Get_Char_Index(face.handle, FT_ULong(code));
    // Index 0 is FreeType's answer for a character the font does not map.
    if (!index) {
      // A letter the font lacks would show as nothing in some language: better to stop here.
      if (required.count(code)) throw BuildError(fmt::format("{}: the font has no glyph for U+{:04X}", fontFile, code));
      continue;
    }
    if (FT_Load_Glyph(face.handle, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING))
      throw BuildError(fmt::format("{}: glyph U+{:04X} cannot be loaded", fontFile, code));
    FT_GlyphSlot slot = face.handle->glyph;
    Rendered r;
    r.code = uint32_t(code);
    // The advance remains that of the original letter: FT_Outline_Embolden changes the outline
    // only, so thickening does not spread the text.
    r.glyph.advance = Pixels(slot->advance.x);
    // A space has no points. It keeps an empty field but is still recorded, because the text needs
    // its advance.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
      FT_Outline_Embolden(&slot->outline, kBolden);
      // The letters are drawn from overlapping contours, which the outline-to-distance renderer gets
      // wrong where they cross; going through a coverage bitmap first gives a clean field.
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) || FT_Render_Glyph(slot, FT_RENDER_MODE_SDF))
        throw BuildError(fmt::format("{}: glyph U+{:04X} cannot be drawn", fontFile, code));
      auto& bitmap = slot->bitmap;
      r.field = Image(int(bitmap.width), int(bitmap.rows), 1);
      // Rows in FreeType's bitmap are `pitch` bytes apart, which can be more than the width, so
      // the block cannot be copied in one piece.
      for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
          *r.field.At(int(x), int(y)) = bitmap.buffer[y * unsigned(std::abs(bitmap.pitch)) + x];
      // Read after the second render, which widens the bitmap around the letter and moves these
      // offsets with it.
      r.glyph.left = float(slot->bitmap_left);
      r.glyph.top = float(slot->bitmap_top);
    }
    rendered.push_back(std::move(r));
  }

  std::vector<PackSize> cells;
  for (auto& r : rendered) cells.push_back({r.field.width + kGap, r.field.height + kGap});
  auto packed = Pack(cells, kPageSize);
  // FontData names a single page, so a second one could not be referred to.
  if (packed.pages.size() != 1) throw BuildError(fontFile + ": the glyphs do not fit on one page");
  FontData font;
  font.page = "font.png";
  font.width = packed.pages[0].w;
  font.height = packed.pages[0].h;
  font.size = kPixelsPerEm;
  font.spread = kSpread;
  auto& metrics = face.handle->size->metrics;
  font.lineHeight = Pixels(metrics.height);
  font.ascent = Pixels(metrics.ascender);
  font.descent = Pixels(metrics.descender);
  // Starts as zeros, which in a distance field means far outside, so the gaps draw nothing.
  Image page(font.width, font.height, 1);
  for (size_t i = 0; i < rendered.size(); ++i) {
    auto& r = rendered[i];
    r.glyph.x = packed.places[i].x;
    r.glyph.y = packed.places[i].y;
    r.glyph.w = r.field.width;
    r.glyph.h = r.field.height;
    if (r.field.width > 0) page.Place(r.field, r.glyph.x, r.glyph.y, 0);
    font.glyphs[r.code] = r.glyph;
  }

  if (auto error = Files::MakeFolders(out)) throw BuildError(out + ": " + error->message);
  auto write = [](const std::string& path, std::string_view data) {
    if (auto error = Files::WriteAtomic(path, data)) throw BuildError(path + ": " + error->message);
  };
  write(out + "/font.png", EncodePng(page));
  write(out + "/font.json", font.ToJson());
  // Written last: if it came first and a later write failed, the next run could find a matching
  // key beside old files and keep them.
  write(keyPath, key);
  return true;
}

}  // namespace ambrel::content
