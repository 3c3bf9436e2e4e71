#include "app/small_visuals.h"
#include "app/camera_aspect.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

using SmallVisualsTest = GameTest;

TEST_F(SmallVisualsTest, TheCameraFitFollowsTheScreensShape) {
  struct Case {
    glm::ivec2 screen;
    float width, height;
  };
  auto& aspect = CreateObject("camera").Add<CameraAspect>();
  int changes = 0;
  aspect.OnAspectChange.Subscribe(aspect, [&] { ++changes; });
  game.Step();
  changes = 0;
  for (Case c :
       {Case{{2160, 1080}, 21.6f, 10.8f}, Case{{1440, 1080}, 19.2f, 14.4f}, Case{{1080, 1080}, 19.2f, 14.4f}}) {
    game.engine().SetScreenSize(c.screen);
    game.Step();
    EXPECT_FLOAT_EQ(aspect.RealSceneWidth(), c.width);
    EXPECT_FLOAT_EQ(aspect.VisibleSceneHeight(), c.height);
  }
  EXPECT_EQ(changes, 3);
}

TEST_F(SmallVisualsTest, AnObjectAtTheBottomEdgeStaysAtTheVisibleEdge) {
  auto& aspect = CreateObject("camera").Add<CameraAspect>();
  Object& coins = CreateObject("$down_coins");
  coins.transform().SetLocalPosition({0, -7, 0});
  auto& snap = coins.Add<SnapToScreenEdge>();
  snap.cameraAspect = aspect;
  game.engine().SetScreenSize({1920, 1080});
  game.Step(2);
  EXPECT_FLOAT_EQ(coins.transform().LocalPosition().y, -5.2f);
  game.engine().SetScreenSize({1440, 1080});
  game.Step(2);
  EXPECT_FLOAT_EQ(coins.transform().LocalPosition().y, -7);
}

TEST_F(SmallVisualsTest, FloatingReturnsExactlyAndAFaderFadesOutOnlyWhatShows) {
  Object& leaf = CreateObject("leaf");
  leaf.transform().SetLocalPose({1, 2, 0}, {0, 0, 10}, {2, 2, 1});
  leaf.Add<SoftFloat>().elevateRange = 0.3f;
  game.Wait(1.3f);
  EXPECT_NE(leaf.transform().LocalPosition().y, 2);
  leaf.SetActive(false);
  EXPECT_EQ(leaf.transform().LocalPosition(), glm::vec3(1, 2, 0));
  EXPECT_EQ(leaf.transform().LocalScale(), glm::vec3(2, 2, 1));

  Object& glow = CreateObject("glow");
  auto& sprite = glow.Add<SpriteRenderer>();
  auto& fader = glow.Add<Fader>();
  fader.minAlpha = 1;  // no flicker
  glow.SetActive(false);
  fader.FadeOut();
  EXPECT_FALSE(glow.ActiveSelf());
  fader.FadeIn();
  EXPECT_TRUE(glow.ActiveSelf());
  game.Step();
  EXPECT_LT(sprite.color.a, 1);
  game.Wait(0.3f);
  EXPECT_EQ(sprite.color.a, 1);
  fader.FadeOut();
  EXPECT_FALSE(fader.IsActive());
  game.Wait(0.35f);
  EXPECT_FALSE(glow.ActiveSelf());
}

}  // namespace
}  // namespace ambrel
