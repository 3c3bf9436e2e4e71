/*
 * Turns atlas JSON into AtlasData and back, with one field list per record that either a Reader or
 * a Writer visits. The Reader leaves an error text behind, and Parse stops at the first one it
 * finds. Pages are read before sprites, because a sprite is checked against the size of the page
 * it names. The caller gets a whole atlas or none, never a half-filled one.
 */
#include "engine/atlas_data.h"

#include "engine/json_fields.h"

namespace ambrel {
namespace {

using json_fields::Json;
using json_fields::Short;

// Both directions walk the same lists below, so a field is named in one place only.
struct Pivot {
  // References, so that reading a pivot writes straight into the sprite's two separate fields
  // while the JSON holds one pair.
  float& x;
  float& y;
};

template <class Visit>
void PageFields(Visit& v, AtlasPage& p) {
  v("file", p.file);
  v("width", p.width);
  v("height", p.height);
}

template <class Visit>
void SpriteFields(Visit& v, AtlasSprite& s) {
  v("page", s.page);
  v("x", s.x);
  v("y", s.y);
  v("w", s.w);
  v("h", s.h);
  Pivot pivot{s.pivotX, s.pivotY};
  // The last argument marks the field as optional: a sprite without it keeps the defaults of
  // AtlasSprite, a centred pivot and no insets.
  v("pivot", pivot, true);
  v("border", s.border, true);
}

// The base's call operators are brought in by name, since the overloads declared here would
// otherwise hide them and the plain fields would find no match.
struct Writer : json_fields::Writer {
  using json_fields::Writer::operator();
  void operator()(const char* key, Pivot& p, bool) { j[key] = Json::array({Short(p.x), Short(p.y)}); }
  void operator()(const char* key, AtlasBorder& b, bool) { j[key] = Json::array({b.left, b.bottom, b.right, b.top}); }
};

struct Reader : json_fields::Reader {
  using json_fields::Reader::operator();
  // Checks the whole array before any element is converted, so a bad entry leaves the target
  // untouched.
  static bool Numbers(const Json& m, size_t count) {
    if (!m.is_array() || m.size() != count) return false;
    for (auto& e : m)
      if (!e.is_number()) return false;
    return true;
  }
  void operator()(const char* key, Pivot& p, bool optional) {
    auto m = Member(key, optional);
    if (!m) return;
    if (!Numbers(*m, 2)) return Fail(key, "two numbers");
    p.x = (*m)[0].get<float>();
    p.y = (*m)[1].get<float>();
  }
  void operator()(const char* key, AtlasBorder& b, bool optional) {
    auto m = Member(key, optional);
    if (!m) return;
    if (!Numbers(*m, 4)) return Fail(key, "four numbers");
    b = {(*m)[0].get<int>(), (*m)[1].get<int>(), (*m)[2].get<int>(), (*m)[3].get<int>()};
  }
};

std::string CheckSprite(const AtlasData& atlas, const std::string& name, const AtlasSprite& s) {
  if (s.page < 0 || s.page >= int(atlas.pages.size()))
    return "sprite \"" + name + "\" is on a page that does not exist";
  auto& page = atlas.pages[s.page];
  // Taking the size from the page, rather than adding it to the position, cannot overflow once the
  // earlier tests have passed. On a page 256 wide, a sprite 64 wide fits at x 192 but not at 193.
  if (s.w <= 0 || s.h <= 0 || s.x < 0 || s.y < 0 || s.x > page.width - s.w || s.y > page.height - s.h)
    return "sprite \"" + name + "\" lies outside its page";
  auto& b = s.border;
  if (b.left < 0 || b.right < 0 || b.bottom < 0 || b.top < 0 || b.left + b.right > s.w || b.bottom + b.top > s.h)
    return "sprite \"" + name + "\" has insets wider than itself";
  return "";
}

}  // namespace

const AtlasSprite* AtlasData::Find(std::string_view sprite) const {
  auto it = sprites.find(sprite);
  return it == sprites.end() ? nullptr : &it->second;
}

std::optional<AtlasData> AtlasData::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<AtlasData> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::optional<Json> parsed = json_fields::ParseObject(text, "atlas", error);
  if (!parsed) return std::nullopt;
  const Json& j = *parsed;
  AtlasData atlas;
  Reader top{{j, "atlas", ""}};
  top("name", atlas.name);
  top("premultiplied", atlas.premultiplied);
  top("ppu", atlas.ppu);
  if (!top.error.empty()) return fail(top.error);
  // Written as a negation so that NaN would fail as well.
  if (!(atlas.ppu > 0)) return fail("atlas: \"ppu\" must be above 0");
  auto pages = j.find("pages");
  auto sprites = j.find("sprites");
  if (pages == j.end() || !pages->is_array()) return fail("atlas: \"pages\" is not a list");
  if (sprites == j.end() || !sprites->is_object()) return fail("atlas: \"sprites\" is not an object");
  for (auto& p : *pages) {
    if (!p.is_object()) return fail("atlas: a page is not an object");
    AtlasPage page;
    // Named by its place in the list: the page being read has not been added yet, so the first is
    // "page 0".
    Reader r{{p, "page " + std::to_string(atlas.pages.size()), ""}};
    PageFields(r, page);
    if (!r.error.empty()) return fail(r.error);
    if (page.width <= 0 || page.height <= 0) return fail(r.where + ": no size");
    atlas.pages.push_back(std::move(page));
  }
  for (auto& [name, s] : sprites->items()) {
    if (!s.is_object()) return fail("sprite \"" + name + "\" is not an object");
    AtlasSprite sprite;
    Reader r{{s, "sprite \"" + name + "\"", ""}};
    SpriteFields(r, sprite);
    if (!r.error.empty()) return fail(r.error);
    if (auto wrong = CheckSprite(atlas, name, sprite); !wrong.empty()) return fail(wrong);
    atlas.sprites.emplace(name, sprite);
  }
  return atlas;
}

std::string AtlasData::ToJson() const {
  Json j;
  Writer top{{j}};
  top("name", name);
  top("premultiplied", premultiplied);
  top("ppu", ppu);
  Json& pageList = j["pages"] = Json::array();
  // Copied, because the field lists take references they could write through and this method is
  // const.
  for (auto page : pages) {
    Json p;
    Writer w{{p}};
    PageFields(w, page);
    pageList.push_back(std::move(p));
  }
  Json& spriteList = j["sprites"] = Json::object();
  for (auto [spriteName, sprite] : sprites) {
    Json s;
    Writer w{{s}};
    SpriteFields(w, sprite);
    spriteList[spriteName] = std::move(s);
  }
  return j.dump();
}

}  // namespace ambrel
