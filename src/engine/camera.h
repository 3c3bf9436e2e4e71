// The orthographic camera: 100 pixels a unit at the reference size, fitted to the window so that a
// fixed width of the scene shows up to the widest aspect and more shows beyond it (wider screens show
// more width, taller ones more height). Converts between screen pixels and world units for input.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace ambrel {

// How the screens fit: this width of the scene stays visible on screens up to `widestAspect`.
struct CameraFit {
  float sceneWidth = 19.2f;
  float sceneHeight = 14.4f;
  float widestAspect = 16.0f / 9.0f;

  // Half the visible height, for a screen of this width / height.
  float OrthographicSize(float aspect) const;
  // The authored scene's height that shows: all of it below 4:3.
  float VisibleSceneHeight(float aspect) const;
  // The width in world units that the camera shows.
  float RealSceneWidth(float aspect) const;
  // A rectangle of the scene (x, y from its left and top edges, width, height, in units) as a fraction
  // of the screen (x, y from the bottom left, width, height), clipped to the screen.
  glm::vec4 ScreenRectOf(glm::vec4 sceneRect, float aspect) const;
};

class Camera {
 public:
  glm::vec2 position{0, 0};
  float orthographicSize = 5.4f;
  // Drawing is clipped to this part of the screen (fractions from the bottom left); what shows keeps
  // the place and size it has with the whole screen.
  glm::vec4 clipRect{0, 0, 1, 1};

  void SetScreen(glm::ivec2 pixels) { screen = pixels; }
  glm::ivec2 Screen() const { return screen; }
  float Aspect() const { return screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f; }
  void Fit(const CameraFit& fit, glm::ivec2 pixels);

  glm::mat4 ViewProjection() const;
  // Screen pixels have their origin at the top left, as the window reports the pointer.
  glm::vec2 ScreenToWorld(glm::vec2 pixel) const;
  glm::vec2 WorldToScreen(glm::vec2 world) const;
  // The clip rectangle in pixels from the bottom left: x, y, width, height.
  glm::ivec4 ClipPixels() const;
  // World units a screen pixel spans.
  float UnitsPerPixel() const { return screen.y > 0 ? orthographicSize * 2 / static_cast<float>(screen.y) : 0.01f; }

 private:
  glm::ivec2 screen{1920, 1080};
};

}  // namespace ambrel
