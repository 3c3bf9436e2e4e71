#include "engine/sprite_source.h"

#include "engine/log.h"

namespace ambrel {

std::shared_ptr<Atlas> AtlasSpriteSource::FindAtlas(std::string_view atlas) {
  auto it = atlases.find(atlas);
  if (it == atlases.end()) {
    std::string name(atlas);
    Atlas::LoadResult loaded;
    // An atlas name is one plain name, never a path out of where atlases are kept.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
      loaded.error = "atlas name '" + name + "' is not a plain name";
    } else {
      loaded = load(name);
    }
    if (!loaded.atlas) Log::Error("{}", loaded.error);
    it = atlases.emplace(std::move(name), std::move(loaded.atlas)).first;
  }
  return it->second;
}

SpriteHandle AtlasSpriteSource::FindSprite(std::string_view atlas, std::string_view sprite) {
  return ShareSprite(FindAtlas(atlas), sprite);
}

}  // namespace ambrel
