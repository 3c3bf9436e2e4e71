/*
 * Checks how the game changes screens: the cover fades to black, the old scenes go, the new ones
 * load, and the cover clears. The switcher lives in the "bootstrap" scene, which stays loaded
 * through each change, and it refuses new requests until the current one has ended. Tests start a
 * switch, step frames, and then read the scene names, the active scene and the cover's alpha. The
 * last test covers a separate helper that gives a bare screen a camera and an input dispatcher.
 */
#include "app/scene_controller.h"
#include "app/camera_aspect.h"
#include "app/game_controller.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/object.h"
#include "shell_fixture.h"
#include "support/test_game.h"

namespace ambrel::test {
namespace {

class Switching : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded beside the game's own "test" scene, which then serves as the old screen that a change
    // must remove.
    game.engine().scenes().Load("bootstrap", LoadMode::Additive);
    game.Step();
    switcher = SceneController::Instance();
    // A fatal failure in SetUp keeps the test body from running, so no test uses a null switcher.
    ASSERT_TRUE(switcher);
  }
  std::vector<std::string> Loaded() { return game.engine().scenes().Names(); }
  std::string Active() { return game.engine().scenes().Active()->Name(); }
  // Frames until the switch has ended; each fade of 0.3 s takes 18 of them.
  int FramesUntilClear() {
    int frames = 0;
    // Right after a request alpha is still 0 and only IsFading tells that a switch has begun;
    // alpha above 0 covers the black time between the fades. The cap of 600 frames ends the loop
    // if a switch never finishes.
    while ((switcher->IsFading() || switcher->Alpha() > 0) && frames < 600) {
      game.Step();
      ++frames;
    }
    return frames;
  }

  TestGame game{ShellTest::FixturesRoot()};
  SceneController* switcher = nullptr;
};

TEST_F(Switching, TheFirstOfTwoRequestsInOneFrameWinsAndTheSecondIsRefused) {
  EXPECT_TRUE(switcher->TryChangeScene("one"));
  EXPECT_TRUE(switcher->IsFading());
  EXPECT_FALSE(switcher->TryChangeScene("two"));
  EXPECT_TRUE(game.Until([&] { return switcher->Alpha() == 1; }, 1));
  game.Step();
  // The cover starts to clear only after the new scene has loaded, so from here the scene list is
  // final.
  EXPECT_TRUE(game.Until([&] { return switcher->Alpha() < 1; }, 1));
  EXPECT_EQ((std::vector<std::string>{"bootstrap", "one"}), Loaded());
  EXPECT_EQ("one", Active());
  // Refused again while the screen clears.
  EXPECT_TRUE(switcher->IsFading());
  EXPECT_FALSE(switcher->TryChangeScene("two"));
  FramesUntilClear();
  EXPECT_EQ(0, switcher->Alpha());
  EXPECT_FALSE(game.engine().scenes().Find("test"));  // every scene but the root went
}

// Under the black cover, between the fades, the old screens go and the new ones load: a second request
// there (a button pressed twice) would load its screens beside them.
TEST_F(Switching, EveryRequestIsRefusedUntilTheNewScreenHasCleared) {
  ASSERT_TRUE(switcher->TryChangeScene("one"));
  // IsChanging spans the whole switch, including the black time between the fades, so both kinds
  // of request are tried in every frame of it.
  for (int frame = 0; switcher->IsChanging() && frame < 600; ++frame) {
    EXPECT_FALSE(switcher->TryChangeScene("two")) << "frame " << frame;
    EXPECT_FALSE(switcher->TryChangeAdditiveScenes("two", "one")) << "frame " << frame;
    game.Step();
  }
  EXPECT_EQ(0, switcher->Alpha());
  EXPECT_EQ((std::vector<std::string>{"bootstrap", "one"}), Loaded());
  EXPECT_TRUE(switcher->TryChangeScene("two"));
}

TEST_F(Switching, AFullFadeLastsItsDurationAndTheCoverFollowsIt) {
  Object& cover = game.engine().scenes().Find("bootstrap")->At("switcher/cover");
  EXPECT_FALSE(cover.ActiveSelf());
  switcher->TryChangeScene("one");
  int frames = 0;
  while (switcher->Alpha() < 1) {
    game.Step();
    ++frames;
  }
  // 0.3 s at 60 frames a second is 18 frames, give or take one for where the fade starts.
  EXPECT_NEAR(18, frames, 1);
  EXPECT_TRUE(cover.ActiveSelf());
  FramesUntilClear();
  EXPECT_FALSE(cover.ActiveSelf());
}

// A window draws every frame and leaves out the pictures it is still decoding: the cover stays up over
// the new screen until none is left out.
TEST_F(Switching, InAWindowTheCoverWaitsForTheNewScreensPictures) {
  // Stands in for a real window: the test sets how many pictures are still being decoded.
  struct Window : Drawer {
    int pending = 0;
    void Draw(Engine&) override {}
    int PicturesPending() const override { return pending; }
    bool DrawsEveryFrame() const override { return true; }
  } window;
  game.engine().SetDrawer(&window);
  window.pending = 3;
  switcher->TryChangeScene("one");
  ASSERT_TRUE(game.Until([&] { return game.engine().scenes().Find("one") != nullptr; }, 2));
  // Sixty frames are more than three times the 18 of a fade, so a cover that did not wait would
  // have begun to clear.
  for (int frame = 0; frame < 60; ++frame) game.Step();
  EXPECT_EQ(1, switcher->Alpha());
  window.pending = 0;
  // The clearing fade takes about 18 frames, so a limit of 30 shows that it starts soon after the
  // last picture is ready.
  EXPECT_LT(FramesUntilClear(), 30);
  EXPECT_EQ(0, switcher->Alpha());
  // The window is a local and the game outlives the test body, so the engine must let go of the
  // pointer first.
  game.engine().SetDrawer(nullptr);
}

TEST_F(Switching, SeveralScenesLoadInTheirOrderAndTheLastBecomesActive) {
  // Leaves only this switch's lines to be counted below.
  Log::Clear();
  switcher->TryChangeScene(std::vector<std::string>{"one", "two"});
  FramesUntilClear();
  EXPECT_EQ((std::vector<std::string>{"bootstrap", "one", "two"}), Loaded());
  EXPECT_EQ("two", Active());
  int lines = 0;
  // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
  for (const auto& line : Log::Captured()) lines += line.text.rfind("[SCENE LOADER] Loading scene ", 0) == 0;
  EXPECT_EQ(2, lines);
}

TEST_F(Switching, TheEventsComeAroundTheChangeOfScenes) {
  std::vector<std::string> heard;
  // Marks whether a scene is loaded at the moment the event fires: "test+" shows that the old
  // screen is still there before the unload, "one+" that the new one is there after the load.
  auto loaded = [&](const char* scene) { return game.engine().scenes().Find(scene) ? "+" : "-"; };
  auto before =
      switcher->BeforeSceneUnload.Subscribe([&] { heard.push_back(std::string("before test") + loaded("test")); });
  auto after = switcher->AfterSceneLoad.Subscribe([&] { heard.push_back(std::string("after one") + loaded("one")); });
  switcher->TryChangeScene("one");
  FramesUntilClear();
  EXPECT_EQ((std::vector<std::string>{"before test+", "after one+"}), heard);
}

TEST_F(Switching, AnAdditiveSwapKeepsTheOtherScenesAndTheActiveOne) {
  switcher->TryChangeScene("one");
  FramesUntilClear();
  // The first name is loaded and the second unloaded; scenes not named stay.
  EXPECT_TRUE(switcher->TryChangeAdditiveScenes("two", "one"));
  FramesUntilClear();
  EXPECT_EQ((std::vector<std::string>{"bootstrap", "two"}), Loaded());
}

struct IconCase {
  glm::ivec2 screen;
  glm::vec2 at;
  float scale;
};

// 80 pixels square, 10 pixels above the bottom edge, in the corner of whatever shape the screen has.
TEST_F(Switching, TheLoadingIconSitsInTheScreensBottomRightCorner) {
  Object& icon = game.engine().scenes().Find("bootstrap")->At("switcher/cover/icon");
  for (const IconCase& c :
       {IconCase{{1920, 1080}, {9.2f, -4.9f}, 1}, IconCase{{1440, 1080}, {9.6f - 1.6f / 3, -19.6f / 3}, 4.0f / 3},
        IconCase{{2400, 1080}, {11.6f, -4.9f}, 1}}) {
    game.engine().SetScreenSize(c.screen);
    // The cover is black at once here, so a single frame is enough to place the icon.
    switcher->StartScene({"one"});
    game.Step();
    EXPECT_NEAR(icon.transform().LocalPosition().x, c.at.x, 1e-4) << c.screen.x;
    EXPECT_NEAR(icon.transform().LocalPosition().y, c.at.y, 1e-4) << c.screen.x;
    EXPECT_NEAR(icon.transform().LocalScale().x, c.scale, 1e-4) << c.screen.x;
    FramesUntilClear();
  }
}

TEST_F(Switching, StartingASceneGoesBlackAtOnceAndUnloadsNothing) {
  switcher->StartScene({"one"});
  EXPECT_EQ(1, switcher->Alpha());
  FramesUntilClear();
  // Unlike a change of scene, this keeps "test" and adds "one" after the scenes already loaded.
  EXPECT_EQ((std::vector<std::string>{"test", "bootstrap", "one"}), Loaded());
  EXPECT_EQ("one", Active());
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

TEST(CanvasBootstrapTest, AScreenWithoutCameraOrDispatcherGetsThemOnceOnly) {
  TestGame game(ShellTest::FixturesRoot());
  CreateObject("canvas").Add<CanvasBootstrap>();
  game.Step();
  Object* camera = game.scene().Find("MainCamera_temp");
  ASSERT_TRUE(camera);
  // It fits the screen's shape like every screen's own camera.
  EXPECT_TRUE(camera->Get<CameraAspect>());
  EXPECT_TRUE(game.scene().Find("EventSystem_temp"));
  EXPECT_TRUE(game.engine().Pointer());
  CreateObject("second").Add<CanvasBootstrap>();
  game.Step();
  // The two canvases, one camera and one event system; a second set would make it six.
  EXPECT_EQ(4, game.scene().RootCount());
}

}  // namespace
}  // namespace ambrel::test
