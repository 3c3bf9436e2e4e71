/*
 * Takes the app icon from the shipped content bundle in a chain of steps: find the bundle file,
 * open it, parse its atlas, find the sprite, decode the page it lies on, and copy its rectangle
 * into an image of its own. A step that fails ends the chain through Fail, which logs the reason
 * and returns nothing, so the game starts without the icon.
 */
#include "game/window_icon.h"

#include "app/asset_bundles_repo.h"
#include "engine/atlas_data.h"
#include "engine/bundle.h"
#include "engine/files.h"
#include "engine/log.h"

#include <algorithm>

namespace ambrel {
namespace {

constexpr std::string_view kAtlas = "app_icon";
constexpr std::string_view kSprite = "icon";

std::optional<Image> Fail(const std::string& why) {
  Log::Warning("Window icon: {}", why);
  return std::nullopt;
}

}  // namespace

std::optional<Image> LoadWindowIcon(const std::string& contentRoot) {
  auto file = AssetBundlesRepo::ShippedFileFor(contentRoot + "/bundles", std::string(kAtlas));
  if (!file) return Fail("no bundle");
  auto bytes = Files::ReadBytes(*file);
  if (!bytes.ok()) return Fail(bytes.error.message);
  std::string error;
  auto bundle = Bundle::Open(std::move(*bytes.value), &error);
  if (!bundle) return Fail(error);
  auto json = bundle->Read(AtlasEntry(kAtlas), &error);
  if (!json) return Fail(error);
  auto atlas = AtlasData::Parse(std::string_view(reinterpret_cast<const char*>(json->data()), json->size()), &error);
  if (!atlas) return Fail(error);
  const AtlasSprite* sprite = atlas->Find(kSprite);
  if (!sprite) return Fail("no sprite");
  auto png = bundle->Read(atlas->pages.at(static_cast<std::size_t>(sprite->page)).file, &error);
  if (!png) return Fail(error);
  auto page = DecodePng(std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
  if (!page.image) return Fail(page.error);

  Image icon(sprite->w, sprite->h);
  for (int y = 0; y < sprite->h; ++y)
    for (int x = 0; x < sprite->w; ++x) {
      const uint8_t* from = page.image->Pixel(sprite->x + x, sprite->y + y);
      uint8_t* to = icon.Pixel(x, y);
      // The pages are premultiplied; a window icon takes straight alpha.
      int alpha = from[3];
      // Dividing by alpha undoes the premultiplying: 64 at alpha 128 becomes 64 * 255 / 128 = 127.
      // Alpha 0 gives black instead of a division by zero, and the cap keeps a channel larger than
      // its alpha from wrapping in the byte.
      for (int c = 0; c < 3; ++c) to[c] = alpha ? static_cast<uint8_t>(std::min(255, from[c] * 255 / alpha)) : 0;
      to[3] = from[3];
    }
  return icon;
}

}  // namespace ambrel
