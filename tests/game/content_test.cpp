#include <gtest/gtest.h>

#include <filesystem>

#include "engine/error.h"
#include "engine/scene.h"
#include "game/window_icon.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

// Every scene and template the game ships is read and built, so that a wrong one fails here.
TEST(GameContent, EveryShippedSceneAndTemplateLoads) {
  TestGame game(AMBREL_CONTENT_DIR);
  namespace fs = std::filesystem;
  int checked = 0;
  for (const char* folder : {"scenes", "templates"}) {
    fs::path root = fs::path(AMBREL_CONTENT_DIR) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".yaml") continue;
      std::string name = fs::relative(entry.path(), root).replace_extension().generic_string();
      ++checked;
      try {
        if (std::string(folder) == "scenes") {
          game.engine().scenes().Check(name);
        } else {
          game.engine().scenes().templates().Get(name);
        }
      } catch (const EngineError& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
  RecordProperty("checked", checked);
}

TEST(GameContent, TheWindowIconIsFoundThroughTheShippedCatalogue) {
  // The content build writes the game's content beside the programs.
  auto built = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
  auto icon = LoadWindowIcon(built.string());
  ASSERT_TRUE(icon);
  EXPECT_GT(icon->width, 15);
  EXPECT_FALSE(LoadWindowIcon(AMBREL_TESTS_DIR));
}

}  // namespace
}  // namespace ambrel
