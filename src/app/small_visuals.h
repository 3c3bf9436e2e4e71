// Small effects placed on scene objects: an object kept at the visible top or bottom edge, one laid out
// apart for screens as tall as 4:3, idle
// floating, a fader that can flicker, a trapezoid quad, a texture that scrolls, and a picture that takes
// its sprite's own size.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace ambrel {

class CameraAspect;
class Renderable;
class TallLayout;

// Authored at the scene's top or bottom edge, it stays at the edge of what the screen shows, moved on
// from there by a TallLayout on the same object. With a side (-1 left, 1 right) it also keeps to that
// side's edge on screens wider than 16:9, which show more than the authored width.
class SnapToScreenEdge : public Component {
 public:
  Ref<CameraAspect> cameraAspect;
  bool snapToBottom = true;
  float snapToSide = 0;
  void Fields(FieldVisitor& f) override;
  void Adjust();

 protected:
  void OnEnable() override;
  void OnDisable() override { subscription.Reset(); }

 private:
  bool recorded = false;
  glm::vec3 recordedPosition{0};
  Subscription subscription;
};

// The place and size an object takes on a screen as tall as 4:3, where the camera shows a quarter more
// of the scene in the same pixels: there it stands `tallShift` (in its parent's units) away from its authored
// place at `tallScale` times its authored size, and between 16:9 and 4:3 part-way. Wider screens keep the authored
// layout. With no shift it leaves the place to whoever sets it.
class TallLayout : public Component {
 public:
  Ref<CameraAspect> cameraAspect;
  glm::vec2 tallShift{0};
  float tallScale = 1;
  void Fields(FieldVisitor& f) override;
  void Adjust();
  // How far it stands from its authored place now, and how much bigger it is.
  glm::vec3 Shift() const;
  float Scale() const;
  // The size that something drawn by code takes on the screen as it is now, growing to `tallScale` at 4:3.
  static float ScaleNow(float tallScale);

 protected:
  void OnEnable() override;
  // Follows the screen's shape itself: a scene without a camera of its own has no CameraAspect to
  // tell it.
  void Update(float dt) override;

 private:
  float Tallness() const;
  bool recorded = false;
  float applied = -1;
  glm::vec3 authoredPosition{0}, authoredScale{1};
};

// A slow sway of turn, size and height around where the object was put.
class SoftFloat : public Component {
 public:
  float cycleTime = 4.5f;
  float rotationRange = 2;
  float scaleRange = 0.05f;
  float elevateRange = 0;
  void Fields(FieldVisitor& f) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

 private:
  glm::vec3 position{0}, rotation{0}, scale{1};
  float clock = 0;
};

// A bob up and down around where the object was when it was switched on: switch it off, move the
// object and switch it on again, and it bobs around the new place.
class SoftFloatVertical : public Component {
 public:
  float cycleTime = 4.5f;
  float elevateRange = 0.05f;
  void Fields(FieldVisitor& f) override;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Update(float dt) override;

 private:
  void Record();

  glm::vec3 position{0};
  float clock = 0;
  bool swaying = false;  // the object has been moved off `position`
};

// Fades its object (or all below it) in and out, and can flicker between two alphas meanwhile.
class Fader : public Component {
 public:
  bool includeChildren = false;
  bool fadeInOnEnable = false;
  float fadeInOutTime = 0.3f;
  float minAlpha = 0, maxAlpha = 1;
  float frequency = 1, phaseShift = 0, dampingTime = 0, randomness = 0;
  void Fields(FieldVisitor& f) override;

  void FadeIn(float time = 0);
  void FadeOut(float time = 0);
  bool IsActive() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update(float dt) override;

 private:
  float Flicker();
  std::vector<Ref<Renderable>> targets;
  bool fadeInRequested = false;
  float fadeInTotal = 0, fadeInElapsed = -1;
  float fadeOutTotal = 0, fadeOutElapsed = -1;
  float flickerClock = 0, noise = 0;
};

// Makes its TexturedQuad a trapezoid, a tenth narrower at the bottom and wider at the top.
class CreateQuad : public Component {
 public:
  float width = 1, height = 1;
  void Fields(FieldVisitor& f) override;

 protected:
  void Start() override;
};

// Scrolls its TexturedQuad's texture down by one repeat every five seconds, for ever.
class WrappingAnim : public Component {
 protected:
  void Start() override;
};

// When it starts, its SpriteRenderer takes the size its sprite has in pixels, one pixel a canvas unit,
// whatever size it was authored at. The pivot needs nothing: a renderer always draws around its
// sprite's own pivot.
class AdjustImageToSprite : public Component {
 protected:
  void Start() override;
};

}  // namespace ambrel
