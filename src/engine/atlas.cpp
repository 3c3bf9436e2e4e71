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
    const AtlasPage& page = data.pages[s.page];
    Sprite sprite;
    sprite.name = name;
    sprite.texture = pages[s.page].get();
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

Atlas::LoadResult Atlas::FromFolder(const std::string& folder, const std::string& name) {
  std::string path = folder + "/" + name + ".json";
  auto text = Files::ReadText(path);
  if (!text.ok()) return {nullptr, fmt::format("atlas {}: {}", path, text.error.message)};
  std::string error;
  std::optional<AtlasData> parsed = AtlasData::Parse(*text.value, &error);
  if (!parsed) return {nullptr, fmt::format("atlas {}: {}", path, error)};
  if (parsed->name.empty()) parsed->name = name;
  auto readPage = [folder](const std::string& file) -> std::string {
    if (file.find('/') != std::string::npos || file.find("..") != std::string::npos)
      return "!the page's file name leaves the atlas's folder";
    auto bytes = Files::ReadBytes(folder + "/" + file);
    if (!bytes.ok()) return "!" + bytes.error.message;
    return std::string(bytes.value->begin(), bytes.value->end());
  };
  return {std::make_unique<Atlas>(std::move(*parsed), readPage), {}};
}

}  // namespace ambrel
