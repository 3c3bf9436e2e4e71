// Where renderers find their pictures: by atlas name and sprite name. The game's bundle loader supplies
// one; FolderSpriteSource reads atlases from one folder, for tests, fixtures and tools.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/atlas.h"

namespace ambrel {

class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  // None when the atlas or the sprite is unknown.
  virtual const Sprite* FindSprite(std::string_view atlas, std::string_view sprite) = 0;
};

class FolderSpriteSource final : public SpriteSource {
 public:
  explicit FolderSpriteSource(std::string folder) : folder(std::move(folder)) {}
  // Loads FOLDER/ATLAS.json on first use; an atlas that cannot be read is logged once.
  const Sprite* FindSprite(std::string_view atlas, std::string_view sprite) override;
  Atlas* FindAtlas(std::string_view atlas);

 private:
  std::string folder;
  std::map<std::string, std::unique_ptr<Atlas>, std::less<>> atlases;  // none for one that failed
};

}  // namespace ambrel
