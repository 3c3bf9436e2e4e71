/*
 * Keeps a cache folder of bundle files in step with a shipped and a remote database, and opens
 * bundles from it. Start sets the paths and begins a fetch, and Update begins another when the
 * last one is old enough. A fetch reads the index, copies the shipped bundles, gets the remote
 * database, downloads what is missing and then deletes unnamed files. The cached flags in the two
 * databases tie the halves together: Process and the copying steps set them, and the load methods
 * trust them. Asynchronous loads queue in requests until the next Update.
 */
#include "app/asset_bundles_repo.h"

#include "app/only_instance.h"
#include "app/shell_environment.h"
#include "engine/component_types.h"
#include "engine/files.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/object.h"
#include "state/analytics_sink.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/state_services.h"

#include <algorithm>
#include <exception>

namespace ambrel {
namespace {

// Start and Update do nothing in a component that is not this one, so a duplicate neither fetches
// nor writes to the cache.
AssetBundlesRepo* instance = nullptr;

constexpr const char* kPlatform = "android";
constexpr const char* kIndexFile = "ab_index.json";

void Place(const char* place) { StateAnalytics::GameEvent("asset_download", place); }

// A cache file name must stay one plain name inside the cache folder, whatever a database says.
bool PlainFileName(const std::string& name) {
  // "menu.bin" passes; "../menu.bin" fails on its slash, and ".." is refused by name because it
  // has none.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// Downloads come from outside: only web addresses are fetched, never a local file or another scheme.

Request<HttpResponse> Failed(std::string error) {
  // The request is complete before it is returned, so a refusal reaches the awaiting routine as an
  // ordinary failed answer and takes the same path as a network error.
  Request<HttpResponse> r;
  HttpResponse failed;
  failed.error = std::move(error);
  r.Complete(std::move(failed));
  return r;
}

// A bundle has a time-out of its own, long enough for a slow network, and may be as large as any file the
// cache can read back; the database is an ordinary answer.
constexpr double kBundleTimeoutSeconds = 120;

Request<HttpResponse> Get(const std::string& url, double timeoutSeconds, std::size_t maxAnswerBytes) {
  ShellEnvironment* env = ShellEnvironment::Find();
  if (!IsWebAddress(url)) return Failed("not a web address");
  if (!env || !env->http) return Failed("no network");
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  request.maxAnswerBytes = maxAnswerBytes;
  return ambrel::Fetch(*env->http, std::move(request));
}

}  // namespace

AssetBundlesRepo* AssetBundlesRepo::Instance() { return instance; }

void AssetBundlesRepo::Awake() { TakeOnlyInstance(instance, *this); }

void AssetBundlesRepo::OnDestroy() {
  // A duplicate that is destroyed must not clear the pointer to the one in use.
  if (instance == this) instance = nullptr;
}

std::string AssetBundlesRepo::ShippedFolder() const {
  ShellEnvironment* env = ShellEnvironment::Find();
  return (env ? env->contentFolder : std::string("content")) + "/bundles";
}

std::string AssetBundlesRepo::Address(const std::string& url) const {
  // Read at each request, so once useOrigin is set, the later requests of the same fetch go to the
  // origin too.
  return useOrigin ? GameData::AlternateUrlWithoutCdn(url) : url;
}

void AssetBundlesRepo::Start() {
  if (instance != this) return;
  std::string data = Helpers::PersistentDataPath();
  userStoragePath = data + "/assetbundles";
  // A folder that cannot be made is only logged. The fetch still runs, and each write that fails
  // then reports itself.
  if (auto error = Files::MakeFolders(userStoragePath)) Log::Error("AssetBundles: {}", error->message);
  if (auto error = Files::MakeFolders(data + "/assetbundles_db")) Log::Error("AssetBundles: {}", error->message);
  dbCacheFileName = GameData::GetAssetBundlesDatabaseName(kPlatform);
  // Both paths must be set before FetchData, since the fetch reads and writes through them.
  dbCachePath = data + "/assetbundles_db/" + dbCacheFileName;
  FetchData();
}

void AssetBundlesRepo::Update(float) {
  if (instance != this) return;
  // Loads asked for in an earlier frame are done now, so that a load always ends in a later frame.
  auto pending = std::move(requests);
  // The list is taken out and emptied first, so a load asked for while these complete waits for
  // the next Update and does not disturb the loop.
  requests.clear();
  for (auto& p : pending) {
    p.load.Complete(Open(p.path, true));
  }
  // Counts from the end of the last fetch: one that ended at 12:00:00 is followed by the first
  // Update from 13:00:00 on, when 3600 / 60 reaches 60. Before the first fetch has ended the time
  // is the minimum value, so the test holds each frame and isFetching turns the calls away.
  if (!userStoragePath.empty() &&
      (Helpers::CurrentTime().SecondsSinceEpochExact() - lastRefreshTime.SecondsSinceEpochExact()) / 60 >=
          minimumRefreshDelayInMinutes)
    FetchData();
}

void AssetBundlesRepo::FetchData(std::optional<std::string> prioritizedBundle) {
  // Stored before the isFetching test, because a running fetch picks the new priority up from this
  // field. A call without a priority leaves an earlier one in place.
  if (prioritizedBundle) fetchingPriority = std::move(prioritizedBundle);
  if (isFetching) return;
  fetchResult = EFetchResult::None;
  percentFetched = 0;
  isFetching = true;
  // Each fetch tries the content network first again, even if the last one had to leave it.
  useOrigin = false;
  StartRoutine(Fetch());
}

// Wraps the steps so that the closing lines run after an exception as well. Without them
// isFetching would stay set and FetchData would refuse every later fetch.
Routine AssetBundlesRepo::Fetch() {
  try {
    co_await FetchSteps();
  } catch (const std::exception& e) {
    // The start of the game waits for the shipped bundles, and later fetches for this one to end.
    Log::Error("AssetBundles: fetch failed: {}", e.what());
    fetchResult = EFetchResult::FileWriteError;
    localDatabaseCached = true;
  }
  percentFetched = 100;
  // Only an untouched result becomes Success; an error recorded by one step survives the later
  // steps that went well.
  if (fetchResult == EFetchResult::None) fetchResult = EFetchResult::Success;
  // Set after a failed fetch too, so Update waits the full delay before trying again. A direct
  // call to FetchData does not wait.
  lastRefreshTime = Helpers::CurrentTime();
  isFetching = false;
}

Routine AssetBundlesRepo::FetchSteps() {
  std::string shipped = ShippedFolder();
  // The index is read on every fetch, and a file that is missing or does not parse leaves the
  // earlier index in use.
  auto indexText = Files::ReadText(shipped + "/" + kIndexFile);
  co_await NextFrame();
  if (indexText.ok())
    if (auto parsed = AssetBundleIndex::Parse(*indexText.value)) index = std::move(parsed);

  // The shipped database is parsed once and then kept, with its cached flags, for later fetches.
  if (!localDatabase) {
    auto dbText = Files::ReadText(shipped + "/" + dbCacheFileName);
    co_await NextFrame();
    if (dbText.ok()) localDatabase = AssetBundleDb::Parse(*dbText.value);
    if (localDatabase) Process(localDatabase);
  }

  percentFetched = 2;
  // The shipped files are on this device: they are copied in one go, so the first start waits least.
  if (localDatabase) {
    for (auto& entry : localDatabase->assetBundles) {
      // On a later fetch this passes over what is already stored, so only copies that failed
      // before are tried again.
      if (entry.cached || !PlainFileName(entry.cachedName)) continue;
      auto bytes = Files::ReadBytes(shipped + "/" + entry.cachedName);
      bool stored = bytes.ok() &&
                    WriteToCache(entry.cachedName, std::string_view(reinterpret_cast<const char*>(bytes.value->data()),
                                                                    bytes.value->size()));
      if (stored)
        entry.cached = true;
      else
        fetchResult = EFetchResult::FileWriteError;
    }
  }
  // Set whether or not a shipped database was found: it says that the copying step is over, not
  // that every copy succeeded.
  localDatabaseCached = true;
  percentFetched = 5;

  co_await FetchRemoteDatabase();
  percentFetched = 10;
  if (remoteDatabase) co_await DownloadAll();
  // Comes last because CleanUp compares cachedName, which Process fills in. Run before Process has
  // seen the remote database, it could take that database's files for unnamed ones.
  CleanUp();
}

// Makes at most two requests, one to the content network and one to the origin. If both fail, a
// database from an earlier fetch stays in memory, and without one the copy on disk is used.
Routine AssetBundlesRepo::FetchRemoteDatabase() {
  std::string url = GameData::GetAssetBundlesDatabaseUrl(kPlatform);
  while (true) {
    HttpResponse answer = co_await Get(Address(url), kDatabaseTimeoutSeconds, kMaxHttpBodyBytes);
    if (answer.Ok()) {
      // An answer that arrives but does not parse is not asked for again at the origin; the loop
      // ends and the copy on disk takes over.
      remoteDatabase = AssetBundleDb::Parse(answer.body);
      if (remoteDatabase) {
        // Written only after it has parsed, so a garbled answer never replaces the last good copy
        // on disk.
        if (!WriteToCache("", answer.body)) fetchResult = EFetchResult::FileWriteError;
        Place("remote_db_success");
      } else {
        Place("remote_db_decode_error");
      }
      break;
    }
    if (!useOrigin) {
      Place("remote_db_fetch_failed_cdn");
      useOrigin = true;
      continue;
    }
    Place("remote_db_fetch_failed_nocdn");
    // Recorded even when an older database steps in below, so the fetch reports the error although
    // its downloads may still run.
    fetchResult = EFetchResult::NetworkError;
    break;
  }
  if (!remoteDatabase && Files::Exists(dbCachePath)) {
    auto cached = Files::ReadText(dbCachePath);
    if (cached.ok()) remoteDatabase = AssetBundleDb::Parse(*cached.value);
  }
}

Routine AssetBundlesRepo::DownloadAll() {
  downloaded = 0;
  toDownload = Process(remoteDatabase);
  // Also keeps zero out of the division in Download's percentage.
  if (toDownload == 0) co_return;
  Place("fetch_started");
  std::optional<std::string> priority = fetchingPriority;
  // Goes over the list in passes. With A, B and C missing and B as priority, the first pass
  // downloads B alone; the priority is then cleared and a second pass takes A and C. B is skipped
  // there if it was stored and tried once more if it was not.
  while (true) {
    bool restarted = false;
    for (std::size_t i = 0; i < remoteDatabase->assetBundles.size(); ++i) {
      // Tested before each entry, so a priority that arrives during a download takes effect as
      // soon as that download ends, by starting the pass over.
      if (fetchingPriority != priority) {
        priority = fetchingPriority;
        restarted = true;
        break;
      }
      const AssetBundleDbEntry& entry = remoteDatabase->assetBundles[i];
      if (entry.cached || (priority && entry.name != *priority)) continue;
      co_await Download(i);
    }
    if (restarted) continue;
    if (priority) {
      priority.reset();
      // Cleared together with the local copy; otherwise the two would differ and the next pass
      // would restart with the old priority.
      fetchingPriority.reset();
      continue;
    }
    break;
  }
  Place("fetch_ended");
}

// Only this fetch changes the remote database while it runs, so the entry stays where it is.
Routine AssetBundlesRepo::Download(std::size_t entryIndex) {
  std::string name = remoteDatabase->assetBundles[entryIndex].cachedName;
  std::string url = remoteDatabase->assetBundles[entryIndex].url;
  HttpResponse answer =
      co_await Get(Address(url), kBundleTimeoutSeconds, static_cast<std::size_t>(Files::kMaxReadBytes));
  // The switch outlasts this bundle: the downloads after it skip the content network.
  if (!answer.Ok() && !useOrigin) {
    useOrigin = true;
    answer = co_await Get(Address(url), kBundleTimeoutSeconds, static_cast<std::size_t>(Files::kMaxReadBytes));
  }
  if (!answer.Ok()) {
    fetchResult = EFetchResult::NetworkError;
    co_return;
  }
  if (answer.body.empty()) co_return;
  if (!PlainFileName(name)) co_return;
  // The flag is set only once the file is in place, because from then on the load methods offer
  // this bundle.
  if (WriteToCache(name, answer.body))
    remoteDatabase->assetBundles[entryIndex].cached = true;
  else
    fetchResult = EFetchResult::FileWriteError;
  downloaded += 1;
  // Downloads fill the range from 10 to 100 in whole numbers. With 4 to fetch, the first gives 10
  // + 90 / 4 = 32 and the fourth gives 100.
  percentFetched = 10 + downloaded * 90 / toDownload;
}

// The disk decides, not the database: an entry counts as cached when a file of its name exists.
// With three entries and one file present the result is 2. A name that is not plain stays missing.
int AssetBundlesRepo::Process(std::optional<AssetBundleDb>& db) const {
  if (!db) return 0;
  int missing = 0;
  for (auto& entry : db->assetBundles) {
    entry.cachedName = entry.FileName();
    entry.cached = PlainFileName(entry.cachedName) && Files::Exists(userStoragePath + "/" + entry.cachedName);
    if (!entry.cached) ++missing;
  }
  return missing;
}

// An empty name writes the cached database. The write goes through a temporary file, so that a write
// cut short never leaves a damaged file that would count as cached.
bool AssetBundlesRepo::WriteToCache(const std::string& fileName, std::string_view bytes) {
  std::string path = fileName.empty() ? dbCachePath : userStoragePath + "/" + fileName;
  opened.erase(path);  // what was read of the file before is no longer its content
  if (auto error = Files::WriteAtomic(path, bytes)) {
    Log::Error("AssetBundles: cannot write {}: {}", fileName.empty() ? dbCacheFileName : fileName, error->message);
    // Besides the log, the failure goes to the state layer; the caller only learns that nothing
    // was stored.
    StateEnvironment::Instance().ReportWriteFailure(*error);
    return false;
  }
  return true;
}

void AssetBundlesRepo::CleanUp() const {
  auto named = [this](const std::string& file) {
    // Both databases are asked, so a shipped bundle stays in the cache even when the remote
    // database names a newer file.
    for (const auto* db : {&localDatabase, &remoteDatabase})
      if (*db)
        for (const auto& entry : (*db)->assetBundles)
          if (entry.cachedName == file) return true;
    return false;
  };
  // A file that cannot be deleted only causes a warning, and the next fetch tries it again.
  for (const auto& file : Files::List(userStoragePath))
    if (!named(file))
      if (auto error = Files::Remove(userStoragePath + "/" + file))
        Log::Warning("AssetBundles: cannot delete {}: {}", file, error->message);
}

std::optional<std::string> AssetBundlesRepo::BundleNameForAsset(const std::string& asset) const {
  if (!index) {
    Log::Error("AssetBundles: Missing ab_index.json file");
    return std::nullopt;
  }
  return index->BundleOf(asset);
}

// Parses both shipped files on each call and uses no member, which is why it works without an
// instance. It does not check that the bundle file itself exists.
std::optional<std::string> AssetBundlesRepo::ShippedFileFor(const std::string& shippedFolder,
                                                            const std::string& asset) {
  auto indexText = Files::ReadText(shippedFolder + "/" + kIndexFile);
  auto dbText = Files::ReadText(shippedFolder + "/" + GameData::GetAssetBundlesDatabaseName(kPlatform));
  if (!indexText.ok() || !dbText.ok()) return std::nullopt;
  auto index = AssetBundleIndex::Parse(*indexText.value);
  auto db = AssetBundleDb::Parse(*dbText.value);
  auto bundle = index ? index->BundleOf(asset) : std::nullopt;
  const AssetBundleDbEntry* entry = bundle && db ? db->Find(*bundle) : nullptr;
  if (!entry || !PlainFileName(entry->FileName())) return std::nullopt;
  return shippedFolder + "/" + entry->FileName();
}

// The pointer leads into the database and is good only until that database is replaced, so callers
// build their path from it at once.
const AssetBundleDbEntry* AssetBundlesRepo::CachedEntry(const std::optional<AssetBundleDb>& db,
                                                        const std::string& bundle) const {
  if (!db) return nullptr;
  for (const auto& entry : db->assetBundles)
    if (entry.name == bundle && entry.cached && PlainFileName(entry.cachedName)) return &entry;
  return nullptr;
}

std::shared_ptr<Bundle> AssetBundlesRepo::LoadAssetBundle(const std::string& bundle) const {
  const AssetBundleDbEntry* entry = CachedEntry(localDatabase, bundle);
  if (!entry) entry = CachedEntry(remoteDatabase, bundle);
  if (!entry) return nullptr;
  return Open(userStoragePath + "/" + entry->cachedName, false);
}

std::shared_ptr<Bundle> AssetBundlesRepo::Open(const std::string& path, bool waited) const {
  if (auto it = opened.find(path); it != opened.end()) {
    // The map holds weak references, so a bundle is shared while someone uses it and opened again
    // after the last user lets go.
    if (auto bundle = it->second.lock()) return bundle;
    opened.erase(it);
  }
  // Read from its file as its pictures and sounds are asked for: only its directory stays in memory.
  std::string error;
  std::shared_ptr<Bundle> bundle = Bundle::OpenFile(path, &error);
  if (!bundle) {
    // A file gone from the cache reads as a bundle not cached yet; only a load that waited for it says so.
    if (Files::Exists(path) || waited) Log::Error("AssetBundles: cannot load {}: {}", path, error);
    return nullptr;
  }
  opened[path] = bundle;
  return bundle;
}

BundleLoad AssetBundlesRepo::LoadAssetBundleAsync(const std::string& bundle) {
  const AssetBundleDbEntry* entry = CachedEntry(remoteDatabase, bundle);
  if (!entry) entry = CachedEntry(localDatabase, bundle);
  // With no cached entry the load is already complete, with null, when it is returned; only a load
  // that has a file to open waits for Update.
  if (!entry) {
    BundleLoad none;
    none.Complete(nullptr);
    return none;
  }
  // The path is fixed now, so a database that changes before the next Update does not redirect
  // this load.
  std::string path = userStoragePath + "/" + entry->cachedName;
  for (auto& p : requests)
    if (p.path == path) return p.load;
  requests.push_back({path, BundleLoad()});
  return requests.back().load;
}

// Answers from the cached flags without looking at the disk.
bool AssetBundlesRepo::IsAssetBundleReady(const std::string& bundle) const {
  return CachedEntry(localDatabase, bundle) || CachedEntry(remoteDatabase, bundle);
}

AMBREL_COMPONENT(AssetBundlesRepo);

}  // namespace ambrel
