// The two catalogues of the content bundles: the asset index (which bundle holds an asset) and a bundle
// database (which bundles exist, where to fetch them and in which version). The content build writes
// them and the game reads them. Reading is lenient as stored files must be: members are matched by name,
// unknown ones ignored, missing ones left at their defaults; only text that is not such an object fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

struct AssetBundleIndexEntry {
  std::string asset;
  std::string bundle;
};

struct AssetBundleIndex {
  std::vector<AssetBundleIndexEntry> content;

  // The bundle that holds the asset; none when no bundle does.
  std::optional<std::string> BundleOf(std::string_view asset) const;
  static std::optional<AssetBundleIndex> Parse(std::string_view json);
  std::string ToJson() const;
};

struct AssetBundleDbEntry {
  std::string name;
  std::string url;
  std::string hash;  // a version label of the file, never checked against its bytes
  // Not stored: worked out against the cache folder.
  std::string cachedName;  // FileName()
  bool cached = false;

  // The bundle's file, in the shipped folder and in the cache alike.
  std::string FileName() const { return name + "_" + hash; }
};

struct AssetBundleDb {
  int32_t gameBuildNumber = 0;
  std::vector<AssetBundleDbEntry> assetBundles;

  // The first entry of that bundle; none when it has none.
  const AssetBundleDbEntry* Find(std::string_view bundle) const;
  static std::optional<AssetBundleDb> Parse(std::string_view json);
  std::string ToJson() const;
};

}  // namespace ambrel
