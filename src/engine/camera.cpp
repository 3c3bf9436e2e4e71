/*
 * Computes how much of the scene a screen shows and converts between scene units, screen fractions
 * and pixels. CameraFit holds the pure arithmetic on the aspect; Camera::Fit stores the screen
 * size first, because Aspect() is derived from it, and then takes the fitted half height. The
 * projection and both pixel conversions build on that half height.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace ambrel {

// With the defaults, 16:9 gives 19.2 / 1.778 / 2 = 5.4 and 4:3 gives 7.2; an aspect of 2 is capped
// and stays at 5.4.
float CameraFit::OrthographicSize(float aspect) const { return sceneWidth / std::min(aspect, widestAspect) * 0.5f; }

float CameraFit::VisibleSceneHeight(float aspect) const {
  float narrowest = sceneWidth / sceneHeight;
  if (aspect < narrowest) return sceneHeight;
  return sceneWidth / std::min(aspect, widestAspect);
}

float CameraFit::RealSceneWidth(float aspect) const {
  // With the defaults an aspect of 2 shows 2 * 10.8 = 21.6 units; at 16:9 and below it is 19.2.
  return std::max(aspect * (sceneWidth / widestAspect), sceneWidth);
}

glm::vec4 CameraFit::ScreenRectOf(glm::vec4 r, float aspect) const {
  float w = RealSceneWidth(aspect);
  float h = std::max(sceneWidth / aspect, sceneHeight);
  glm::vec4 v;
  v.x = (r.x + (w - sceneWidth) / 2) / w;
  v.z = r.z / w;
  v.w = r.w / h;
  // Flips from a top edge measured downwards to a bottom edge measured upwards. At 4:3, the
  // rectangle (0, 0, 9.6, 7.2) becomes (0, 0.5, 0.5, 0.5), the top left quarter.
  v.y = 1 - (r.w / h + (r.y + (h - sceneHeight) / 2) / h);
  // The part beyond the left edge comes off the width, so the right edge stays where it was.
  if (v.x < 0) {
    v.z += v.x;
    v.x = 0;
  }
  if (v.y < 0) {
    v.w += v.y;
    v.y = 0;
  }
  v.z = std::min(1 - v.x, v.z);
  v.w = std::min(1 - v.y, v.w);
  return v;
}

void Camera::Fit(const CameraFit& fit, glm::ivec2 pixels) {
  SetScreen(pixels);
  orthographicSize = fit.OrthographicSize(Aspect());
}

glm::mat4 Camera::ViewProjection() const {
  float halfH = orthographicSize;
  float halfW = orthographicSize * Aspect();
  return glm::ortho(position.x - halfW, position.x + halfW, position.y - halfH, position.y + halfH, -1000.0f, 1000.0f);
}

glm::vec2 Camera::ScreenToWorld(glm::vec2 pixel) const {
  float upp = UnitsPerPixel();
  // Pixel y grows downwards and world y upwards, hence the minus. WorldToScreen is the inverse, so
  // the two must change together.
  return {position.x + (pixel.x - screen.x * 0.5f) * upp, position.y - (pixel.y - screen.y * 0.5f) * upp};
}

glm::vec2 Camera::WorldToScreen(glm::vec2 world) const {
  float upp = UnitsPerPixel();
  return {(world.x - position.x) / upp + screen.x * 0.5f, screen.y * 0.5f - (world.y - position.y) / upp};
}

glm::ivec4 Camera::ClipPixels() const {
  auto px = [](float f, int size) { return static_cast<int>(std::lround(f * static_cast<float>(size))); };
  int x0 = px(clipRect.x, screen.x), y0 = px(clipRect.y, screen.y);
  // Edges are rounded rather than sizes, so neighbouring rectangles meet exactly. On 101 pixels,
  // two halves become 51 and 50; rounding each width would give 51 twice.
  int x1 = px(clipRect.x + clipRect.z, screen.x), y1 = px(clipRect.y + clipRect.w, screen.y);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace ambrel
