#include "engine/font_data.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

template <class Visit, class Font>
void FontFields(Visit& v, Font& f) {
  v("page", f.page);
  v("pageWidth", f.pageWidth);
  v("pageHeight", f.pageHeight);
  v("size", f.size);
  v("distanceRange", f.distanceRange);
  v("lineHeight", f.lineHeight);
  v("ascender", f.ascender);
  v("descender", f.descender);
}

template <class Visit, class Glyph>
void GlyphFields(Visit& v, Glyph& g) {
  v("code", g.code);
  v("x", g.x);
  v("y", g.y);
  v("w", g.w);
  v("h", g.h);
  v("left", g.left);
  v("top", g.top);
  v("advance", g.advance);
}

template <class Visit, class Pair>
void KerningFields(Visit& v, Pair& k) {
  v("first", k.first);
  v("second", k.second);
  v("amount", k.amount);
}

long long PairKey(int first, int second) { return (static_cast<long long>(first) << 32) | unsigned(second); }

struct Writer {
  Json& out;
  void operator()(const char* key, const std::string& v) { out[key] = v; }
  void operator()(const char* key, int v) { out[key] = v; }
  // Metrics are whole 64ths of a pixel, which print exactly and short.
  void operator()(const char* key, float v) { out[key] = v; }
};

struct Reader {
  const Json& in;
  std::string error;
  const Json* Member(const char* key, bool (Json::*kind)() const noexcept, const char* what) {
    auto it = in.find(key);
    if (!error.empty()) return nullptr;
    if (it == in.end() || !((*it).*kind)()) {
      error = fmt::format("'{}' must be {}", key, what);
      return nullptr;
    }
    return &*it;
  }
  void operator()(const char* key, std::string& v) {
    if (auto m = Member(key, &Json::is_string, "text")) v = m->get<std::string>();
  }
  void operator()(const char* key, int& v) {
    if (auto m = Member(key, &Json::is_number_integer, "a whole number")) v = m->get<int>();
  }
  void operator()(const char* key, float& v) {
    if (auto m = Member(key, &Json::is_number, "a number")) v = m->get<float>();
  }
};

template <class T, class Fields>
std::string ReadList(const Json& j, const char* key, std::vector<T>& list, Fields fields) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return fmt::format("'{}' must be a list", key);
  for (auto& item : *it) {
    if (!item.is_object()) return fmt::format("an entry of '{}' must be an object", key);
    T value;
    Reader r{item, ""};
    fields(r, value);
    if (!r.error.empty()) return fmt::format("{} {}: {}", key, list.size(), r.error);
    list.push_back(value);
  }
  return "";
}

template <class T, class Fields>
Json WriteList(const std::vector<T>& list, Fields fields) {
  Json out = Json::array();
  for (auto value : list) {
    Json item;
    Writer w{item};
    fields(w, value);
    out.push_back(std::move(item));
  }
  return out;
}

constexpr auto kGlyphFields = [](auto& v, auto& g) { GlyphFields(v, g); };
constexpr auto kKerningFields = [](auto& v, auto& k) { KerningFields(v, k); };

}  // namespace

const FontGlyph* FontData::Find(int code) const {
  auto it = glyphIndex.find(code);
  return it == glyphIndex.end() ? nullptr : &glyphs[it->second];
}

float FontData::Kerning(int first, int second) const {
  auto it = kerningIndex.find(PairKey(first, second));
  return it == kerningIndex.end() ? 0 : it->second;
}

void FontData::Reindex() {
  glyphIndex.clear();
  kerningIndex.clear();
  for (size_t i = 0; i < glyphs.size(); ++i) glyphIndex.emplace(glyphs[i].code, i);
  for (auto& k : kerning) kerningIndex[PairKey(k.first, k.second)] = k.amount;
}

std::optional<FontData> FontData::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<FontData> {
    if (error) *error = "font: " + message;
    return std::nullopt;
  };
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  FontData font;
  Reader r{j, ""};
  FontFields(r, font);
  if (!r.error.empty()) return fail(r.error);
  if (font.pageWidth <= 0 || font.pageHeight <= 0 || !(font.size > 0) || !(font.distanceRange > 0))
    return fail("the page and the size must be above 0");
  if (auto e = ReadList(j, "glyphs", font.glyphs, kGlyphFields); !e.empty()) return fail(e);
  if (auto e = ReadList(j, "kerning", font.kerning, kKerningFields); !e.empty()) return fail(e);
  for (auto& g : font.glyphs)
    if (g.w < 0 || g.h < 0 || g.x < 0 || g.y < 0 || g.x + g.w > font.pageWidth || g.y + g.h > font.pageHeight)
      return fail(fmt::format("glyph {} lies outside the page", g.code));
  font.Reindex();
  return font;
}

std::string FontData::ToJson() const {
  Json j;
  Writer w{j};
  auto self = *this;
  FontFields(w, self);
  j["glyphs"] = WriteList(glyphs, kGlyphFields);
  j["kerning"] = WriteList(kerning, kKerningFields);
  return j.dump();
}

}  // namespace ambrel
