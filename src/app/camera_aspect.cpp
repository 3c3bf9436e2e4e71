/*
 * Watches the screen size and passes a change on to the camera's view and to listeners. Update
 * compares the size with the last one seen and calls SetCamera, which records the new shape before
 * raising the event, so listeners already read the new values. The static queries ask the engine
 * for the size each time and need no camera.
 */
#include "app/camera_aspect.h"

#include <algorithm>

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderer.h"

namespace ambrel {

AMBREL_COMPONENT(CameraAspect);

void CameraAspect::Fields(FieldVisitor& f) {
  f("enableScissorRect", enableScissorRect);
  f("scissorRect", scissorRect);
}

float CameraAspect::ScreenAspect() {
  glm::ivec2 s = Engine::Current().ScreenSize();
  // A screen of no height counts as square, which avoids a division by zero.
  return s.y > 0 ? static_cast<float>(s.x) / static_cast<float>(s.y) : 1.0f;
}

float CameraAspect::RealSceneWidthNow() { return Fit().RealSceneWidth(ScreenAspect()); }
float CameraAspect::VisibleSceneHeightNow() { return Fit().VisibleSceneHeight(ScreenAspect()); }
// When 14.4 units show, this is (14.4 - 10.8) / 2 = 1.8; when just the band shows it is 0, and the
// clamp keeps it from going below.
float CameraAspect::BeyondBandNow() { return std::max(0.0f, (VisibleSceneHeightNow() - MinSceneHeight) / 2); }

// Gives AspectRatio a real value before Start runs; the event is left to SetCamera.
void CameraAspect::Awake() { aspectRatio = ScreenAspect(); }

// The drawing fits the camera itself; here the shape is recorded, the clip handed to the camera's view,
// and the listeners told.
void CameraAspect::SetCamera() {
  glm::ivec2 s = Engine::Current().ScreenSize();
  aspectRatio = ScreenAspect();
  lastWidth = s.x;
  lastHeight = s.y;
  // The clip settings are copied here, so changing them later shows only after another SetCamera.
  if (auto* view = object().Get<CameraView>()) {
    view->clip = enableScissorRect;
    view->clipRect = scissorRect;
  }
  OnAspectChange.Raise();
}

void CameraAspect::Update(float) {
  glm::ivec2 s = Engine::Current().ScreenSize();
  // Compares pixels, not the ratio, so a resize that keeps the shape is announced as well.
  if (s.x != lastWidth || s.y != lastHeight) SetCamera();
}

}  // namespace ambrel
