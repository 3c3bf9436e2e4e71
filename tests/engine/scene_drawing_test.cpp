#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/font.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/sprite_source.h"
#include "engine/support/gfx_fixture.h"
#include "engine/text_renderer.h"
#include "engine/texture.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

using testing::Near;
using testing::Rgba;

// A scene drawn through the renderer, as the driver's shot draws it. The 320 x 240 frame shows the
// whole 19.2 x 14.4 scene, 0.06 units a pixel.
class SceneDrawingTest : public testing::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    testing::WriteFixtureAtlas(folder.Path());
    sprites = std::make_unique<FolderSpriteSource>(folder.Path());
    auto loaded = Font::FromFolder(testing::FixtureFontFolder());
    ASSERT_TRUE(loaded.font) << loaded.error;
    font = std::move(loaded.font);
    auto made = Renderer::Create(*window, sprites.get(), font.get());
    ASSERT_TRUE(made.renderer) << made.error;
    renderer = std::move(made.renderer);
  }
  void Load(const char* scene) {
    game.engine().scenes().Load(scene);
    game.Step(2);
    ASSERT_NE(game.engine().scenes().Find(scene), nullptr);
  }
  static Rgba AtWorld(const Image& frame, float x, float y) {
    return testing::At(frame, static_cast<int>(160 + x / 0.06f), static_cast<int>(120 - y / 0.06f));
  }
  static int CountNear(const Image& frame, Rgba want, int tolerance = 30) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) n += Near(testing::At(frame, x, y), want, tolerance);
    return n;
  }

  testing::TempFolder folder;
  std::unique_ptr<FolderSpriteSource> sprites;
  std::unique_ptr<Font> font;
  TestGame game;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(SceneDrawingTest, ShotShowsSlicedMaskedTurnedGroupedTextAndParticles) {
  Load("drawing");
  Image frame = renderer->Shot(game.engine());
  Rgba background{0x20, 0x30, 0x40, 255};
  // Sliced: green inside, the dark rim kept thin at its left end.
  EXPECT_TRUE(Near(AtWorld(frame, -6, 5), {0x3f, 0xaa, 0x35, 255})) << AtWorld(frame, -6, 5);
  EXPECT_TRUE(Near(AtWorld(frame, -8.95f, 5), {0x1d, 0x5a, 0x19, 255}, 20)) << AtWorld(frame, -8.95f, 5);
  // Masked: the red square shows only inside the disc.
  EXPECT_TRUE(Near(AtWorld(frame, 0, 4.5f), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(AtWorld(frame, 1.3f, 5.8f), background)) << AtWorld(frame, 1.3f, 5.8f);
  EXPECT_TRUE(Near(AtWorld(frame, 2.5f, 4.5f), background));
  // Turned by 45 degrees: its corner points straight up, and its unturned corner is empty.
  EXPECT_TRUE(Near(AtWorld(frame, 6, 6.6f), {255, 255, 0, 255})) << AtWorld(frame, 6, 6.6f);
  EXPECT_TRUE(Near(AtWorld(frame, 7.1f, 6.1f), background)) << AtWorld(frame, 7.1f, 6.1f);
  // Grouped: the low group's order 100 stays under the green sprite's 50; the high group's -5 goes over.
  EXPECT_TRUE(Near(AtWorld(frame, -6, 0), {0, 255, 0, 255})) << AtWorld(frame, -6, 0);
  EXPECT_TRUE(Near(AtWorld(frame, -7.3f, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(AtWorld(frame, -5, 0), {255, 0, 255, 255})) << AtWorld(frame, -5, 0);
  // Particles: orange specks around their emitter, none beyond its radius.
  int orange = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) orange += Near(testing::At(frame, x, y), {255, 128, 0, 255}, 30);
  EXPECT_GT(orange, 200);
  EXPECT_TRUE(Near(AtWorld(frame, 5, 2.2f), background));
  // Text: white letters with their dark outline along its line, gold in the middle.
  int white = 0, gold = 0;
  for (int y = static_cast<int>(120 + 3.2f / 0.06f); y < static_cast<int>(120 + 4.8f / 0.06f); ++y) {
    for (int x = 0; x < 320; ++x) {
      white += Near(testing::At(frame, x, y), {255, 255, 255, 255}, 20);
      gold += Near(testing::At(frame, x, y), {0xff, 0xe0, 0x7a, 255}, 20);
    }
  }
  EXPECT_GT(white, 150);
  EXPECT_GT(gold, 30);
  EXPECT_GT(CountNear(frame, {0x3b, 0x2a, 0x4a, 255}, 12), 100);
}

TEST_F(SceneDrawingTest, WithoutAWindowNothingIsDecodedUntilAFrameIsShot) {
  int before = Texture::DecodedCount();
  renderer->SetDrawEveryFrame(false);
  game.engine().SetDrawer(renderer.get());
  Load("drawing");
  game.Step(10);
  EXPECT_EQ(Texture::DecodedCount(), before);
  renderer->Shot(game.engine());
  EXPECT_GT(Texture::DecodedCount(), before);
  game.engine().SetDrawer(nullptr);
}

// Drawn every frame, as in a window: the pictures of a screen left behind are let go in the new screen's
// first frame, not held beside the new one's while they would decode.
TEST_F(SceneDrawingTest, ANewScreenLetsGoOfTheOldOnesPicturesInItsFirstFrame) {
  renderer->SetDrawEveryFrame(true);
  game.engine().SetDrawer(renderer.get());
  int64_t before = Texture::UploadedBytes();
  Load("drawing");
  for (int frame = 0; frame < 200 && (renderer->PicturesPending() > 0 || Texture::UploadedBytes() == before); ++frame)
    game.Step();
  EXPECT_GT(Texture::UploadedBytes(), before);
  game.engine().scenes().Load("other");
  game.Step();
  EXPECT_NE(game.engine().scenes().Find("other"), nullptr);
  EXPECT_EQ(Texture::UploadedBytes(), before);
  game.engine().SetDrawer(nullptr);
}

TEST_F(SceneDrawingTest, FadingAParentLeavesItsChildrenAsTheyAre) {
  Object& parent = CreateObject("parent");
  auto& back = parent.Add<SpriteRenderer>();
  back.SetSprite("fixture", "white");
  back.size = {4, 4};
  back.color = Color{0, 0, 1, 1};
  Object& child = CreateObject("child", &parent);
  auto& front = child.Add<SpriteRenderer>();
  front.SetSprite("fixture", "white");
  front.size = {1, 1};
  front.color = Color{1, 1, 1, 1};
  front.order = 1;
  game.engine().tweens().Alpha(parent, 0, 0.1f);
  game.Wait(0.2f);
  Image frame = renderer->Shot(game.engine());
  EXPECT_TRUE(Near(AtWorld(frame, 1.5f, 0), {0x1a, 0x14, 0x29, 255})) << AtWorld(frame, 1.5f, 0);  // no camera: default
  EXPECT_TRUE(Near(AtWorld(frame, 0, 0), {255, 255, 255, 255})) << AtWorld(frame, 0, 0);
}

TEST_F(SceneDrawingTest, CameraClipDrawsOnlyInsideItsRectangleOfTheScene) {
  Load("drawing");
  auto& view = game.engine().scenes().Find("drawing")->At("camera").Need<CameraView>();
  view.clip = true;
  view.clipRect = {0, 0, 9.6f, 14.4f};  // the scene's left half
  Image frame = renderer->Shot(game.engine());
  EXPECT_TRUE(Near(AtWorld(frame, -6, 5), {0x3f, 0xaa, 0x35, 255}));  // the sliced sprite, on the left, as before
  EXPECT_FALSE(Near(AtWorld(frame, 6, 6.6f), {255, 255, 0, 255}));    // the turned one, on the right, is cut
}

TEST_F(SceneDrawingTest, AnUnknownSpriteIsOneClearErrorAndDrawsNothing) {
  Object& o = CreateObject("badge");
  o.Add<SpriteRenderer>().SetSprite("fixture", "crown");
  renderer->Shot(game.engine());
  renderer->Shot(game.engine());
  EXPECT_EQ(renderer->Stats().quads, 0);
  auto errors = game.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("crown"), std::string::npos) << errors[0];
}

TEST_F(SceneDrawingTest, DebugButtonsDrawOverTheFrame) {
  bool asked = false;
  renderer->SetDebugButtons([&](DebugPanel& panel) {
    asked = true;
    ImGui::SetNextWindowPos({10, 10});
    ImGui::SetNextWindowSize({200, 100});
    ImGui::Begin("cheats");
    panel.Button("coins");
    ImGui::End();
  });
  renderer->Draw(game.engine());
  renderer->DebugButtons(game.engine());
  EXPECT_TRUE(asked);
  Image frame = batch->ReadFrame({320, 240});
  EXPECT_FALSE(Near(testing::At(frame, 100, 60), {0x1a, 0x14, 0x29, 255})) << testing::At(frame, 100, 60);
  EXPECT_TRUE(Near(testing::At(frame, 300, 200), {0x1a, 0x14, 0x29, 255})) << testing::At(frame, 300, 200);
}

// Without a window's every frame the buttons are still laid out, listed where they lie, and pressed by the
// frame's input as a mouse presses them: down in one frame, up over the button in the next.
TEST_F(SceneDrawingTest, DebugButtonsWithoutAWindowArePressedByTheFramesInputAndShownInShots) {
  int pressed = 0;
  renderer->SetDrawEveryFrame(false);
  renderer->SetDebugButtons([&](DebugPanel& panel) {
    ImGui::SetNextWindowPos({10, 10});
    ImGui::Begin("cheats");
    if (panel.Button("coins")) ++pressed;
    ImGui::End();
  });
  game.engine().SetDrawer(renderer.get());
  game.Step(2);
  ASSERT_EQ(renderer->DebugButtonsShown().ShownButtons().size(), 1u);
  const DebugPanel::Shown button = renderer->DebugButtonsShown().ShownButtons()[0];
  EXPECT_EQ(button.label, "coins");
  Input& input = game.engine().input();
  input.PointerMove({300, 230});  // beside it: nothing
  input.PointerPress();
  game.Step(1);
  input.PointerRelease();
  game.Step(1);
  EXPECT_EQ(pressed, 0);
  input.PointerMove(button.screen);
  input.PointerPress();
  game.Step(1);
  EXPECT_EQ(pressed, 0) << "a press is made on the release";
  input.PointerRelease();
  game.Step(1);
  EXPECT_EQ(pressed, 1);

  // A shot shows them over the frame; once the tool takes them away, neither a shot nor the list has them.
  glm::ivec2 at(button.screen);
  EXPECT_FALSE(Near(testing::At(renderer->Shot(game.engine()), at.x, at.y), {0x1a, 0x14, 0x29, 255}));
  renderer->SetDebugButtons(nullptr);
  EXPECT_TRUE(renderer->DebugButtonsShown().ShownButtons().empty());
  game.Step(1);
  EXPECT_TRUE(Near(testing::At(renderer->Shot(game.engine()), at.x, at.y), {0x1a, 0x14, 0x29, 255}));
  game.engine().SetDrawer(nullptr);
}

// A tool whose buttons are hidden makes no debug GUI: nothing is asked of it, listed or shown in a shot.
TEST_F(SceneDrawingTest, HiddenDebugButtonsMakeNoGuiUntilTheyShowAgain) {
  int asked = 0;
  bool shown = true;
  renderer->SetDrawEveryFrame(false);
  renderer->SetDebugButtons(
      [&](DebugPanel& panel) {
        ++asked;
        ImGui::SetNextWindowPos({10, 10});
        ImGui::Begin("cheats");
        panel.Button("coins");
        ImGui::End();
      },
      [&] { return shown; });
  game.engine().SetDrawer(renderer.get());
  game.Step(2);  // a new window of the GUI shows from its second frame
  ASSERT_EQ(renderer->DebugButtonsShown().ShownButtons().size(), 1u);
  glm::ivec2 at(renderer->DebugButtonsShown().ShownButtons()[0].screen);
  const Rgba bare{0x1a, 0x14, 0x29, 255};
  EXPECT_FALSE(Near(testing::At(renderer->Shot(game.engine()), at.x, at.y), bare));

  shown = false;
  game.Step(2);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(renderer->DebugButtonsShown().ShownButtons().empty());
  EXPECT_TRUE(Near(testing::At(renderer->Shot(game.engine()), at.x, at.y), bare));

  shown = true;
  game.Step(1);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(renderer->DebugButtonsShown().ShownButtons().size(), 1u);
  game.engine().SetDrawer(nullptr);
}

}  // namespace
}  // namespace ambrel
