#include "engine/draw_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/camera.h"

namespace ambrel {
namespace {

// Adds one empty item per name; the drawing order is read back as the names joined.
struct Scene {
  DrawList list;
  std::string names;
  void Item(char name, SortKey key) {
    names += name;
    list.BeginItem(key, nullptr);
  }
  std::string Order() const {
    std::string out;
    for (uint32_t i : list.SortedItems()) out += names[i];
    return out;
  }
};

TEST(DrawList, LayersThenOrderThenFartherFirstThenAddingOrder) {
  Scene s;
  s.Item('a', {Layer::UI, 0, 0});
  s.Item('b', {Layer::Background, 5, 0});
  s.Item('c', {Layer::Default, 2, 0});
  s.Item('d', {Layer::Default, 1, -1});
  s.Item('e', {Layer::Default, 1, 3});  // farther than d: drawn first
  s.Item('f', {Layer::Cards, -10, 0});
  s.Item('g', {Layer::Top, 0, 0});
  s.Item('h', {Layer::Default, 2, 0});  // ties with c: after it
  EXPECT_EQ(s.Order(), "bedchfag");
}

TEST(DrawList, AGroupSortsAsOneUnitAmongItsSiblings) {
  Scene s;
  s.Item('x', {Layer::Cards, 5, 0});
  s.list.PushGroup({Layer::Cards, 1, 0});  // a card: everything in it sorts at order 1
  s.Item('f', {Layer::Top, 100, 0});       // its parts' own keys sort only inside it
  s.Item('b', {Layer::Background, 0, 0});
  s.list.PushGroup({Layer::Default, 0, 0});  // nested group inside the card
  s.Item('n', {Layer::UI, 0, 0});
  s.list.PopGroup();
  s.list.PopGroup();
  s.Item('y', {Layer::Cards, 0, 0});
  s.list.PushGroup({Layer::Cards, 3, 0});
  s.Item('o', {Layer::Background, 0, 0});
  s.list.PopGroup();
  EXPECT_EQ(s.Order(), "ybnfox");
}

TEST(DrawList, LayerNamesRoundTripAndUnknownIsNone) {
  for (Layer l : {Layer::Background, Layer::Default, Layer::Cards, Layer::AboveCards, Layer::UI, Layer::Top})
    EXPECT_EQ(LayerFromName(LayerName(l)), l);
  EXPECT_EQ(LayerFromName("Foreground"), std::nullopt);
}

TEST(CameraFit, ShowsTheWholeWidthUpTo16By9AndMoreBeyond) {
  struct Case {
    float aspect, size, realWidth, visibleHeight;
  };
  CameraFit fit;
  for (Case c : {Case{2.0f, 5.4f, 21.6f, 10.8f}, Case{16.0f / 9, 5.4f, 19.2f, 10.8f},
                 Case{4.0f / 3, 7.2f, 19.2f, 14.4f}, Case{1.0f, 9.6f, 19.2f, 14.4f}}) {
    SCOPED_TRACE(c.aspect);
    EXPECT_NEAR(fit.OrthographicSize(c.aspect), c.size, 1e-4);
    EXPECT_NEAR(fit.RealSceneWidth(c.aspect), c.realWidth, 1e-4);
    EXPECT_NEAR(fit.VisibleSceneHeight(c.aspect), c.visibleHeight, 1e-4);
  }
}

TEST(CameraFit, ClipRectangleIsAFractionOfTheScreenClippedToIt) {
  CameraFit fit;
  // The whole authored scene on a 4:3 screen is the whole screen.
  glm::vec4 whole = fit.ScreenRectOf({0, 0, 19.2f, 14.4f}, 4.0f / 3);
  EXPECT_NEAR(whole.x, 0, 1e-5);
  EXPECT_NEAR(whole.y, 0, 1e-5);
  EXPECT_NEAR(whole.z, 1, 1e-5);
  EXPECT_NEAR(whole.w, 1, 1e-5);
  // On 16:9 the top and bottom 1.8 units are off screen: the left half of the scene is clipped to it.
  glm::vec4 left = fit.ScreenRectOf({0, 0, 9.6f, 14.4f}, 16.0f / 9);
  EXPECT_NEAR(left.x, 0, 1e-5);
  EXPECT_NEAR(left.z, 0.5f, 1e-5);
  EXPECT_NEAR(left.y, 0, 1e-5);
  EXPECT_NEAR(left.w, 1, 1e-5);
}

TEST(Camera, ScreenAndWorldConvertBothWays) {
  Camera camera;
  camera.Fit(CameraFit{}, {1920, 1080});
  glm::vec2 world = camera.ScreenToWorld({1920, 0});
  EXPECT_NEAR(world.x, 9.6f, 1e-4);
  EXPECT_NEAR(world.y, 5.4f, 1e-4);
  glm::vec2 back = camera.WorldToScreen(world);
  EXPECT_NEAR(back.x, 1920, 1e-2);
  EXPECT_NEAR(back.y, 0, 1e-2);
}

}  // namespace
}  // namespace ambrel
