// The layout of one packed sprite atlas, as the content build writes it beside its pages: which page and
// rectangle each sprite takes, where its pivot is and how it slices. Drawing makes its sprites from this;
// the content build writes it through the same field list, so the two never drift apart.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

// 9-slice insets in texture pixels; all zero for a sprite that stretches whole.
struct AtlasBorder {
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
  bool operator==(const AtlasBorder&) const = default;
};

struct AtlasSprite {
  int page = 0;
  int x = 0;  // top-left pixel in the page
  int y = 0;
  int w = 0;
  int h = 0;
  float pivotX = 0.5f;  // fractions of the sprite, from its bottom-left corner
  float pivotY = 0.5f;
  AtlasBorder border;
  bool operator==(const AtlasSprite&) const = default;
};

struct AtlasPage {
  std::string file;  // beside the atlas file
  int width = 0;
  int height = 0;
  bool operator==(const AtlasPage&) const = default;
};

struct AtlasData {
  std::string name;
  bool premultiplied = true;
  float ppu = 100;  // texture pixels per world unit
  std::vector<AtlasPage> pages;
  std::map<std::string, AtlasSprite, std::less<>> sprites;

  const AtlasSprite* Find(std::string_view sprite) const;

  // Fails with a message, never throws, on text that is not a sound atlas: a sprite outside its page,
  // a page that does not exist, a missing field.
  static std::optional<AtlasData> Parse(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;

  bool operator==(const AtlasData&) const = default;
};

}  // namespace ambrel
