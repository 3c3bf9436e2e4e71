/*
 * Reads a folder's atlas.yaml strictly into an AtlasSource, stopping at the first fault with a
 * BuildError that gives the line where the YAML node has one. Reading carries the file's shown
 * name for those messages and turns one entry into one or more sprites: Rows expands the
 * repetition, then Fill puts each row's values into the texts. Names are compared only after all
 * entries are expanded, because repeated entries get their final names there.
 */
#include "atlas_source.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <set>

#include "build_error.h"
#include "engine/files.h"

namespace ambrel::content {
namespace {

// A field outside this list is an error, so a new one has to be added here as well as read in
// Sprites.
const std::set<std::string> kSpriteKeys = {"name", "svg", "noto", "params", "size", "pivot", "border", "each"};

struct Reading {
  std::string where;  // the atlas.yaml as messages name it

  [[noreturn]] void Fail(const YAML::Node& node, const std::string& what) const {
    auto mark = node.Mark();
    if (mark.is_null()) throw BuildError(fmt::format("{}: {}", where, what));
    throw BuildError(fmt::format("{}:{}: {}", where, mark.line + 1, what));
  }

  // Numbers are scalars too, so an unquoted 7 is accepted and comes back as "7".
  std::string Text(const YAML::Node& node, const char* key) const {
    if (!node.IsScalar()) Fail(node, fmt::format("\"{}\" is not a text", key));
    return node.as<std::string>();
  }

  std::vector<double> Numbers(const YAML::Node& node, const char* key, size_t count) const {
    if (!node.IsSequence() || node.size() != count) Fail(node, fmt::format("\"{}\" is not {} numbers", key, count));
    std::vector<double> out;
    for (auto item : node) {
      try {
        out.push_back(item.as<double>());
      } catch (const YAML::Exception&) {
        Fail(item, fmt::format("\"{}\" is not {} numbers", key, count));
      }
    }
    return out;
  }

  // The rows of a repetition: the product of its lists, first list outermost. An item of a list is a
  // value of that list's name, or a map of several values that go together (a suit and its colour).
  std::vector<Params> Rows(const YAML::Node& each) const {
    if (!each.IsMap()) Fail(each, "\"each\" is not a map of lists");
    // Starts from one empty row so that the first list has something to multiply. Two suits and
    // three ranks grow it from 1 to 2 to 6 rows. An empty list would leave no rows and drop the
    // sprite silently, which is why it is refused below.
    std::vector<Params> rows = {{}};
    for (auto list : each) {
      auto key = Text(list.first, "each");
      if (!list.second.IsSequence() || list.second.size() == 0) Fail(list.second, "\"" + key + "\" is not a list");
      std::vector<Params> next;
      for (auto& row : rows) {
        for (auto item : list.second) {
          Params values = row;
          if (item.IsMap()) {
            // A map item sets only its own names, not the name of the list. A name already set by
            // an earlier list is overwritten.
            for (auto pair : item) values[Text(pair.first, "each")] = Text(pair.second, key.c_str());
          } else {
            values[key] = Text(item, key.c_str());
          }
          next.push_back(std::move(values));
        }
      }
      rows = std::move(next);
    }
    return rows;
  }

  std::string Fill(const YAML::Node& node, const char* key, const Params& row) const {
    auto text = Text(node, key);
    return Substitute(text, row, nullptr, where);
  }

  void Sprites(const YAML::Node& entry, AtlasSource& atlas) const {
    if (!entry.IsMap()) Fail(entry, "a sprite is not a map");
    for (auto pair : entry) {
      auto key = Text(pair.first, "key");
      if (!kSpriteKeys.count(key)) Fail(pair.first, "unknown field \"" + key + "\"");
    }
    if (!entry["name"]) Fail(entry, "a sprite has no name");
    // Equal truth values mean that both were given or neither was; both cases are errors.
    if (bool(entry["svg"]) == bool(entry["noto"])) Fail(entry, "a sprite has either \"svg\" or \"noto\"");
    if (!entry["size"]) Fail(entry, "a sprite has no size");
    // Without a repetition there is still one empty row, so the loop below makes exactly one
    // sprite.
    auto rows = entry["each"] ? Rows(entry["each"]) : std::vector<Params>{{}};
    for (auto& row : rows) {
      SpriteSource sprite;
      sprite.name = Fill(entry["name"], "name", row);
      if (entry["svg"]) sprite.svg = Fill(entry["svg"], "svg", row);
      if (entry["noto"]) sprite.noto = Fill(entry["noto"], "noto", row);
      sprite.params = row;
      if (auto params = entry["params"]) {
        if (!params.IsMap()) Fail(params, "\"params\" is not a map");
        // Values are filled from the row, not from sprite.params, so one parameter cannot refer to
        // another. A parameter named like a row value replaces it for the SVG.
        for (auto pair : params) sprite.params[Text(pair.first, "params")] = Fill(pair.second, "params", row);
      }
      auto size = Numbers(entry["size"], "size", 2);
      // Adding a half before the cut rounds to the nearest pixel: 63.5 becomes 64, and 0.4 becomes
      // 0, which the check below refuses.
      sprite.width = int(size[0] + 0.5);
      sprite.height = int(size[1] + 0.5);
      if (sprite.width <= 0 || sprite.height <= 0) Fail(entry["size"], "a size is above 0");
      if (auto pivot = entry["pivot"]) {
        auto p = Numbers(pivot, "pivot", 2);
        sprite.pivotX = float(p[0]);
        sprite.pivotY = float(p[1]);
      }
      if (auto border = entry["border"]) {
        auto b = Numbers(border, "border", 4);
        sprite.border = {int(b[0]), int(b[1]), int(b[2]), int(b[3])};
        // Opposite insets may meet but not overlap: on a sprite 64 wide, 32 and 32 pass, 40 and 30
        // do not.
        if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > sprite.width || b[1] + b[3] > sprite.height)
          Fail(border, "the insets are wider than the sprite");
      }
      atlas.sprites.push_back(std::move(sprite));
    }
  }
};

}  // namespace

// The atlas takes the last part of the folder's path as its name, so the path must not end in a
// slash. A path with no slash is used whole, since npos + 1 wraps to 0.
AtlasSource ReadAtlasSource(const std::string& folder, const std::string& shown) {
  AtlasSource atlas;
  atlas.folder = folder;
  atlas.shown = shown;
  atlas.name = folder.substr(folder.find_last_of('/') + 1);
  Reading reading{atlas.Shown("atlas.yaml")};
  auto text = Files::ReadText(folder + "/atlas.yaml");
  if (!text.ok()) throw BuildError(reading.where + ": " + text.error.message);
  YAML::Node root;
  try {
    root = YAML::Load(*text.value);
  } catch (const YAML::Exception& e) {
    throw BuildError(fmt::format("{}:{}: {}", reading.where, e.mark.line + 1, e.msg));
  }
  if (!root.IsMap()) reading.Fail(root, "an atlas is a map with ppu and sprites");
  for (auto pair : root) {
    auto key = reading.Text(pair.first, "key");
    if (key != "ppu" && key != "sprites") reading.Fail(pair.first, "unknown field \"" + key + "\"");
  }
  // A missing ppu fails the conversion as well, so it gets the same message as one that is not a
  // number.
  try {
    atlas.ppu = root["ppu"].as<float>();
  } catch (const YAML::Exception&) {
    reading.Fail(root, "\"ppu\" is not a number");
  }
  // Written as a negation so that NaN, which compares false with everything, is refused too.
  if (!(atlas.ppu > 0)) reading.Fail(root["ppu"], "\"ppu\" is above 0");
  auto sprites = root["sprites"];
  if (!sprites.IsSequence()) reading.Fail(root, "\"sprites\" is not a list");
  // Catches what yaml-cpp itself throws while an entry is read; the errors raised by Fail already
  // carry their place and pass through.
  try {
    for (auto entry : sprites) reading.Sprites(entry, atlas);
  } catch (const YAML::Exception& e) {
    throw BuildError(fmt::format("{}:{}: {}", reading.where, e.mark.line + 1, e.msg));
  }
  // Also catches a repeated entry whose name does not use the values that vary.
  std::set<std::string> names;
  for (auto& sprite : atlas.sprites)
    if (!names.insert(sprite.name).second)
      throw BuildError(fmt::format("{}: the sprite name \"{}\" is used twice", reading.where, sprite.name));
  return atlas;
}

}  // namespace ambrel::content
