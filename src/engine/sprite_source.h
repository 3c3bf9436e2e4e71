// Where renderers find their pictures: by atlas name and sprite name. The game loads its atlases from
// the content bundles through an AtlasSpriteSource; FolderSpriteSource reads them from one folder.
#pragma once

#include <functional>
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
  virtual SpriteHandle FindSprite(std::string_view atlas, std::string_view sprite) = 0;
};

// Loads each atlas by its name on first use and keeps it; an atlas that cannot be loaded is logged once
// and its sprites are then none.
class AtlasSpriteSource : public SpriteSource {
 public:
  using Loader = std::function<Atlas::LoadResult(const std::string& atlas)>;
  explicit AtlasSpriteSource(Loader load) : load(std::move(load)) {}
  SpriteHandle FindSprite(std::string_view atlas, std::string_view sprite) override;
  std::shared_ptr<Atlas> FindAtlas(std::string_view atlas);

 private:
  Loader load;
  std::map<std::string, std::shared_ptr<Atlas>, std::less<>> atlases;  // none for one that failed
};

// Atlases as files in one folder, for tests, fixtures and tools.
class FolderSpriteSource final : public AtlasSpriteSource {
 public:
  explicit FolderSpriteSource(std::string folder)
      : AtlasSpriteSource(
            [folder = std::move(folder)](const std::string& atlas) { return Atlas::FromFolder(folder, atlas); }) {}
};

}  // namespace ambrel
