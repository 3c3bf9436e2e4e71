/*
 * Turns a font's description into JSON and back. Parse reads and checks the page's own fields
 * first, because each glyph is then checked against the page's size. Reader and Writer are passed
 * through the same field lists, and the glyphs are kept in an object keyed by decimal code point.
 * The first fault ends the parse.
 */
#include "engine/font_data.h"

#include <charconv>

#include "engine/json_fields.h"

namespace ambrel {

namespace {

using namespace json_fields;

// Both directions walk these lists, so each field is named once.
template <class Visit>
void FontFields(Visit& v, FontData& f) {
  v("page", f.page);
  v("width", f.width);
  v("height", f.height);
  v("size", f.size);
  v("spread", f.spread);
  v("ascent", f.ascent);
  v("descent", f.descent);
  v("lineHeight", f.lineHeight);
}

template <class Visit>
void GlyphFields(Visit& v, FontGlyph& g) {
  v("x", g.x);
  v("y", g.y);
  v("w", g.w);
  v("h", g.h);
  v("left", g.left);
  v("top", g.top);
  v("advance", g.advance);
}

// Subtracts from the page's size instead of adding to x, as x + w could overflow. On a page 512
// wide, a glyph 20 wide may start at 492 but not at 493. Needs a page size already known to be
// above 0.
std::string CheckGlyph(const FontData& font, const std::string& where, const FontGlyph& g) {
  if (g.w < 0 || g.h < 0 || g.x < 0 || g.y < 0 || g.x > font.width - g.w || g.y > font.height - g.h)
    return where + " lies outside the page";
  return "";
}

}  // namespace

const FontGlyph* FontData::Find(uint32_t codePoint) const {
  auto it = glyphs.find(codePoint);
  return it == glyphs.end() ? nullptr : &it->second;
}

std::optional<FontData> FontData::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<FontData> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::optional<Json> parsed = ParseObject(text, "font", error);
  if (!parsed) return std::nullopt;
  const Json& j = *parsed;
  FontData font;
  Reader top{j, "font", ""};
  FontFields(top, font);
  if (!top.error.empty()) return fail(top.error);
  // Written as !(size > 0) so that a NaN, which fails every comparison, is refused as well.
  if (font.width <= 0 || font.height <= 0 || !(font.size > 0) || !(font.spread > 0))
    return fail("font: the page size, \"size\" and \"spread\" must be above 0");
  // Font::FromFolder joins this name to the font's folder, so it must not lead out of it.
  if (font.page.empty() || font.page.find('/') != std::string::npos || font.page.find("..") != std::string::npos)
    return fail("font: \"page\" must be a file name beside the font");
  auto glyphs = j.find("glyphs");
  if (glyphs == j.end() || !glyphs->is_object()) return fail("font: \"glyphs\" is not an object");
  for (auto& [key, g] : glyphs->items()) {
    uint32_t code = 0;
    // The whole key has to be decimal digits that fit 32 bits: "65" is taken, while "65x", "-1"
    // and an empty key are refused.
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), code);
    std::string where = "glyph \"" + key + "\"";
    if (ec != std::errc() || end != key.data() + key.size()) return fail(where + " is not a code point");
    if (!g.is_object()) return fail(where + " is not an object");
    FontGlyph glyph;
    Reader r{g, where, ""};
    GlyphFields(r, glyph);
    if (!r.error.empty()) return fail(r.error);
    if (auto wrong = CheckGlyph(font, where, glyph); !wrong.empty()) return fail(wrong);
    font.glyphs.emplace(code, glyph);
  }
  return font;
}

std::string FontData::ToJson() const {
  Json j;
  Writer top{j};
  // The field lists take a font they may change, as reading needs, so writing works on a copy.
  FontData copy = *this;
  FontFields(top, copy);
  // Made an object even when there are no glyphs, since Parse refuses anything else.
  Json& list = j["glyphs"] = Json::object();
  for (auto [code, glyph] : glyphs) {
    Json g;
    Writer w{g};
    GlyphFields(w, glyph);
    list[std::to_string(code)] = std::move(g);
  }
  return j.dump();
}

}  // namespace ambrel
