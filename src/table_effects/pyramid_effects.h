// Small self-running looks that scene objects carry: a glint that sweeps across a pyramid of level
// thumbnails again and again, a one-time staggered pop of the thumbnails as they appear, and an object
// that keeps to the camera's height. No code starts them; they start with their objects.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class CameraView;
class Object;

class PyramidGlassEffect : public Component {
 public:
  static constexpr float kFirstDelay = 1.25f, kRest = 5;
  // Fixed: the glint runs from -maxX to maxX in `speed` seconds.
  const float maxX = 8, speed = 2;

  void MoveToStart();

 protected:
  void Awake() override { MoveToStart(); }
  void Start() override;

 private:
  Routine MoveGlow();
};

class MovePyramidThumbnailsEffect : public Component {
 public:
  static constexpr float kFirstPop = 0.65f, kStep = 0.1f, kPopScale = 1.1f, kPopSeconds = 0.25f;

  std::vector<Ref<Object>> levelThumbnails;
  void Fields(FieldVisitor& f) override;

 protected:
  void Start() override;
};

class FollowCamera : public Component {
 protected:
  void Awake() override;
  void LateUpdate(float dt) override;

 private:
  Ref<CameraView> camera;
};

}  // namespace ambrel
