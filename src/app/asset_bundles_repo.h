// The content bundles on this device: the cache folder of bundle files, the asset index that says which
// bundle holds an asset, the shipped and the remote bundle databases, and the fetch that copies the
// shipped bundles into the cache, downloads the missing remote ones and deletes what no database names.
// One lives in the root scene for the whole run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle.h"
#include "engine/bundle_db.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "state/date_time.h"

namespace ambrel {

using BundleLoad = Request<std::shared_ptr<Bundle>>;

class AssetBundlesRepo : public Component {
 public:
  enum class EFetchResult { None, Success, NetworkError, FileWriteError };
  static constexpr float minimumRefreshDelayInMinutes = 60;
  static constexpr double kDatabaseTimeoutSeconds = 30;

  static AssetBundlesRepo* Instance();

  // Starts a fetch when none runs; a running fetch takes the new priority up before its next download.
  void FetchData(std::optional<std::string> prioritizedBundle = std::nullopt);
  // Which bundle holds the asset; none (and a logged error without an index) when no bundle does.
  std::optional<std::string> BundleNameForAsset(const std::string& asset) const;
  // The shipped file of the bundle that holds the asset, as the shipped index and database name it;
  // none when they do not. For what is needed before any repository runs (the window's icon).
  static std::optional<std::string> ShippedFileFor(const std::string& shippedFolder, const std::string& asset);
  // The shipped entry wins over the remote one; none when neither is cached. A file that is open
  // already (a bundle in use) is given as it is: the same file gives the same bundle, a new version a
  // new one.
  std::shared_ptr<Bundle> LoadAssetBundle(const std::string& bundle) const;
  // The remote entry wins over the shipped one. Done in the next frame; two loads of one file share it.
  BundleLoad LoadAssetBundleAsync(const std::string& bundle);
  bool IsAssetBundleReady(const std::string& bundle) const;

  bool localDatabaseCached = false;
  bool IsFetching() const { return isFetching; }
  int PercentFetched() const { return percentFetched; }
  int Downloaded() const { return downloaded; }
  int ToDownload() const { return toDownload; }
  EFetchResult LastFetchResult() const { return fetchResult; }
  const std::optional<AssetBundleDb>& LocalDatabase() const { return localDatabase; }
  const std::optional<AssetBundleDb>& RemoteDatabase() const { return remoteDatabase; }
  const std::string& UserStoragePath() const { return userStoragePath; }

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  Routine Fetch();
  Routine FetchSteps();
  Routine FetchRemoteDatabase();
  Routine DownloadAll();
  Routine Download(std::size_t entryIndex);
  // Sets cachedName and cached of every entry; gives how many are not cached.
  int Process(std::optional<AssetBundleDb>& db) const;
  bool WriteToCache(const std::string& fileName, std::string_view bytes);
  void CleanUp() const;
  const AssetBundleDbEntry* CachedEntry(const std::optional<AssetBundleDb>& db, const std::string& bundle) const;
  std::string ShippedFolder() const;
  std::string Address(const std::string& url) const;
  // The bundle of that cache file: the one still in use, or read anew (none, logged, when it is damaged).
  std::shared_ptr<Bundle> Open(const std::string& path, bool waited) const;

  std::string userStoragePath;
  std::optional<AssetBundleIndex> index;
  std::string dbCacheFileName;
  std::string dbCachePath;
  std::optional<AssetBundleDb> localDatabase;
  std::optional<AssetBundleDb> remoteDatabase;
  DateTime lastRefreshTime = DateTime::MinValue();
  bool isFetching = false;
  int percentFetched = 0;
  int downloaded = 0;
  int toDownload = 0;
  EFetchResult fetchResult = EFetchResult::None;
  std::optional<std::string> fetchingPriority;
  bool useOrigin = false;  // this fetch goes to the origin instead of the content network
  struct PendingLoad {
    std::string path;
    BundleLoad load;
  };
  std::vector<PendingLoad> requests;
  mutable std::map<std::string, std::weak_ptr<Bundle>> opened;  // by path
};

}  // namespace ambrel
