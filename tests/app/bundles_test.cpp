/*
 * Drives the bundle repository with scripted HTTP answers and checks which files its cache holds
 * afterwards, which steps it reported and which result it kept; a second group checks how
 * references take and give back uses of a loaded bundle. Tests of the first group set up bundles,
 * leftover files and answers first, and only then let the repository run, since it starts fetching
 * within its first frames. The second group starts the repository in its set-up, so its tests work
 * on the loader's use counts and on what the renderers show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/asset_bundle_loader.h"
#include "app/asset_bundles_repo.h"
#include "app/asset_references.h"
#include "app/small_visuals.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "shell_fixture.h"

namespace ambrel::test {
namespace {

using Result = AssetBundlesRepo::EFetchResult;

constexpr const char* kCdn = "https://assets.cdn.example.com/";
constexpr const char* kOrigin = "https://assets.example.com/";
const std::string kDbPath = "asset-bundles/ambrel/12100/android/12100_android.json";

// Each pair becomes an entry whose address ends in name, underscore and hash, which is also the
// file's name in the cache: {"rooms", "new"} gives "files/rooms_new" and is stored as "rooms_new".
// A new hash therefore means a new file, not an overwritten one.
AssetBundleDb Remote(std::vector<std::pair<std::string, std::string>> bundles) {
  AssetBundleDb db;
  db.gameBuildNumber = 12100;
  for (auto& [name, hash] : bundles)
    db.assetBundles.push_back({name, std::string(kCdn) + "files/" + name + "_" + hash, hash, "", false});
  return db;
}

FakeHttp::Answer Ok(int status, std::string body) {
  FakeHttp::Answer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}

class Bundles : public ShellTest {};

TEST_F(Bundles, FirstStartWithoutNetworkCopiesTheShippedBundlesAndKeepsThem) {
  Ship("cards", AtlasBundle("cards"), {"cards"});
  Ship("title", AtlasBundle("title"), {"title"});
  Start();
  // Belongs to no shipped bundle, so the listing at the end must no longer hold it.
  std::ofstream(CacheFile("left_over_1")) << "old";

  auto& repo = CreateObject("repository").Add<AssetBundlesRepo>();
  Step();
  // One frame is not enough to finish the copying, so callers have to wait for the flag or for the
  // end of the fetch.
  EXPECT_FALSE(repo.localDatabaseCached);
  EXPECT_TRUE(Until([&] { return !repo.IsFetching(); }));

  EXPECT_TRUE(repo.localDatabaseCached);
  // Progress and result are separate: the fetch counts as complete although both tries for the
  // remote database failed, and the shipped bundles stay usable.
  EXPECT_EQ(100, repo.PercentFetched());
  EXPECT_EQ(Result::NetworkError, repo.LastFetchResult());
  EXPECT_EQ((std::vector<std::string>{"remote_db_fetch_failed_cdn", "remote_db_fetch_failed_nocdn"}), sink.places);
  // With no content network set, nothing goes out at all.
  EXPECT_TRUE(http.Sent().empty());
  EXPECT_EQ((std::vector<std::string>{"cards_h1", "title_h1"}), Files::List(Data() + "/assetbundles"));
  EXPECT_TRUE(repo.LoadAssetBundle("cards"));
}

TEST_F(Bundles, MissingBundlesDownloadFromTheOriginOnceTheNetworkFailsAndOldVersionsGo) {
  Ship("title", AtlasBundle("title"), {"title"});
  Index("rooms", "rooms");
  Index("pets", "pets");
  Index("boxes", "boxes");
  Start(kCdn);
  // Same bundle under another hash: it does not satisfy the entry for "new" and has to disappear
  // once the fetch is over.
  std::ofstream(CacheFile("rooms_old")) << "an earlier version";
  AssetBundleDb db = Remote({{"rooms", "new"}, {"pets", "p1"}, {"boxes", "b1"}, {"local", "l1"}});
  db.assetBundles[3].url = "file:///etc/passwd";  // only web addresses are fetched
  http.AnswerOnce("GET", std::string(kCdn) + kDbPath, FakeHttp::Failure("refused"));
  http.AnswerOnce("GET", std::string(kOrigin) + kDbPath, Ok(200, db.ToJson()));
  // The entries' addresses all begin with the content network's, yet the answers wait under the
  // origin's. The bundles arrive only if the repository swaps the start of each address after the
  // first failure.
  http.AnswerOnce("GET", std::string(kOrigin) + "files/rooms_new", Ok(200, AtlasBundle("rooms")));
  http.AnswerOnce("GET", std::string(kOrigin) + "files/pets_p1", Ok(404, ""));
  http.AnswerOnce("GET", std::string(kOrigin) + "files/boxes_b1", Ok(200, AtlasBundle("boxes")));

  AssetBundlesRepo& repo = StartRepository();

  EXPECT_EQ(Result::NetworkError, repo.LastFetchResult());
  // All four entries count as to download, even the one whose address is refused. Only rooms and
  // boxes arrive: pets gets a 404 and local is never requested.
  EXPECT_EQ(4, repo.ToDownload());
  EXPECT_EQ(2, repo.Downloaded());
  EXPECT_EQ(
      (std::vector<std::string>{"remote_db_fetch_failed_cdn", "remote_db_success", "fetch_started", "fetch_ended"}),
      sink.places);
  // Once the network failed, everything of this fetch went to the origin, and nothing else went out.
  ASSERT_EQ(5u, http.Sent().size());
  // Request 0 is the failed one to the content network, so the check starts at 1. The five are the
  // database twice, then rooms, pets and boxes.
  for (std::size_t i = 1; i < http.Sent().size(); ++i)
    EXPECT_EQ(0u, http.Sent()[i].url.rfind(kOrigin, 0)) << http.Sent()[i].url;
  // The shipped title stays although the remote database does not name it; pets leaves no file
  // behind its 404.
  EXPECT_EQ((std::vector<std::string>{"boxes_b1", "rooms_new", "title_h1"}), Files::List(Data() + "/assetbundles"));
  EXPECT_TRUE(Files::Exists(Data() + "/assetbundles_db/12100_android.json"));

  auto sprite = loader->FindSprite("rooms", "dot");
  EXPECT_TRUE(sprite);
}

TEST_F(Bundles, ADamagedDatabaseAnswerFallsBackOnTheCachedCopyAndADamagedBundleShowsNothing) {
  Ship("title", AtlasBundle("title"), {"title"});
  Index("rooms", "rooms");
  Start(kCdn);
  // An output stream creates no folders, so without this the cached database would silently not be
  // written.
  std::filesystem::create_directories(Data() + "/assetbundles_db");
  std::ofstream(Data() + "/assetbundles_db/12100_android.json") << Remote({{"rooms", "r1"}}).ToJson();
  std::ofstream(CacheFile("rooms_r1")) << "not an archive";
  http.AnswerOnce("GET", std::string(kCdn) + kDbPath, Ok(200, "<html>maintenance</html>"));

  AssetBundlesRepo& repo = StartRepository();

  // A single report: an answer that arrives but can't be decoded leads to the cached copy, not to
  // a second try at the origin. No fetch starts either, because a file named rooms_r1 is already
  // there.
  EXPECT_EQ((std::vector<std::string>{"remote_db_decode_error"}), sink.places);
  ASSERT_TRUE(repo.RemoteDatabase());
  // The fetch goes by the file's name, not its content, so it succeeds here. The damage only comes
  // out when the loader opens the file, which gives an empty asset, no counted use and one logged
  // error.
  EXPECT_EQ(Result::Success, repo.LastFetchResult());
  EXPECT_TRUE(Files::Exists(CacheFile("rooms_r1")));
  BundleAsset asset = loader->LoadAsset("rooms", AssetKind::SpriteAtlas);
  EXPECT_FALSE(asset);
  EXPECT_FALSE(asset.counted);
  EXPECT_EQ(1u, game.TakeErrors().size());
}

TEST_F(Bundles, AnEntryWhoseFileNameLeavesTheCacheIsNeverWritten) {
  Start(kCdn);
  // Name and hash join to "../escape_x", which would land beside the cache folder instead of in
  // it.
  AssetBundleDb db = Remote({{"../escape", "x"}});
  http.AnswerOnce("GET", std::string(kCdn) + kDbPath, Ok(200, db.ToJson()));
  // The bytes are on offer for every address under "files/", so a missing file can't be put down
  // to a missing answer.
  http.AnswerAlways("GET", std::string(kCdn) + "files/", Ok(200, "bytes"));
  StartRepository();
  EXPECT_FALSE(Files::Exists(Data() + "/escape_x"));
  EXPECT_FALSE(Files::Exists(Data() + "/assetbundles/../escape_x"));
}

TEST_F(Bundles, APriorityAskedForDuringDownloadsComesNextAndAnHourLaterTheFetchRunsAgain) {
  Index("a", "a");
  Index("b", "b");
  Index("c", "c");
  Start(kCdn);
  http.AnswerOnce("GET", std::string(kCdn) + kDbPath, Ok(200, Remote({{"a", "1"}, {"b", "1"}, {"c", "1"}}).ToJson()));
  for (const char* name : {"a", "b", "c"}) {
    FakeHttp::Answer slow = Ok(200, AtlasBundle(name));
    // Holds each answer back for some polls, which leaves time to ask for "c" while "a" is still
    // under way.
    slow.delayPolls = 5;
    http.AnswerOnce("GET", std::string(kCdn) + "files/" + name + "_1", slow);
  }
  auto& repo = CreateObject("repository").Add<AssetBundlesRepo>();
  // Two requests sent means the database has been read and a_1 has just gone out; b and c still
  // wait. The priority then moves c ahead of b but does not interrupt a.
  ASSERT_TRUE(Until([&] { return http.Sent().size() == 2; }));
  repo.FetchData("c");
  ASSERT_TRUE(Until([&] { return !repo.IsFetching(); }));
  std::vector<std::string> order;
  for (const auto& sent : http.Sent()) order.push_back(sent.url.substr(sent.url.rfind('/') + 1));
  EXPECT_EQ((std::vector<std::string>{"12100_android.json", "a_1", "c_1", "b_1"}), order);
  EXPECT_EQ(Result::Success, repo.LastFetchResult());

  // 59 minutes are too few for a new fetch; the 60 seconds added below make the full hour.
  game.clock().Advance(59 * 60);
  Step();
  EXPECT_FALSE(repo.IsFetching());
  game.clock().Advance(60);
  Step();
  EXPECT_TRUE(repo.IsFetching());
}

// Uses of bundles are counted per reference: two on one atlas share the bundle, and it goes with the last.
class References : public ShellTest {
 protected:
  void SetUp() override {
    Ship("ui", AtlasBundle("ui"), {"ui"});
    Ship("ui_async", AtlasBundle("ui_async"), {"ui_async"});
    Index("later", "later");  // in no database yet: still downloading
    Start();
    StartRepository();
  }
  // The object gets its active state before the components are added, so with active = false the
  // names are set on a reference that has never been shown. An empty atlas skips Set and leaves
  // the reference without names.
  ABSpriteReference& Reference(const std::string& name, const std::string& atlas, bool active = true) {
    Object& o = CreateObject(name);
    o.SetActive(active);
    o.Add<SpriteRenderer>();
    auto& r = o.Add<ABSpriteReference>();
    if (!atlas.empty()) r.Set(atlas, "dot");
    return r;
  }
  // Gives 0 for a bundle that isn't loaded. Tests that need to know it was unloaded ask Find for
  // nullptr instead.
  int Uses(const std::string& bundle) {
    auto* entry = loader->Find(bundle);
    return entry ? entry->refCount : 0;
  }
  static std::string Shown(ABSpriteReference& r) { return r.object().Get<SpriteRenderer>()->picture.sprite; }
};

TEST_F(References, TwoReferencesShareABundleThatGoesWithTheLast) {
  auto& a = Reference("a", "ui");
  auto& b = Reference("b", "ui");
  EXPECT_EQ(2, Uses("ui"));
  a.object().SetActive(false);
  EXPECT_EQ(1, Uses("ui"));
  EXPECT_EQ("dot", Shown(b));
  EXPECT_EQ("", Shown(a));
  b.object().SetActive(false);
  EXPECT_EQ(nullptr, loader->Find("ui"));
}

TEST_F(References, SetOnAnInactiveReferenceCountsOnceMoreWhenItIsShown) {
  auto& r = Reference("r", "ui", false);
  // Setting names takes a use even while hidden, and showing takes another: 1, then 2. Hiding
  // gives back just one, so the bundle stays loaded with a count of 1.
  EXPECT_EQ(1, Uses("ui"));
  r.object().SetActive(true);
  EXPECT_EQ(2, Uses("ui"));
  r.object().SetActive(false);
  EXPECT_EQ(1, Uses("ui"));
}

TEST_F(References, AnAsynchronousAtlasArrivesInALaterFrame) {
  auto& r = Reference("r", "ui_async");
  EXPECT_EQ("", Shown(r));
  Step(2);
  EXPECT_EQ("dot", Shown(r));
  EXPECT_EQ(1, Uses("ui_async"));
  r.object().SetActive(false);
  EXPECT_EQ(nullptr, loader->Find("ui_async"));
}

TEST_F(References, AReferenceThatFoundNothingReleasesNothingOfOthers) {
  auto& early = Reference("early", "later");  // its bundle is not there yet: no use
  auto& shown = Reference("shown", "ui");
  // Nothing was taken for "later", so the change of names has nothing to give back and simply adds
  // a second use of "ui". The first Unset returns that use; the second must not take the one held
  // by shown.
  early.Set("ui", "dot");
  EXPECT_EQ(2, Uses("ui"));
  early.Unset();
  early.Unset();
  EXPECT_EQ(1, Uses("ui"));
  EXPECT_EQ("dot", Shown(shown));
}

TEST_F(References, ALateResultForNamesNoLongerWantedIsGivenBackUnshown) {
  auto& r = Reference("r", "ui_async");
  // The names change while the first load is pending. Its result must still be received, so that
  // its use can be returned, but must not replace the picture from "ui".
  r.Set("ui", "dot");
  Step(2);
  EXPECT_EQ(nullptr, loader->Find("ui_async"));
  EXPECT_EQ(1, Uses("ui"));
  EXPECT_EQ("ui", r.object().Get<SpriteRenderer>()->picture.atlas);

  auto& gone = Reference("gone", "ui_async");
  // The same with the receiver destroyed before the result comes: the use may not stay behind
  // without an owner.
  Destroy(gone.object());
  Step(2);
  EXPECT_EQ(nullptr, loader->Find("ui_async"));
}

TEST_F(References, AnAsynchronousLoadStillArrivesWhenTheBundleItFoundGoesBeforeTheNextFrame) {
  auto& first = Reference("first", "ui_async");
  Step(2);
  auto& second = Reference("second", "ui_async");
  // The second reference has asked for the bundle but not yet received it, so it holds no use.
  // Hiding the first drops the count to zero and unloads the bundle, and the pending load has to
  // bring it back.
  first.object().SetActive(false);
  EXPECT_EQ(nullptr, loader->Find("ui_async"));
  Step(3);
  EXPECT_EQ("dot", Shown(second));
  EXPECT_EQ(1, Uses("ui_async"));
}

TEST_F(References, TheLastReleaseDestroysTheAtlasAndARendererStillShowingItDrawsOn) {
  Object& plain = CreateObject("plain");  // names the sprite itself and holds no use
  plain.Add<SpriteRenderer>().SetSprite("ui", "dot");
  auto& r = Reference("r", "ui");
  // A weak pointer watches the sprite without keeping it alive; a shared one would hide whether
  // the renderers let go.
  std::weak_ptr<const Sprite> seen = loader->FindSprite("ui", "dot");
  // The dot is 32 pixels wide and a unit is 100 pixels, hence 0.32.
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(r.object(), *loader));
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(plain, *loader));

  r.object().SetActive(false);
  EXPECT_EQ(nullptr, loader->Find("ui"));
  EXPECT_EQ(0, DrawnWidth(r.object(), *loader));
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(plain, *loader));
  EXPECT_FALSE(seen.expired());  // still shown by the plain renderer
  plain.Get<SpriteRenderer>()->SetSprite("", "");
  // Called for its effect, not its result: drawing with the emptied names is what makes the
  // renderer drop the sprite it held.
  DrawnWidth(plain, *loader);
  EXPECT_TRUE(seen.expired());

  // Shown again, it is read anew.
  r.object().SetActive(true);
  EXPECT_FLOAT_EQ(0.32f, DrawnWidth(r.object(), *loader));
}

TEST_F(References, AnAtlasOutlivesItsBundleWhileTextShowsItsSpritesInline) {
  auto& r = Reference("r", "ui");
  Object& label = CreateObject("label");
  auto& text = label.Add<TextRenderer>();
  text.spriteAtlas = "ui";
  text.SetText("<sprite name=dot>");
  FontData font;
  font.size = 32;
  font.ascent = font.lineHeight = 32;
  // The first layout resolves the inline sprite while the bundle is loaded. The second one, after
  // the bundle is gone, must still find it, picture size and texture included.
  ASSERT_EQ(1u, text.Layout(font, loader.get()).glyphs.size());
  Destroy(r.object());
  Step();
  EXPECT_EQ(nullptr, loader->Find("ui"));
  const PlacedGlyph& glyph = text.Layout(font, loader.get()).glyphs.at(0);
  ASSERT_TRUE(glyph.sprite);
  EXPECT_EQ(32, glyph.sprite->pixelSize.x);
  EXPECT_FALSE(glyph.sprite->texture->Name().empty());
}

TEST_F(References, AnImageAuthoredAtAnotherSizeTakesItsSpritesSize) {
  auto& r = Reference("r", "ui");
  auto& image = *r.object().Get<SpriteRenderer>();
  // Far from the sprite's own size, so the 0.32 below can only come from the adjustment.
  image.size = {5, 5};
  r.object().Add<AdjustImageToSprite>();
  Step();
  EXPECT_FLOAT_EQ(0.32f, image.size.x);
  EXPECT_FLOAT_EQ(0.32f, image.size.y);
}

TEST_F(References, EmptyNamesLoadAndReleaseNothing) {
  auto& r = Reference("r", "");
  r.object().SetActive(false);
  r.object().SetActive(true);
  // The other half of the case: the atlas exists but no sprite is named, and even then "ui" is not
  // loaded.
  r.Set("ui", "");
  EXPECT_TRUE(loader->Loaded().empty());
}

}  // namespace
}  // namespace ambrel::test
