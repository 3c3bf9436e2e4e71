/*
 * Checks the components that fit the camera to the screen's shape, place and scale objects by that
 * fit, float an object and fade a sprite. The layout tests set a screen size, step the engine and
 * compare transforms with numbers that follow from the visible scene: 10.8 high at 16:9 and wider,
 * 14.4 high at 4:3. Several components may act on one object, so the tests also check that their
 * effects combine and undo cleanly.
 */
#include "app/small_visuals.h"
#include "app/button_standard.h"
#include "app/camera_aspect.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

using SmallVisualsTest = GameTest;

// A wide screen keeps the height at 10.8 and widens the scene: 2160 by 1080 gives 21.6. A tall one
// keeps the width at 19.2 and adds height, up to 14.4 at 4:3. The square screen gets the 4:3
// numbers, yet it still counts as a change.
TEST_F(SmallVisualsTest, TheCameraFitFollowsTheScreensShape) {
  struct Case {
    glm::ivec2 screen;
    float width, height;
  };
  auto& aspect = CreateObject("camera").Add<CameraAspect>();
  int changes = 0;
  aspect.OnAspectChange.Subscribe(aspect, [&] { ++changes; });
  game.Step();
  // Changes raised while the component starts are not part of the count.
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

// The distance to the edge is measured on the 4:3 scene. There the bottom lies at -7.2, so y = -7
// is 0.2 above it; at 16:9 the bottom is at -5.4 and the object moves to -5.2.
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

  // One kept to a side follows that edge out on a screen wider than 16:9, and back.
  Object& version = CreateObject("version");
  // x = 8 is 1.6 from the side edge at 9.6. On 2520 by 1080 the scene is 25.2 wide, its edge is at
  // 12.6, and the object goes to 11.
  version.transform().SetLocalPosition({8, -7, 0});
  auto& right = version.Add<SnapToScreenEdge>();
  right.cameraAspect = aspect;
  right.snapToSide = 1;
  for (auto [screen, x] : {std::pair{glm::ivec2{2520, 1080}, 11.0f}, std::pair{glm::ivec2{1920, 1080}, 8.0f},
                           std::pair{glm::ivec2{1440, 1080}, 8.0f}}) {
    game.engine().SetScreenSize(screen);
    game.Step(2);
    EXPECT_FLOAT_EQ(version.transform().LocalPosition().x, x) << screen.x;
  }
}

// A counter laid out for 4:3 keeps its authored place at 16:9 and wider, takes its own at 4:3, and goes
// back when the screen turns wide again.
TEST_F(SmallVisualsTest, AnObjectLaidOutForTallScreensTakesItsOwnPlaceAndSizeThere) {
  auto& aspect = CreateObject("camera").Add<CameraAspect>();
  Object& coins = CreateObject("coins");
  coins.transform().SetLocalPose({6, 6, 0}, {0, 0, 0}, {2, 2, 1});
  auto& tall = coins.Add<TallLayout>();
  tall.cameraAspect = aspect;
  tall.tallShift = {-1.5f, -0.4f};
  tall.tallScale = 1.5f;
  struct Case {
    glm::ivec2 screen;
    glm::vec2 at;
    float scale;
  };
  // The shift and the scale grow with the visible height. 1600 by 1050 shows 19.2 by 12.6, halfway
  // from 10.8 to 14.4, so half the shift applies (6 - 0.75 = 5.25) and the scale is 2 * 1.25 =
  // 2.5.
  for (Case c : {Case{{1920, 1080}, {6, 6}, 2}, Case{{1440, 1080}, {4.5f, 5.6f}, 3},
                 Case{{1600, 1050}, {5.25f, 5.8f}, 2.5f}, Case{{2520, 1080}, {6, 6}, 2}}) {
    game.engine().SetScreenSize(c.screen);
    game.Step(2);
    EXPECT_NEAR(coins.transform().LocalPosition().x, c.at.x, 1e-4) << c.screen.x;
    EXPECT_NEAR(coins.transform().LocalPosition().y, c.at.y, 1e-4) << c.screen.x;
    EXPECT_NEAR(coins.transform().LocalScale().x, c.scale, 1e-4) << c.screen.x;
    EXPECT_EQ(coins.transform().LocalScale().z, 1);
  }

  // A button at the bottom edge keeps to it, moved on by its shift, and springs back to its own size.
  Object& play = CreateObject("play");
  // The screen is still 2520 by 1080, with its bottom at -5.4. The button lies 1.2 above the 4:3
  // bottom, hence -4.2 here; at 4:3 it is back at -6 and the full shift of 0.4 makes -5.6.
  play.transform().SetLocalPosition({0, -6, 0});
  play.Add<SnapToScreenEdge>().cameraAspect = aspect;
  auto& button = play.Add<ButtonStandard>();
  button.scaleOnPress = true;
  auto& raise = play.Add<TallLayout>();
  raise.cameraAspect = aspect;
  raise.tallShift = {0, 0.4f};
  raise.tallScale = 1.2f;
  game.Step(2);
  EXPECT_FLOAT_EQ(play.transform().LocalPosition().y, -4.2f);
  game.engine().SetScreenSize({1440, 1080});
  game.Step(2);
  EXPECT_FLOAT_EQ(play.transform().LocalPosition().y, -5.6f);
  button.MouseDown();
  game.Wait(0.2f);
  // The press multiplies the tall scale instead of replacing it, so the release must return to 1.2
  // and not to 1.
  EXPECT_FLOAT_EQ(play.transform().LocalScale().x, 1.2f * ButtonStandard::kPressedScale);
  button.MouseUp();
  game.Wait(0.2f);
  EXPECT_FLOAT_EQ(play.transform().LocalScale().x, 1.2f);
}

TEST_F(SmallVisualsTest, FloatingReturnsExactlyAndAFaderFadesOutOnlyWhatShows) {
  Object& leaf = CreateObject("leaf");
  leaf.transform().SetLocalPose({1, 2, 0}, {0, 0, 10}, {2, 2, 1});
  leaf.Add<SoftFloat>().elevateRange = 0.3f;
  game.Wait(1.3f);
  EXPECT_NE(leaf.transform().LocalPosition().y, 2);
  // Deactivation restores the authored pose exactly, so repeated showing and hiding cannot make
  // the object drift.
  leaf.SetActive(false);
  EXPECT_EQ(leaf.transform().LocalPosition(), glm::vec3(1, 2, 0));
  EXPECT_EQ(leaf.transform().LocalScale(), glm::vec3(2, 2, 1));

  Object& glow = CreateObject("glow");
  auto& sprite = glow.Add<SpriteRenderer>();
  auto& fader = glow.Add<Fader>();
  fader.minAlpha = 1;  // no flicker
  glow.SetActive(false);
  // Fading out a hidden object must not switch it on, while FadeIn activates the object itself.
  fader.FadeOut();
  EXPECT_FALSE(glow.ActiveSelf());
  fader.FadeIn();
  EXPECT_TRUE(glow.ActiveSelf());
  game.Step();
  EXPECT_LT(sprite.color.a, 1);
  game.Wait(0.3f);
  EXPECT_EQ(sprite.color.a, 1);
  fader.FadeOut();
  // The fader reports inactive as soon as the fade out begins; the object stays on until the fade
  // has ended.
  EXPECT_FALSE(fader.IsActive());
  game.Wait(0.35f);
  EXPECT_FALSE(glow.ActiveSelf());
}

}  // namespace
}  // namespace ambrel
