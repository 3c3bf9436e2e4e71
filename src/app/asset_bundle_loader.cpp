#include "app/asset_bundle_loader.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace ambrel {

AssetBundleLoader::AssetBundleLoader(Engine& engine) : polling(engine.Answers().Subscribe([this] { Advance(); })) {}

AssetBundleLoader::~AssetBundleLoader() = default;

const AssetBundleLoader::LoadedBundle* AssetBundleLoader::Find(std::string_view bundle) const {
  for (const auto& entry : loadedBundles)
    if (entry.name == bundle) return &entry;
  return nullptr;
}

std::shared_ptr<Atlas> AssetBundleLoader::AtlasOf(const std::string& name, const std::shared_ptr<Bundle>& bundle) {
  if (auto it = atlases.find(name); it != atlases.end()) return it->second;
  if (!bundle || !bundle->Has(AtlasEntry(name))) return nullptr;
  std::string error;
  auto json = bundle->Read(AtlasEntry(name), &error);
  std::optional<AtlasData> data;
  if (json)
    data = AtlasData::Parse(std::string_view(reinterpret_cast<const char*>(json->data()), json->size()), &error);
  if (!data) {
    Log::Error("AssetBundles: atlas {} cannot be read: {}", name, error);
    return nullptr;
  }
  // The pages are read from the bundle when first drawn, so the atlas keeps its bundle's bytes.
  auto atlas = std::make_shared<Atlas>(std::move(*data), [bundle, name](const std::string& file) {
    std::string readError;
    auto bytes = bundle->Read(file, &readError);
    if (!bytes) return "!" + name + ": " + readError;
    return std::string(bytes->begin(), bytes->end());
  });
  atlases.emplace(name, atlas);
  return atlas;
}

BundleAsset AssetBundleLoader::AssetOf(const std::string& name, const std::shared_ptr<Bundle>& bundle, AssetKind kind) {
  BundleAsset asset;
  if (kind == AssetKind::SpriteAtlas) {
    asset.atlas = AtlasOf(name, bundle);
    return asset;
  }
  if (!bundle->Has(SoundEntry(name))) return asset;
  std::string error;
  auto bytes = bundle->Read(SoundEntry(name), &error);
  if (!bytes) {
    Log::Error("AssetBundles: sound {} cannot be read: {}", name, error);
    return asset;
  }
  AudioClip::Result clip = AudioClip::FromBytes(name, std::move(*bytes));
  if (!clip.clip) Log::Error("AssetBundles: {}", clip.error);
  asset.clip = std::move(clip.clip);
  return asset;
}

BundleAsset AssetBundleLoader::LoadAsset(const std::string& name, AssetKind kind) {
  AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
  if (!repo) return {};
  auto bundleName = repo->BundleNameForAsset(name);
  if (!bundleName) {
    Log::Error("AssetBundlesRepo: can't find bundle for asset {}", name);
    return {};
  }
  for (auto& entry : loadedBundles) {
    if (entry.name != *bundleName) continue;
    entry.refCount += 1;
    BundleAsset asset = AssetOf(name, entry.bundle, kind);
    asset.counted = true;
    return asset;
  }
  std::shared_ptr<Bundle> bundle = repo->LoadAssetBundle(*bundleName);
  if (!bundle) return {};
  loadedBundles.push_back({*bundleName, bundle, 1});
  BundleAsset asset = AssetOf(name, bundle, kind);
  asset.counted = true;
  return asset;
}

void AssetBundleLoader::LoadAssetAsync(const std::string& name, std::function<void(BundleAsset)> done) {
  Pending p;
  p.name = name;
  p.done = std::move(done);
  AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
  std::optional<std::string> bundleName = repo ? repo->BundleNameForAsset(name) : std::nullopt;
  if (repo && !bundleName) Log::Error("AssetBundlesRepo: can't find bundle for asset {}", name);
  if (bundleName) {
    p.bundle = *bundleName;
    if (!Find(p.bundle)) {
      p.load = repo->LoadAssetBundleAsync(p.bundle);
      p.asked = true;
    }
  } else {
    p.load.Complete(nullptr);
  }
  pending.push_back(std::move(p));
}

void AssetBundleLoader::Advance() {
  // The answers run after the moves: one may start another load.
  std::vector<Pending> ready;
  for (auto it = pending.begin(); it != pending.end();) {
    bool loaded = Find(it->bundle) != nullptr;
    // The bundle that was loaded when this was asked for has gone since: it is loaded anew.
    if (!loaded && !it->asked && !it->bundle.empty()) {
      if (AssetBundlesRepo* repo = AssetBundlesRepo::Instance())
        it->load = repo->LoadAssetBundleAsync(it->bundle);
      else
        it->load.Complete(nullptr);
      it->asked = true;
    }
    if (loaded || it->load.Done()) {
      ready.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : ready) {
    BundleAsset asset;
    if (!p.bundle.empty()) {
      const LoadedBundle* entry = Find(p.bundle);
      if (!entry && p.load.Done() && p.load.Value()) {
        loadedBundles.push_back({p.bundle, p.load.Value(), 0});
        entry = &loadedBundles.back();
      }
      if (entry) {
        auto& counted = loadedBundles[static_cast<std::size_t>(entry - loadedBundles.data())];
        counted.refCount += 1;
        bool atlas = counted.bundle->Has(AtlasEntry(p.name));
        asset = AssetOf(p.name, counted.bundle, atlas ? AssetKind::SpriteAtlas : AssetKind::AudioClip);
        asset.counted = true;
      }
    }
    try {
      if (p.done) p.done(std::move(asset));
    } catch (const std::exception& e) {
      Log::Error("AssetBundles: {}", e.what());
    }
  }
}

void AssetBundleLoader::UnloadAsset(const std::string& name, bool destroyObjects) {
  AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
  if (!repo) return;
  auto bundleName = repo->BundleNameForAsset(name);
  if (!bundleName) return;
  for (auto it = loadedBundles.rbegin(); it != loadedBundles.rend(); ++it) {
    if (it->name != *bundleName) continue;
    if (--it->refCount > 0) return;
    loadedBundles.erase(std::next(it).base());
    // Atlases stay with the renderer (see FindSprite); a sound goes with its last player.
    (void)destroyObjects;
    return;
  }
}

const Sprite* AssetBundleLoader::FindSprite(std::string_view atlas, std::string_view sprite) {
  std::string name(atlas);
  if (auto it = atlases.find(name); it != atlases.end()) return it->second->Find(sprite);
  AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
  auto bundleName = repo ? repo->BundleNameForAsset(name) : std::nullopt;
  if (!bundleName) return nullptr;
  const LoadedBundle* entry = Find(*bundleName);
  std::shared_ptr<Atlas> found = AtlasOf(name, entry ? entry->bundle : repo->LoadAssetBundle(*bundleName));
  return found ? found->Find(sprite) : nullptr;
}

}  // namespace ambrel
