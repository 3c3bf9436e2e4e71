// Turns an asset's name into the asset, loading the bundle that holds it when needed and counting the
// uses of every loaded bundle, so that a bundle is let go when its last user releases it. It is also
// where the renderer finds its pictures: atlases come out of the bundles by name. Renderers hold what
// they show through sprite handles, so an atlas goes when its bundle is let go and the last renderer
// showing it has moved on, and never under a renderer's feet. One for the run, made by the application;
// assets are looked up in the repository of the root scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/asset_bundles_repo.h"
#include "engine/atlas.h"
#include "engine/audio.h"
#include "engine/event.h"
#include "engine/sprite_source.h"
#include "state/installed.h"

namespace ambrel {

class Engine;

enum class AssetKind { SpriteAtlas, AudioClip };

// A loaded asset: an atlas or a sound, or neither when the bundle has no such asset.
struct BundleAsset {
  std::shared_ptr<Atlas> atlas;
  ClipRef clip;
  bool counted = false;  // a use of the bundle was counted for this load: release it once
  explicit operator bool() const { return atlas || clip; }
};

class AssetBundleLoader final : public SpriteSource {
 public:
  struct LoadedBundle {
    std::string name;
    std::shared_ptr<Bundle> bundle;
    int refCount = 0;
    std::map<std::string, std::shared_ptr<Atlas>, std::less<>> atlases;  // read from it while it is loaded
  };

  // Asynchronous loads are moved on once a frame, with the engine's platform answers.
  explicit AssetBundleLoader(Engine& engine);
  ~AssetBundleLoader() override;
  AssetBundleLoader(const AssetBundleLoader&) = delete;
  AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

  static AssetBundleLoader* Instance() { return Installed<AssetBundleLoader>::Find(); }

  // Counts a use of the bundle whenever one was found or loaded, also when it has no such asset.
  BundleAsset LoadAsset(const std::string& name, AssetKind kind);
  // The kind comes from the bundle: an atlas when it holds NAME.json, else a sound. `done` runs in a
  // later frame, also with nothing; a use is counted as in LoadAsset.
  void LoadAssetAsync(const std::string& name, std::function<void(BundleAsset)> done);
  void UnloadAsset(const std::string& name, bool destroyObjects);

  const std::vector<LoadedBundle>& Loaded() const { return loadedBundles; }
  const LoadedBundle* Find(std::string_view bundle) const;

  // The renderer's look-up counts no use. While a use holds the bundle, its atlas is the one shown.
  // Otherwise the atlas is one that a screen names by itself: it stays for the run, as the game's own
  // pictures do, until a new version of its bundle arrives; whoever looks next gets the new pictures.
  SpriteHandle FindSprite(std::string_view atlas, std::string_view sprite) override;

 private:
  struct Pending {
    std::string name;
    std::string bundle;
    BundleLoad load;
    bool asked = false;  // the repository was asked for the bundle
    std::function<void(BundleAsset)> done;
  };
  struct MadeAtlas {
    std::weak_ptr<Bundle> bundle;
    std::weak_ptr<Atlas> atlas;
  };
  struct KeptAtlas {
    std::shared_ptr<Bundle> bundle;
    std::shared_ptr<Atlas> atlas;
  };
  void Advance();
  // Counts a use of the entry and gives its asset.
  BundleAsset UseOf(const std::string& name, LoadedBundle& entry, AssetKind kind);
  std::shared_ptr<Atlas> AtlasIn(const std::string& name, LoadedBundle& entry);
  // The atlas of that name in that very bundle: one that still lives, or read anew.
  std::shared_ptr<Atlas> AtlasOf(const std::string& name, const std::shared_ptr<Bundle>& bundle);

  std::vector<LoadedBundle> loadedBundles;
  // Every atlas alive, so that a bundle's atlas is read and uploaded once however it is reached.
  std::map<std::string, MadeAtlas, std::less<>> made;
  std::map<std::string, KeptAtlas, std::less<>> kept;  // see FindSprite
  std::vector<Pending> pending;
  Subscription polling;
  Installed<AssetBundleLoader>::Scope installed{*this};
};

}  // namespace ambrel
