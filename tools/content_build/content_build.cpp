/*
 * Runs the steps of the build one after another and counts what each redid. The atlases go into
 * the stage first, because the bundle plan is made from the files found there together with the
 * sounds. Each planned bundle is read, hashed and written under a name that carries the hash, so a
 * file that already has the name needs no work. The text folders are compared with their copies
 * byte by byte. Broken atlas descriptions are gathered and reported together before anything is
 * drawn.
 */
#include "content_build.h"

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <set>

#include "bundle_writer.h"
#include "content_hash.h"
#include "engine/bundle.h"
#include "engine/bundle_db.h"
#include "engine/files.h"
#include "font_build.h"
#include "parallel.h"

namespace ambrel::content {
namespace {

namespace fs = std::filesystem;

// Folders of the sources that are built rather than copied.
const std::set<std::string> kBuiltFolders = {"art", "audio"};
// A tune is large and plays alone, so each has a bundle; the short effects share one.
constexpr const char* kMusicPrefix = "music_";
constexpr const char* kEffectsBundle = "sounds";

// One bundle to be written: the asset names the index will list for it, and the files of the stage
// that go in.
struct BundlePlan {
  std::string name;
  std::vector<std::string> assets;
  std::vector<std::pair<std::string, std::string>> files;  // entry name, path
};

std::string Read(const std::string& path) {
  auto bytes = Files::ReadBytes(path);
  if (!bytes.ok()) throw BuildError(path + ": " + bytes.error.message);
  return std::string(bytes.value->begin(), bytes.value->end());
}

// Leaves a file with the same text untouched, so its modification time stays too. An old file that
// cannot be read counts as changed.
void WriteIfChanged(const std::string& path, const std::string& text) {
  auto old = Files::ReadBytes(path);
  if (old.ok() && std::string(old.value->begin(), old.value->end()) == text) return;
  if (auto error = Files::WriteAtomic(path, text)) throw BuildError(path + ": " + error->message);
}

std::vector<AtlasSource> ReadAtlases(const ContentOptions& o) {
  std::vector<AtlasSource> atlases;
  ErrorList errors;
  auto art = o.source + "/art";
  for (auto& name : Files::List(art)) {
    if (!Files::Exists(art + "/" + name + "/atlas.yaml")) continue;
    // Only a BuildError is collected so that the next atlas still gets read; any other exception
    // ends the step at once.
    try {
      atlases.push_back(ReadAtlasSource(art + "/" + name, o.shown + "/art/" + name));
    } catch (const BuildError& e) {
      errors.Add(e.what());
    }
  }
  // Throwing here keeps a partial list from going further: WriteBundles would take the bundles of
  // the unread atlases for leftovers and remove them.
  errors.ThrowIfAny();
  return atlases;
}

// Gives every atlas a bundle of its own name, does the same for every tune, and puts the other
// sounds together. An asset music_title becomes the bundle music_title, while click joins
// "sounds".
std::vector<BundlePlan> PlanBundles(const ContentOptions& o, const std::vector<AtlasSource>& atlases) {
  std::vector<BundlePlan> plans;
  for (auto& atlas : atlases) {
    BundlePlan plan{atlas.name, {atlas.name}, {}};
    for (auto& file : AtlasFiles(o.stage, atlas.name)) plan.files.emplace_back(file, o.stage + "/atlases/" + file);
    plans.push_back(std::move(plan));
  }
  BundlePlan effects{kEffectsBundle, {}, {}};
  auto audio = o.stage + "/audio";
  for (auto& file : Files::List(audio)) {
    auto asset = file.substr(0, file.rfind('.'));
    // The name without its extension has to lead back to the same file through SoundEntry;
    // anything else lying in the folder is passed over.
    if (file != SoundEntry(asset)) continue;
    if (asset.starts_with(kMusicPrefix))
      plans.push_back({asset, {asset}, {{file, audio + "/" + file}}});
    else {
      effects.assets.push_back(asset);
      effects.files.emplace_back(file, audio + "/" + file);
    }
  }
  if (!effects.files.empty()) plans.push_back(std::move(effects));
  // The index ties an asset to one bundle, so an atlas and a sound with the same name must stop
  // the build.
  std::map<std::string, std::string> bundleOf;
  for (auto& plan : plans)
    for (auto& asset : plan.assets)
      if (auto [at, added] = bundleOf.emplace(asset, plan.name); !added)
        throw BuildError(fmt::format("{}: the asset \"{}\" is made twice (bundles {} and {})", o.shown, asset,
                                     at->second, plan.name));
  // The check of assets does not cover this one: an atlas called "sounds" has an asset of that
  // name, but the effects bundle lists only its effects, so the two clash as bundles alone.
  std::set<std::string> names;
  for (auto& plan : plans)
    if (!names.insert(plan.name).second)
      throw BuildError(fmt::format("{}: two bundles are named \"{}\"", o.shown, plan.name));
  return plans;
}

// The hash is of the entries, so a bundle's version changes exactly when what it holds does.
int WriteBundles(const ContentOptions& o, const std::vector<BundlePlan>& plans) {
  auto folder = o.out + "/" + kBundleFolder;
  if (auto error = Files::MakeFolders(folder)) throw BuildError(folder + ": " + error->message);
  AssetBundleIndex index;
  AssetBundleDb db;
  db.gameBuildNumber = o.buildNumber;
  // The names that survive the clean-up at the end; every bundle of this plan is added below,
  // whether or not it has to be written.
  std::set<std::string> keep = {"ab_index.json", o.dbName};
  // The bytes stay in memory from hashing to writing, so what goes into a bundle is exactly what
  // its name was computed from.
  std::vector<std::vector<BundleEntry>> contents(plans.size());
  std::vector<std::string> files;
  for (size_t i = 0; i < plans.size(); ++i) {
    ContentHash hash;
    for (auto& [entry, path] : plans[i].files) {
      contents[i].push_back({entry, Read(path)});
      // The entry's name is hashed along with its bytes, so renaming a file inside a bundle also
      // gives a new version.
      hash.Add(std::string_view(entry)).Add(std::string_view(contents[i].back().bytes));
    }
    for (auto& asset : plans[i].assets) index.content.push_back({asset, plans[i].name});
    db.assetBundles.push_back({plans[i].name, "", hash.Hex(), "", false});
    files.push_back(plans[i].name + "_" + hash.Hex());
    keep.insert(files.back());
  }
  int written = 0;
  for (size_t i = 0; i < plans.size(); ++i) {
    auto path = folder + "/" + files[i];
    // The hash in the name stands for the content, and WriteBundle moves only finished archives
    // into place, so an existing file can be kept.
    if (Files::Exists(path)) continue;
    WriteBundle(path, contents[i]);
    ++written;
  }
  // The order matters: new bundles first, then the index and database that name them, and old
  // bundles removed last. A failure on the way leaves the files that the previous index refers to.
  WriteIfChanged(folder + "/ab_index.json", index.ToJson());
  WriteIfChanged(folder + "/" + o.dbName, db.ToJson());
  for (auto& file : Files::List(folder))
    if (!keep.count(file)) Files::Remove(folder + "/" + file);
  return written;
}

// Mirrors each text folder of the sources into the game's content folder: changed files are written,
// files gone from the sources are removed.
int CopyText(const ContentOptions& o) {
  int copied = 0;
  for (auto& name : Files::List(o.source)) {
    fs::path from = fs::path(o.source) / name;
    // Files lying directly in the source folder are not copied, only what is inside its
    // subfolders.
    if (kBuiltFolders.count(name) || !fs::is_directory(from)) continue;
    fs::path to = fs::path(o.out) / name;
    // Paths relative to the folder, so that the sources and the copy can be compared. Hidden files
    // are not entered, so one found in the copy is removed.
    std::set<fs::path> present;
    for (auto& entry : fs::recursive_directory_iterator(from)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with('.')) continue;
      auto relative = fs::relative(entry.path(), from);
      present.insert(relative);
      auto target = to / relative;
      auto text = Read(entry.path().string());
      auto old = Files::ReadBytes(target.string());
      if (old.ok() && std::string(old.value->begin(), old.value->end()) == text) continue;
      if (auto error = Files::MakeFolders(target.parent_path().string()))
        throw BuildError(target.string() + ": " + error->message);
      if (auto error = Files::WriteAtomic(target.string(), text))
        throw BuildError(target.string() + ": " + error->message);
      ++copied;
    }
    // Collected first and removed afterwards, so the folder does not change while the iterator is
    // walking it.
    std::vector<fs::path> gone;
    for (auto& entry : fs::recursive_directory_iterator(to))
      if (entry.is_regular_file() && !present.count(fs::relative(entry.path(), to))) gone.push_back(entry.path());
    for (auto& path : gone) fs::remove(path);
  }
  return copied;
}

}  // namespace

ContentCount BuildContent(const ContentOptions& o) {
  ContentCount count;
  NotoSource noto(o.notoJson);
  auto atlases = ReadAtlases(o);
  count.atlases = BuildAtlases(atlases, noto, o.stage, o.jobs);
  count.font = BuildFont(o.font, o.stage, o.out);
  count.bundles = WriteBundles(o, PlanBundles(o, atlases));
  count.copied = CopyText(o);
  return count;
}

}  // namespace ambrel::content
