/*
 * Builds drawable sprites from an atlas description and leaves the page images unread until their
 * textures ask for them. Load reads and parses the description, then hands the constructor a
 * guarded page reader. The constructor makes the textures first and then the sprites that point to
 * them. Those pointers are valid only as long as the atlas, so ShareSprite passes the atlas along
 * with the sprite.
 */
#include "engine/atlas.h"

#include <fmt/format.h>

#include "engine/files.h"

namespace ambrel {

Atlas::Atlas(AtlasData d, std::function<std::string(const std::string&)> readPage) : data(std::move(d)) {
  Texture::Options options;
  options.premultiplied = data.premultiplied;
  for (const AtlasPage& page : data.pages) {
    pages.push_back(Texture::FromPng(
        data.name + "/" + page.file, [readPage, file = page.file] { return readPage(file); }, options));
  }
  for (const auto& [name, s] : data.sprites) {
    // The page index is not checked here: Parse has already refused a sprite on a page that does
    // not exist, and any other maker of AtlasData must ensure the same.
    const AtlasPage& page = data.pages[s.page];
    Sprite sprite;
    sprite.name = name;
    sprite.texture = pages[s.page].get();
    // Pixels become fractions of the page: x 64 and w 32 on a page 256 wide give 0.25 to 0.375.
    // Parse lets no page size of zero through to this division.
    sprite.uvMin = {static_cast<float>(s.x) / page.width, static_cast<float>(s.y) / page.height};
    sprite.uvMax = {static_cast<float>(s.x + s.w) / page.width, static_cast<float>(s.y + s.h) / page.height};
    sprite.pixelSize = {s.w, s.h};
    sprite.pivot = {s.pivotX, s.pivotY};
    sprite.border = {s.border.left, s.border.bottom, s.border.right, s.border.top};
    sprite.ppu = data.ppu;
    sprites.emplace(name, std::move(sprite));
  }
}

const Sprite* Atlas::Find(std::string_view sprite) const {
  auto it = sprites.find(sprite);
  return it == sprites.end() ? nullptr : &it->second;
}

SpriteHandle ShareSprite(const std::shared_ptr<const Atlas>& atlas, std::string_view sprite) {
  const Sprite* found = atlas ? atlas->Find(sprite) : nullptr;
  return found ? SpriteHandle(atlas, found) : nullptr;
}

Atlas::LoadResult Atlas::Load(const std::string& name, FileReader read) {
  std::string file = name + ".json";
  std::string text = read(file);
  // The leading "!" cannot be confused with a sound atlas, whose text is a JSON object.
  if (text.starts_with("!")) return {nullptr, fmt::format("atlas {}: {}", file, text.substr(1))};
  std::string error;
  std::optional<AtlasData> parsed = AtlasData::Parse(text, &error);
  if (!parsed) return {nullptr, fmt::format("atlas {}: {}", file, error)};
  if (parsed->name.empty()) parsed->name = name;
  // A page lies beside its atlas: a name that reaches elsewhere is refused before anything is read.
  auto readPage = [read = std::move(read)](const std::string& page) -> std::string {
    if (page.empty() || page.find('/') != std::string::npos || page.find('\\') != std::string::npos ||
        page.find("..") != std::string::npos)
      return "!the page's file name leaves the atlas's folder";
    return read(page);
  };
  return {std::make_unique<Atlas>(std::move(*parsed), readPage), {}};
}

Atlas::LoadResult Atlas::FromFolder(const std::string& folder, const std::string& name) {
  return Load(name, [folder](const std::string& file) -> std::string {
    auto bytes = Files::ReadBytes(folder + "/" + file);
    if (!bytes.ok()) return "!" + folder + "/" + file + ": " + bytes.error.message;
    return std::string(bytes.value->begin(), bytes.value->end());
  });
}

}  // namespace ambrel
