// A loaded sprite atlas: its description and one lazily decoded texture a page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/atlas_data.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace ambrel {

class Atlas {
 public:
  // `readPage` gives a page file's bytes when the page is first drawn.
  Atlas(AtlasData data, std::function<std::string(const std::string& file)> readPage);

  struct LoadResult;
  // Gives a file's bytes, or an error text starting with "!".
  using FileReader = std::function<std::string(const std::string& file)>;
  // Reads NAME.json now and the pages it names when they are first drawn, all through `read`: a folder,
  // a content bundle.
  static LoadResult Load(const std::string& name, FileReader read);
  // Reads FOLDER/NAME.json; pages are read from the same folder when first drawn.
  static LoadResult FromFolder(const std::string& folder, const std::string& name);

  const std::string& Name() const { return data.name; }
  const AtlasData& Data() const { return data; }
  const Sprite* Find(std::string_view sprite) const;
  Texture* Page(int index) { return pages.at(index).get(); }

 private:
  AtlasData data;
  std::vector<std::unique_ptr<Texture>> pages;
  std::map<std::string, Sprite, std::less<>> sprites;
};

// The atlas's sprite of that name, sharing in the atlas; none when it has no such sprite.
SpriteHandle ShareSprite(const std::shared_ptr<const Atlas>& atlas, std::string_view sprite);

struct Atlas::LoadResult {
  std::unique_ptr<Atlas> atlas;
  std::string error;
};

}  // namespace ambrel
