// Sits on each screen's camera: knows how much of the authored scene (19.2 × 14.4 units, of which the
// 16:9 band of 19.2 × 10.8 always shows) the screen's shape lets through, tells whoever listens when
// that shape changes, and can clip the camera's drawing to a rectangle of the scene.
#pragma once

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/event.h"

#include <glm/vec4.hpp>

namespace ambrel {

class CameraAspect : public Component {
 public:
  static constexpr float SceneWidth = 19.2f;
  static constexpr float SceneHeight = 14.4f;
  static constexpr float MinSceneHeight = 10.8f;
  static constexpr float WidestAspectRatio = 16.0f / 9.0f;

  bool enableScissorRect = false;
  // x and y from the scene's left and top edges.
  glm::vec4 scissorRect{0, 0, SceneWidth, SceneHeight};
  Event<> OnAspectChange;

  void Fields(FieldVisitor& f) override;

  float AspectRatio() const { return aspectRatio; }
  // The authored scene's height that shows: all of it on 4:3 and narrower screens.
  float VisibleSceneHeight() const { return Fit().VisibleSceneHeight(aspectRatio); }
  // The width in world units that shows: more than the scene on screens wider than 16:9.
  float RealSceneWidth() const { return Fit().RealSceneWidth(aspectRatio); }
  // The same for the screen as it is now, for code that has no camera at hand.
  static float RealSceneWidthNow();
  static float VisibleSceneHeightNow();
  // How much more than the 16:9 band shows above it, and as much below: a bar authored at the band's
  // edge moves out by this to keep to the screen's edge.
  static float BeyondBandNow();

  void SetCamera();

 protected:
  void Awake() override;
  void Start() override { SetCamera(); }
  void Update(float dt) override;

 private:
  static CameraFit Fit() { return CameraFit{SceneWidth, SceneHeight, WidestAspectRatio}; }
  static float ScreenAspect();
  float aspectRatio = 1;
  int lastWidth = 0, lastHeight = 0;
};

}  // namespace ambrel
