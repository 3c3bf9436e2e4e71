#include <gtest/gtest.h>

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/asset_bundles_repo.h"
#include "app/button_standard.h"
#include "app/window_base.h"
#include "app/window_base_old.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "shell_fixture.h"
#include "state/game_settings.h"
#include "state/resource.h"

namespace ambrel::test {
namespace {

// Every picture and sound that the start-up scenes and the shared templates name is in the shipped
// bundles, so that a misspelt name fails here rather than showing nothing.
class NamedAssets : public ShellTest {
 protected:
  NamedAssets() : ShellTest(GameContent()) {}

  // Up to the start-up screen, whose root scene holds the bundle repository.
  bool StartUp() {
    ShipTheGamesBundles();
    Start();
    GameSettings::Instance().AgreeToTOSAndPP();
    game.engine().scenes().Unload("test");
    game.engine().scenes().Load("bootstrap");
    return Until([&] { return game.engine().scenes().Find("loader") != nullptr; });
  }

  void Check(const Object& tree) {
    for (auto* r : tree.GetAllInChildren<SpriteRenderer>()) Picture(*r, r->picture.atlas, r->picture.sprite);
    for (auto* m : tree.GetAllInChildren<Mask>()) Picture(*m, m->picture.atlas, m->picture.sprite);
    for (auto* b : tree.GetAllInChildren<ButtonStandard>()) {
      Sound(*b, b->sfxPressed);
      Sound(*b, b->sfxClicked);
    }
    for (auto* w : tree.GetAllInChildren<WindowBaseOld>()) Sound(*w, w->sfxOpenClose);
    for (auto* w : tree.GetAllInChildren<WindowBase>()) Sound(*w, w->sfxOpenClose);
  }
  void Picture(const Component& where, const std::string& atlas, const std::string& sprite) {
    ++checked;
    if (sprite.empty()) return;
    EXPECT_TRUE(loader->FindSprite(atlas, sprite)) << DescribeTarget(where) << ": " << atlas << "/" << sprite;
  }
  void Sound(const Component& where, const std::string& clip) {
    ++checked;
    if (clip.empty()) return;
    EXPECT_TRUE(AssetBundlesRepo::Instance()->BundleNameForAsset(clip)) << DescribeTarget(where) << ": " << clip;
  }
  // The scenes that start-up does not load are read as written: every picture and sound a node names.
  void CheckWritten(const YAML::Node& node, const std::string& file) {
    if (node.IsSequence())
      for (const auto& item : node) CheckWritten(item, file);
    if (!node.IsMap()) return;
    if (node["atlas"] && node["sprite"]) {
      ++checked;
      auto atlas = node["atlas"].as<std::string>(), sprite = node["sprite"].as<std::string>();
      EXPECT_TRUE(loader->FindSprite(atlas, sprite)) << file << ": " << atlas << "/" << sprite;
    }
    for (const auto& field : node) {
      // Object and sprite names may start like a sound's ("music_on"); only a field's value names a clip.
      auto key = field.first.as<std::string>();
      bool namesClip = field.second.IsScalar() && key != "name" && key != "sprite";
      auto clip = namesClip ? field.second.as<std::string>() : "";
      if (clip.rfind("sfx_", 0) == 0 || clip.rfind("music_", 0) == 0) {
        ++checked;
        EXPECT_TRUE(AssetBundlesRepo::Instance()->BundleNameForAsset(clip)) << file << ": " << clip;
      }
      CheckWritten(field.second, file);
    }
  }
  int checked = 0;
};

TEST_F(NamedAssets, TheStartUpScreensAndTheTemplatesNameOnlyWhatShips) {
  ASSERT_TRUE(StartUp());
  for (const char* scene : {"bootstrap", "loader"}) {
    Scene& loaded = *game.engine().scenes().Find(scene);
    for (int i = 0; i < loaded.RootCount(); ++i) Check(loaded.Root(i));
  }
  namespace fs = std::filesystem;
  fs::path templates = fs::path(GameContent()) / "templates";
  for (const auto& entry : fs::recursive_directory_iterator(templates)) {
    if (entry.path().extension() != ".yaml") continue;
    fs::path name = fs::relative(entry.path(), templates).replace_extension();
    // The house's templates hold components of layers above this program's; they are read as written.
    if (*name.begin() == "home")
      CheckWritten(YAML::LoadFile(entry.path().string()), name.string());
    else
      Check(game.engine().scenes().templates().Get(name.string()));
  }
  EXPECT_GT(checked, 50);
}

TEST_F(NamedAssets, EveryWrittenSceneResourceAndLocationNamesOnlyWhatShips) {
  ASSERT_TRUE(StartUp());
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(GameContent()) / "scenes"))
    if (entry.path().extension() == ".yaml")
      CheckWritten(YAML::LoadFile(entry.path().string()), entry.path().filename().string());
  for (int n = 1; n <= static_cast<int>(EResource::PremiumFood); ++n) {
    auto type = static_cast<EResource>(n);
    EXPECT_TRUE(loader->FindSprite(Resource::ToAtlasName(type), Resource::ToName(type))) << Resource::ToName(type);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(GameContent()) / "data" / "locations")) {
    auto preview = nlohmann::json::parse(std::ifstream(entry.path())).value("solitairePreview", nlohmann::json());
    EXPECT_TRUE(loader->FindSprite(preview.value("atlas", ""), preview.value("sprite", "")))
        << entry.path().filename().string();
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace ambrel::test
