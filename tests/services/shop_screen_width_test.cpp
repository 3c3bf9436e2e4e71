#include <gtest/gtest.h>

#include "app/camera_aspect.h"
#include "services/shop.h"

namespace ambrel {
namespace {

// The view widens by 240 canvas units a side and the pages start 100 in, in step with the screen.
TEST(ShopScreenWidth, TheFittingFollowsTheScreensShape) {
  struct Case {
    float aspect, factor;
  };
  const Case cases[] = {{4.0f / 3, 0}, {16.0f / 9, 0}, {2.0f, 0.5f}, {2.25f, 1}, {2.5f, 1}};
  for (const Case& c : cases) {
    float width = std::max(c.aspect * CameraAspect::MinSceneHeight, CameraAspect::SceneWidth);
    EXPECT_NEAR(Shop::WideScreenFactor(width), c.factor, 1e-5f) << c.aspect;
  }
  EXPECT_EQ(static_cast<int>(Shop::kWideLeftPadding * Shop::WideScreenFactor(21.6f)), 50);
}

}  // namespace
}  // namespace ambrel
