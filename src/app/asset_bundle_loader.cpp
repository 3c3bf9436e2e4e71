/*
 * Resolves an asset's name to a bundle through the repository's index, opens that bundle and reads
 * an atlas or a sound out of it. LoadAsset does so at once, while LoadAssetAsync queues a request
 * that Advance finishes later; both end in UseOf, which counts a use, and UnloadAsset takes one
 * off. Three stores share the work: loadedBundles owns the counted bundles, kept owns what
 * FindSprite opened by itself, and made only watches living atlases, so that both ways reach the
 * same atlas.
 */
#include "app/asset_bundle_loader.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace ambrel {

AssetBundleLoader::AssetBundleLoader(Engine& engine) : polling(engine.Answers().Subscribe([this] { Advance(); })) {}

AssetBundleLoader::~AssetBundleLoader() = default;

// The pointer leads into the vector, so it holds only until an entry is added or erased.
const AssetBundleLoader::LoadedBundle* AssetBundleLoader::Find(std::string_view bundle) const {
  for (const auto& entry : loadedBundles)
    if (entry.name == bundle) return &entry;
  return nullptr;
}

std::shared_ptr<Atlas> AssetBundleLoader::AtlasOf(const std::string& name, const std::shared_ptr<Bundle>& bundle) {
  // Must come first: an expired weak reference locks to null, which would equal a null bundle in
  // the next test.
  if (!bundle) return nullptr;
  // The name alone is not enough. After a new version of the bundle arrives, the same name belongs
  // to another Bundle object, and its atlas has to be read anew.
  if (auto it = made.find(name); it != made.end() && it->second.bundle.lock() == bundle)
    if (auto alive = it->second.atlas.lock()) return alive;
  // An absent entry is an ordinary answer and stays silent; an entry that is there but cannot be
  // read or parsed is logged below.
  if (!bundle->Has(AtlasEntry(name))) return nullptr;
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
    // The failure travels in the same return value as the file's bytes, as text that starts with
    // "!".
    if (!bytes) return "!" + name + ": " + readError;
    return std::string(bytes->begin(), bytes->end());
  });
  // Both references are weak, so this record keeps nothing in memory. A record for an older
  // version is overwritten.
  made[name] = {bundle, atlas};
  return atlas;
}

std::shared_ptr<Atlas> AssetBundleLoader::AtlasIn(const std::string& name, LoadedBundle& entry) {
  if (auto it = entry.atlases.find(name); it != entry.atlases.end()) return it->second;
  std::shared_ptr<Atlas> atlas = AtlasOf(name, entry.bundle);
  // A failed read is not remembered, so the next look-up tries the bundle again.
  if (atlas) entry.atlases.emplace(name, atlas);
  return atlas;
}

BundleAsset AssetBundleLoader::UseOf(const std::string& name, LoadedBundle& entry, AssetKind kind) {
  // The use is counted before anything is read. A sound that is missing or damaged therefore comes
  // back with counted set and no clip, and the caller still owes one UnloadAsset.
  entry.refCount += 1;
  BundleAsset asset;
  asset.counted = true;
  if (kind == AssetKind::SpriteAtlas) {
    asset.atlas = AtlasIn(name, entry);
    return asset;
  }
  const std::shared_ptr<Bundle>& bundle = entry.bundle;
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
  // A bundle that is already loaded is used as it is, without asking the repository for its file
  // again.
  for (auto& entry : loadedBundles)
    if (entry.name == *bundleName) return UseOf(name, entry, kind);
  std::shared_ptr<Bundle> bundle = repo->LoadAssetBundle(*bundleName);
  if (!bundle) return {};
  // The entry starts at 0 and UseOf raises it to 1, so a first load and a repeated one count
  // alike.
  loadedBundles.push_back({*bundleName, bundle, 0, {}});
  return UseOf(name, loadedBundles.back(), kind);
}

// Nothing is answered here, even when the answer is known. A loaded bundle leaves the request
// unasked for Advance to find, an unloaded one is asked for now, and an unknown asset gets an
// empty bundle name and a load completed with null.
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
    // A request whose bundle was loaded meanwhile by someone else need not wait for its own load.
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
      // Looked up again for each answer, because the callback before it may have loaded or
      // released bundles. Two requests for one new bundle meet here: the first adds the entry, the
      // second finds it, and refCount ends at 2.
      const LoadedBundle* entry = Find(p.bundle);
      if (!entry && p.load.Done() && p.load.Value()) {
        loadedBundles.push_back({p.bundle, p.load.Value(), 0, {}});
        entry = &loadedBundles.back();
      }
      if (entry) {
        // Find gives a const pointer, so its position is used to reach the same entry for writing.
        auto& counted = loadedBundles[static_cast<std::size_t>(entry - loadedBundles.data())];
        bool atlas = counted.bundle->Has(AtlasEntry(p.name));
        asset = UseOf(p.name, counted, atlas ? AssetKind::SpriteAtlas : AssetKind::AudioClip);
      }
    }
    // An exception from one callback is logged here, so that the answers after it are still
    // delivered.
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
    // With two uses, the first release leaves 1 and returns; the second reaches 0 and drops the
    // entry.
    if (--it->refCount > 0) return;
    // Its atlases go with the entry, and its sounds with their last player. What a renderer or a player
    // still shows stays valid until it lets go, so keeping the assets (destroyObjects false) asks for
    // nothing more.
    (void)destroyObjects;
    // A reverse iterator's base lies one element further on, hence the step. For the last of three
    // entries, it.base() is the end and std::next(it).base() is index 2, the entry itself.
    loadedBundles.erase(std::next(it).base());
    return;
  }
}

SpriteHandle AssetBundleLoader::FindSprite(std::string_view atlas, std::string_view sprite) {
  std::string name(atlas);
  AssetBundlesRepo* repo = AssetBundlesRepo::Instance();
  auto bundleName = repo ? repo->BundleNameForAsset(name) : std::nullopt;
  if (!bundleName) return nullptr;
  for (auto& entry : loadedBundles)
    if (entry.name == *bundleName) return ShareSprite(AtlasIn(name, entry), sprite);
  // The repository gives the file that is open already, so this reads nothing while the version stays.
  std::shared_ptr<Bundle> bundle = repo->LoadAssetBundle(*bundleName);
  if (!bundle) return nullptr;
  KeptAtlas& keep = kept[name];
  // Replaced when the repository hands out another Bundle object, and also when the last attempt
  // gave no atlas, so a failed read is tried again.
  if (keep.bundle != bundle || !keep.atlas) keep = {bundle, AtlasOf(name, bundle)};
  return ShareSprite(keep.atlas, sprite);
}

}  // namespace ambrel
