/*
 * Builds zip bundles in memory and runs the shell over a temporary content folder that each test
 * fills. Ship and Index gather entries that Start writes to disk before it creates the state
 * services, the environment and the loader, in that order. From then on Step moves the engine and
 * the sound on together, Wait and Until are loops over it, and the engine's Answers subscription
 * polls the scripted network.
 */
#include "shell_fixture.h"

#include <zip.h>

#include <fstream>

#include "app/asset_bundles_repo.h"
#include "engine/atlas_data.h"
#include "engine/files.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"

namespace ambrel::test {

std::string MakeBundle(const BundleEntries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  // zip_close drops the archive's reference to the buffer; this second one keeps the finished
  // bytes readable until zip_source_free.
  zip_source_keep(buffer);
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 leaves the bytes with the caller. They are read when the archive is
    // closed, so the entries must live until then.
    zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), data, ZIP_FL_OVERWRITE);
  }
  zip_close(archive);
  std::string out;
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  auto size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  out.resize(static_cast<std::size_t>(size));
  zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return out;
}

// The page's name must be the same in the atlas data and in the archive: atlas "ui" lists
// "ui_0.png" and stores an entry of that name.
std::string AtlasBundle(const std::string& atlas, int dotPixels) {
  AtlasData data;
  data.name = atlas;
  data.pages.push_back({atlas + "_0.png", 64, 64});
  data.sprites["dot"] = AtlasSprite{0, 0, 0, dotPixels, dotPixels, 0.5f, 0.5f, {}};
  // Headless runs decode no page, so the page's bytes need not be a picture.
  return MakeBundle({{AtlasEntry(atlas), data.ToJson()}, {atlas + "_0.png", "page"}});
}

// The file's name carries its hash, so the hash is looked up in the built database first: "sounds"
// with hash "ab" is read from bundles/sounds_ab. A missing database, entry or file ends in the
// same test failure and an empty string.
std::string GameBundle(const std::string& bundle) {
  auto db = Files::ReadText(ShellTest::GameContent() + "/bundles/12100_android.json");
  auto parsed = db.ok() ? AssetBundleDb::Parse(*db.value) : std::nullopt;
  for (const auto& entry : parsed ? parsed->assetBundles : std::vector<AssetBundleDbEntry>{})
    if (entry.name == bundle) {
      auto bytes = Files::ReadBytes(ShellTest::GameContent() + "/bundles/" + bundle + "_" + entry.hash);
      if (bytes.ok()) return std::string(bytes.value->begin(), bytes.value->end());
    }
  ADD_FAILURE() << "the built content has no bundle " << bundle;
  return "";
}

float DrawnWidth(Object& o, AssetBundleLoader& sprites) {
  DrawList list;
  DrawContext context{list, &sprites};
  o.Get<SpriteRenderer>()->Draw(context);
  if (list.Items().empty()) return 0;
  EXPECT_FALSE(list.Items()[0].texture->Name().empty());
  // The first two vertices give the width, which holds while the first edge of the quad runs along
  // x.
  return list.Vertices()[1].position.x - list.Vertices()[0].position.x;
}

ShellTest::ShellTest(std::string scenes) : game(std::move(scenes)) {
  // The process number and the test's name keep runs side by side apart; a folder left under the
  // same name is cleared first.
  root = std::filesystem::temp_directory_path() / ("ambrel_shell_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "data" / "assetbundles");
  std::filesystem::create_directories(root / "content" / "bundles");
  // The rules read their texts and records from the game's content.
  for (const char* folder : {"lang", "data", "layouts"})
    std::filesystem::copy(std::filesystem::path(GameContent()) / folder, root / "content" / folder,
                          std::filesystem::copy_options::recursive);
}

ShellTest::~ShellTest() {
  // The screens go first, while the shell and the profile that they use are still there.
  game.engine().scenes().UnloadAll();
  loader.reset();
  std::filesystem::remove_all(root);
}

std::string ShellTest::FixturesRoot() { return std::string(AMBREL_TESTS_DIR) + "/app/fixtures"; }
std::string ShellTest::GameContent() { return AMBREL_BUILT_CONTENT; }

// Writes the bundle's file at once, but its database and index entries stay in memory until Start
// writes them.
void ShellTest::Ship(const std::string& bundle, const std::string& bytes, const std::vector<std::string>& assets,
                     const std::string& hash) {
  std::ofstream(root / "content" / "bundles" / (bundle + "_" + hash), std::ios::binary) << bytes;
  shipped.assetBundles.push_back({bundle, "", hash, "", false});
  for (const auto& asset : assets) Index(asset, bundle);
}

void ShellTest::Index(const std::string& asset, const std::string& bundle) { index.content.push_back({asset, bundle}); }

void ShellTest::ShipTheGamesBundles() {
  std::filesystem::copy(std::filesystem::path(GameContent()) / "bundles", root / "content" / "bundles",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // Tells Start to leave the copied index and database alone, so entries gathered by Ship or Index
  // are not written over them.
  gamesBundles = true;
}

void ShellTest::Start(const std::string& contentBaseUrl) {
  if (!gamesBundles) {
    std::ofstream(root / "content" / "bundles" / "ab_index.json") << index.ToJson();
    shipped.gameBuildNumber = 12100;
    std::ofstream(root / "content" / "bundles" / "12100_android.json") << shipped.ToJson();
  }

  StateOptions options;
  // The options point into the fixture. The clock, zone, random source and sink are declared
  // before the state, so they are destroyed after it.
  options.clock = &game.clock();
  options.zone = zone.get();
  options.random = random.get();
  options.dataFolder = Data();
  options.contentFolder = Content();
  options.deviceInfo = "linux#Linux#0";
  options.analytics = &sink;
  options.build.contentBaseUrl = contentBaseUrl;
  state = std::make_unique<StateServices>(std::move(options));

  environment.http = &http;
  environment.audio = &audio;
  environment.contentFolder = Content();
  environment.dataFolder = Data();
  environment.version = "1.0.0";
  installed = std::make_unique<ShellEnvironment::Scope>(environment);
  loader = std::make_unique<AssetBundleLoader>(game.engine());
  // The callback uses http through this; polling is declared later than http and so ends before
  // it.
  polling = game.engine().Answers().Subscribe([this] { http.Poll(); });
}

AssetBundlesRepo& ShellTest::StartRepository() {
  auto& repo = CreateObject("repository").Add<AssetBundlesRepo>();
  // Until asks before it steps, so without this frame it could pass on a repository that has not
  // begun to fetch.
  Step();
  EXPECT_TRUE(Until([&] { return !repo.IsFetching(); }));
  return repo;
}

void ShellTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    game.Step();
    audio.Update(Engine::kFixedStep);
  }
}

void ShellTest::Wait(float seconds) {
  // Whole frames are stepped, so the wait may run over by part of a frame; zero seconds steps
  // nothing.
  double until = game.engine().Time() + seconds;
  while (game.engine().Time() < until) Step();
}

bool ShellTest::Until(const std::function<bool()>& condition, float maxSeconds) {
  // The division is cut to a whole number, and the added frame makes up for it: even 0 seconds
  // gives one step, with the condition asked before and after it.
  auto frames = static_cast<int>(maxSeconds / Engine::kFixedStep) + 1;
  for (int i = 0; i < frames; ++i) {
    if (condition()) return true;
    Step();
  }
  return condition();
}

}  // namespace ambrel::test
