// A run of the shell without the application: the engine on a fixed step, the profile and rules, the
// network as a script, silent sound, and a shipped content folder that each test fills with the bundles
// it needs (bundles are written as real archives, so the repository and the loader read them as they
// read the game's).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/asset_bundle_loader.h"
#include "app/shell_environment.h"
#include "engine/audio.h"
#include "engine/fake_http.h"
#include "state/analytics_sink.h"
#include "state/state_services.h"
#include "support/test_game.h"

namespace ambrel::test {

class RecordingSink : public AnalyticsSink {
 public:
  std::vector<std::string> places;    // the places of "asset_download"
  std::vector<std::string> sessions;  // session events
  void GameEvent(const std::string& name, const std::string& place, const std::string&) override {
    if (name == "asset_download") places.push_back(place);
  }
  void ResourceEvent(const std::string&, int, const std::string&, const std::string&) override {}
  void PlayerEvent(const std::string&) override {}
  void SessionEvent(const std::string& name) override { sessions.push_back(name); }
  void CollectionEvent(const CollectionEventReport&) override {}
};

using BundleEntries = std::map<std::string, std::string>;

// A zip archive holding these entries, as the content build writes bundles.
std::string MakeBundle(const BundleEntries& entries);
// A bundle with one atlas of that name and one sprite "dot" (of that many pixels a side) on one page.
std::string AtlasBundle(const std::string& atlas, int dotPixels = 32);
// The bytes of a bundle of the game's built content ("music_rooms", "sounds").
std::string GameBundle(const std::string& bundle);

// The width of what the object's sprite renderer draws in a frame, 0 for nothing. It reads the sprite and
// its page as drawing does, so a sprite freed under the renderer shows under the address checks.
float DrawnWidth(Object& o, AssetBundleLoader& sprites);

class ShellTest : public ::testing::Test {
 public:
  static std::string FixturesRoot();
  static std::string GameContent();  // the built content: scenes, data, bundles

 protected:
  // `scenes` is where scenes/ and templates/ are read from: the tests' own fixtures by default.
  explicit ShellTest(std::string scenes = FixturesRoot());
  ~ShellTest() override;

  // A shipped bundle: written to content/bundles/NAME_HASH and listed in the shipped database. Every
  // asset named joins the asset index.
  void Ship(const std::string& bundle, const std::string& bytes, const std::vector<std::string>& assets,
            const std::string& hash = "h1");
  // Ships every bundle of the game's built content, with its own index and database.
  void ShipTheGamesBundles();
  // An asset that no shipped bundle holds but the index names (a remote bundle's).
  void Index(const std::string& asset, const std::string& bundle);
  // Writes the shipped index and database, then starts the profile, the rules and the shell.
  void Start(const std::string& contentBaseUrl = "");
  // Makes the bundle repository on an object of the test's scene and lets its fetch run to its end.
  AssetBundlesRepo& StartRepository();

  void Step(int frames = 1);
  void Wait(float seconds);
  bool Until(const std::function<bool()>& condition, float maxSeconds = 10);

  std::string Data() const { return (root / "data").string(); }
  std::string Content() const { return (root / "content").string(); }
  std::string CacheFile(const std::string& name) const { return Data() + "/assetbundles/" + name; }

  std::filesystem::path root;
  TestGame game;
  FakeHttp http;
  Audio audio{Audio::Output::Silent};
  RecordingSink sink;
  std::unique_ptr<TimeZone> zone = MakeFixedTimeZone(0);
  std::unique_ptr<Random> random = MakeRandom(3);
  std::unique_ptr<StateServices> state;
  ShellEnvironment environment;
  std::unique_ptr<ShellEnvironment::Scope> installed;
  std::unique_ptr<AssetBundleLoader> loader;
  Subscription polling;

 private:
  bool gamesBundles = false;
  AssetBundleIndex index;
  AssetBundleDb shipped;
};

}  // namespace ambrel::test
