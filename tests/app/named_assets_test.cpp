#include <gtest/gtest.h>

#include <filesystem>

#include "app/asset_bundles_repo.h"
#include "app/button_standard.h"
#include "app/window_base_old.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "shell_fixture.h"
#include "state/game_settings.h"

namespace ambrel::test {
namespace {

// Every picture and sound that the start-up scenes and the shared templates name is in the shipped
// bundles, so that a misspelt name fails here rather than showing nothing.
class NamedAssets : public ShellTest {
 protected:
  NamedAssets() : ShellTest(GameContent()) {}

  void Check(const Object& tree) {
    for (auto* r : tree.GetAllInChildren<SpriteRenderer>()) Picture(*r, r->picture.atlas, r->picture.sprite);
    for (auto* m : tree.GetAllInChildren<Mask>()) Picture(*m, m->picture.atlas, m->picture.sprite);
    for (auto* b : tree.GetAllInChildren<ButtonStandard>()) {
      Sound(*b, b->sfxPressed);
      Sound(*b, b->sfxClicked);
    }
    for (auto* w : tree.GetAllInChildren<WindowBaseOld>()) Sound(*w, w->sfxOpenClose);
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
  int checked = 0;
};

TEST_F(NamedAssets, TheStartUpScreensAndTheTemplatesNameOnlyWhatShips) {
  ShipTheGamesBundles();
  Start();
  GameSettings::Instance().AgreeToTOSAndPP();
  game.engine().scenes().Unload("test");
  game.engine().scenes().Load("bootstrap");
  ASSERT_TRUE(Until([&] { return game.engine().scenes().Find("loader") != nullptr; }));
  for (const char* scene : {"bootstrap", "loader"}) {
    Scene& loaded = *game.engine().scenes().Find(scene);
    for (int i = 0; i < loaded.RootCount(); ++i) Check(loaded.Root(i));
  }
  namespace fs = std::filesystem;
  fs::path templates = fs::path(GameContent()) / "templates";
  for (const auto& entry : fs::recursive_directory_iterator(templates)) {
    if (entry.path().extension() != ".yaml") continue;
    Check(game.engine().scenes().templates().Get(fs::relative(entry.path(), templates).replace_extension().string()));
  }
  EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace ambrel::test
