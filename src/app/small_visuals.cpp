/*
 * Places, sizes and animates scene objects through small components that share little beyond the
 * object they sit on. Those that move an object first record its authored or resting pose and
 * compute each new pose from that record, so repeated calls never add up. SnapToScreenEdge and
 * TallLayout work as a pair on one object: the snap writes the position and asks the layout for
 * its shift, while the layout writes the scale. The fader counts elapsed times in Update and
 * writes one combined alpha to its renderers. The quad and sprite helpers do their work once, in
 * Start.
 */
#include "app/small_visuals.h"

#include "app/asset_bundle_loader.h"
#include "app/button_standard.h"
#include "app/camera_aspect.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "state/helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ambrel {

AMBREL_COMPONENT(SnapToScreenEdge);
AMBREL_COMPONENT(TallLayout);
AMBREL_COMPONENT(SoftFloat);
AMBREL_COMPONENT(SoftFloatVertical);
AMBREL_COMPONENT(Fader);
AMBREL_COMPONENT(CreateQuad);
AMBREL_COMPONENT(WrappingAnim);
AMBREL_COMPONENT(AdjustImageToSprite);

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// One sine swing per cycle: with a cycle of 4.5, clock 1.125 gives 1, 2.25 gives 0 and 3.375 gives
// -1. The cycle must not be 0, since fmod would then yield NaN.
float Wave(float clock, float cycle) { return std::sin(kTwoPi * std::fmod(clock, cycle) / cycle); }

// The object's own scene first; a section loaded beside a screen shows through that screen's camera.
CameraAspect* FindAspect(Object& o) {
  if (Scene* own = o.GetScene())
    if (auto* found = own->FindComponent<CameraAspect>(true)) return found;
  return Engine::Current().scenes().FindComponent<CameraAspect>(true);
}

}  // namespace

// Snapping to an edge.

void SnapToScreenEdge::Fields(FieldVisitor& f) {
  f("cameraAspect", cameraAspect);
  f("snapToBottom", snapToBottom);
  f("snapToSide", snapToSide);
}

void SnapToScreenEdge::OnEnable() {
  // An authored aspect wins over the one found by search.
  if (!cameraAspect) cameraAspect = FindAspect(object());
  // The event tells of later changes, so the direct Adjust below is what places the object now.
  if (CameraAspect* aspect = cameraAspect.Get()) subscription = aspect->OnAspectChange.Subscribe([this] { Adjust(); });
  Adjust();
}

// The authored place is read at the first call, which a TallLayout on the object may make first.
void SnapToScreenEdge::Adjust() {
  if (!recorded) {
    recorded = true;
    recordedPosition = transform().LocalPosition();
  }
  CameraAspect* aspect = cameraAspect.Get();
  float visible = aspect ? aspect->VisibleSceneHeight() : CameraAspect::VisibleSceneHeightNow();
  // The hidden height is shared by both edges: with 2 units hidden, a bottom object rises by 1 and
  // a top one sinks by 1. A screen showing more than the authored height counts as hiding nothing.
  float margin = std::max(0.0f, CameraAspect::SceneHeight - visible);
  float width = aspect ? aspect->RealSceneWidth() : CameraAspect::RealSceneWidthNow();
  glm::vec3 p = recordedPosition;
  p.y += snapToBottom ? margin / 2 : -margin / 2;
  // With 4 units of extra width, side 1 moves the object 2 to the right and side -1 moves it 2 to
  // the left; side 0 keeps its x.
  p.x += snapToSide * std::max(0.0f, width - CameraAspect::SceneWidth) / 2;
  // Shift computes without placing anything, so TallLayout::Adjust can call this method without
  // the two calling each other in a loop.
  if (TallLayout* tall = object().Get<TallLayout>()) p += tall->Shift();
  transform().SetLocalPosition(p);
}

// Laying out for tall screens.

void TallLayout::Fields(FieldVisitor& f) {
  f("cameraAspect", cameraAspect);
  f("tallShift", tallShift);
  f("tallScale", tallScale);
}

void TallLayout::OnEnable() {
  if (!cameraAspect) cameraAspect = FindAspect(object());
  // The authored pose is read once, before the first Adjust writes over it. A later switching on
  // would otherwise take an already scaled size as the authored one.
  if (!recorded) {
    recorded = true;
    authoredPosition = transform().LocalPosition();
    authoredScale = transform().LocalScale();
  }
  Adjust();
}

namespace {

// 0 at 16:9 and wider, 1 at 4:3 and narrower.
float TallnessOf(float visibleHeight) {
  // A visible height halfway between the two limits gives 0.5.
  return std::clamp(
      (visibleHeight - CameraAspect::MinSceneHeight) / (CameraAspect::SceneHeight - CameraAspect::MinSceneHeight), 0.0f,
      1.0f);
}

}  // namespace

float TallLayout::Tallness() const {
  CameraAspect* aspect = cameraAspect.Get();
  return TallnessOf(aspect ? aspect->VisibleSceneHeight() : CameraAspect::VisibleSceneHeightNow());
}

float TallLayout::ScaleNow(float tallScale) {
  // A tallScale of 1.4 gives 1.2 at tallness 0.5 and the full 1.4 at tallness 1.
  return 1 + (tallScale - 1) * TallnessOf(CameraAspect::VisibleSceneHeightNow());
}

glm::vec3 TallLayout::Shift() const { return glm::vec3(tallShift * Tallness(), 0); }
float TallLayout::Scale() const { return 1 + (tallScale - 1) * Tallness(); }

// An object that keeps to an edge is placed by its SnapToScreenEdge, which adds the shift; a button
// presses from and springs back to the size set here.
void TallLayout::Update(float) {
  // An exact comparison is enough here: an unchanged screen yields the same float again, so
  // nothing is written until its shape changes.
  if (Tallness() != applied) Adjust();
}

void TallLayout::Adjust() {
  applied = Tallness();
  // With a snap on the object the position is left to it entirely, because a write from here would
  // drop the edge offset.
  if (auto* snap = object().Get<SnapToScreenEdge>())
    snap->Adjust();
  else if (tallShift != glm::vec2(0))
    transform().SetLocalPosition(authoredPosition + Shift());
  glm::vec3 scale = authoredScale * glm::vec3(Scale(), Scale(), 1);
  transform().SetLocalScale(scale);
  if (auto* button = object().Get<ButtonStandard>()) button->restScale = scale;
}

// Floating.

void SoftFloat::Fields(FieldVisitor& f) {
  f("cycleTime", cycleTime);
  f("rotationRange", rotationRange);
  f("scaleRange", scaleRange);
  f("elevateRange", elevateRange);
}

// The clock restarts at 0, where the wave is 0, so the sway begins from the resting pose without a
// jump.
void SoftFloat::OnEnable() {
  position = transform().LocalPosition();
  rotation = transform().LocalEulerAngles();
  scale = transform().LocalScale();
  clock = 0;
}

// Puts the resting pose back, so that the next OnEnable records it and not a pose caught in
// mid-sway.
void SoftFloat::OnDisable() { transform().SetLocalPose(position, rotation, scale); }

void SoftFloat::Update(float dt) {
  clock += dt;
  float s = Wave(clock, cycleTime);
  // The size change is added, not multiplied: at the peak a scaleRange of 0.05 turns scale 1 into
  // 1.05 and scale 2 into 2.05.
  transform().SetLocalPose(position + glm::vec3(0, s * elevateRange, 0), rotation + glm::vec3(0, 0, s * rotationRange),
                           scale + glm::vec3(s * scaleRange));
}

void SoftFloatVertical::Fields(FieldVisitor& f) {
  f("cycleTime", cycleTime);
  f("elevateRange", elevateRange);
}

void SoftFloatVertical::Record() {
  position = transform().LocalPosition();
  swaying = false;
}

void SoftFloatVertical::OnEnable() { Record(); }

// A creator may still place the object between its switching on and its first frame.
void SoftFloatVertical::Start() {
  // Once Update has moved the object its current place is no longer the centre, so it must not be
  // recorded again.
  if (!swaying) Record();
}

void SoftFloatVertical::OnDisable() {
  // An object that has not swayed yet is left where it is, since its creator may have moved it
  // after the recording.
  if (swaying) transform().SetLocalPosition(position);
  swaying = false;
}

void SoftFloatVertical::Update(float dt) {
  clock += dt;
  swaying = true;
  transform().SetLocalPosition(position + glm::vec3(0, Wave(clock, cycleTime) * elevateRange, 0));
}

// Fading.

void Fader::Fields(FieldVisitor& f) {
  f("includeChildren", includeChildren);
  f("fadeInOnEnable", fadeInOnEnable);
  f("fadeInOutTime", fadeInOutTime);
  f("minAlpha", minAlpha);
  f("maxAlpha", maxAlpha);
  f("frequency", frequency);
  f("phaseShift", phaseShift);
  f("dampingTime", dampingTime);
  f("randomness", randomness);
}

// The renderers are gathered once, so one added later does not fade. Without children the
// components are walked one by one, so that several renderers on the object are all found.
void Fader::Awake() {
  std::vector<Renderable*> found =
      includeChildren ? object().GetAllInChildren<Renderable>() : std::vector<Renderable*>{};
  if (!includeChildren)
    for (int i = 0; i < object().ComponentCount(); ++i)
      if (auto* r = dynamic_cast<Renderable*>(&object().ComponentAt(i))) found.push_back(r);
  for (Renderable* r : found) targets.emplace_back(r);
}

void Fader::OnEnable() {
  flickerClock = noise = 0;
  if (fadeInOnEnable || fadeInRequested) {
    fadeInRequested = false;
    FadeIn(0);
  }
}

void Fader::FadeIn(float time) {
  // On an inactive object the request is left as a flag for OnEnable to pick up. It is set before
  // the switching on, and it waits there if an inactive parent still holds the object off.
  if (!object().ActiveInHierarchy()) {
    fadeInRequested = true;
    object().SetActive(true);
    return;
  }
  bool wasFadingOut = fadeOutElapsed >= 0;
  // Cancels a running fade out, which would otherwise end by switching the object off.
  fadeOutElapsed = -1;
  fadeInTotal = time > 0 ? time : fadeInOutTime;
  fadeInElapsed = 0;
  if (!wasFadingOut)
    for (auto& t : targets)
      if (Renderable* r = t.Get()) r->SetAlpha(0);
}

void Fader::FadeOut(float time) {
  if (!object().ActiveInHierarchy()) return;
  fadeOutTotal = time > 0 ? time : fadeInOutTime;
  fadeOutElapsed = 0;
}

// Counts as inactive from the moment a fade out begins, though the object is still on until it
// ends.
bool Fader::IsActive() const { return object().ActiveInHierarchy() && fadeOutElapsed < 0; }

float Fader::Flicker() {
  float f = frequency + noise;
  float u = flickerClock + phaseShift * flickerClock * f;
  // A value of 2 is one full cosine period. With frequency 1 and no phase shift or noise, the
  // alpha goes from minAlpha through maxAlpha at 1 second and back at 2.
  if (f * u >= 2) {
    flickerClock = 0;
    // Draws the next cycle's change of frequency: a draw of 750 with randomness 0.2 gives 0.75 *
    // 0.4 - 0.2 = 0.1.
    noise = static_cast<float>(Helpers::RandomRange(0, 1000)) / 1000.0f * 2 * randomness - randomness;
  }
  float value = minAlpha + (0.5f - 0.5f * std::cos(kPi * f * u + kPi * phaseShift)) * (maxAlpha - minAlpha);
  // At half of dampingTime the alpha is multiplied by 0.75, at the whole of it by 0. Beyond that
  // the product turns negative and the clamp holds it at 0.
  if (dampingTime != 0) value *= 1 - (flickerClock / dampingTime) * (flickerClock / dampingTime);
  return std::clamp(value, 0.0f, 1.0f);
}

void Fader::Update(float dt) {
  // Equal alphas turn the flicker off, and the base alpha is then 1, not their shared value.
  bool flickering = minAlpha != maxAlpha;
  float a = 1;
  if (flickering) {
    a = Flicker();
    flickerClock += dt;
  }
  // Read before the counters below go back to -1, so that the frame which ends a fade still writes
  // its final alpha.
  bool fading = fadeInElapsed >= 0 || fadeOutElapsed >= 0;
  if (fadeInElapsed >= 0) {
    fadeInElapsed = std::min(fadeInElapsed + dt, fadeInTotal);
    a *= fadeInElapsed / fadeInTotal;
    if (fadeInElapsed >= fadeInTotal) fadeInElapsed = -1;
  }
  bool ended = false;
  if (fadeOutElapsed >= 0) {
    fadeOutElapsed = std::min(fadeOutElapsed + dt, fadeOutTotal);
    // The factors multiply: a fade in at 0.5 with a fade out a quarter through gives 0.5 * 0.75 =
    // 0.375.
    a *= 1 - fadeOutElapsed / fadeOutTotal;
    ended = fadeOutElapsed >= fadeOutTotal;
  }
  if (flickering || fading)
    for (auto& t : targets)
      if (Renderable* r = t.Get()) r->SetAlpha(a);
  // Switching off comes last, after the final alpha is written and the counter is cleared, so that
  // the object does not resume an ended fade when it is next switched on.
  if (ended) {
    fadeOutElapsed = -1;
    object().SetActive(false);
  }
}

// Quads.

void CreateQuad::Fields(FieldVisitor& f) {
  f("width", width);
  f("height", height);
}

void CreateQuad::Start() {
  auto* quad = object().Get<TexturedQuad>();
  if (!quad) return;
  // The corners run round the outline from the lower left. A width of 2 gives a lower edge of 1.8
  // and an upper edge of 2.2.
  quad->corners = {glm::vec2(-0.45f * width, -0.5f * height), glm::vec2(0.45f * width, -0.5f * height),
                   glm::vec2(0.55f * width, 0.5f * height), glm::vec2(-0.55f * width, 0.5f * height)};
}

void WrappingAnim::Start() {
  auto* quad = object().Get<TexturedQuad>();
  if (!quad) return;
  Ref<TexturedQuad> ref = *quad;
  // On a repeating texture offsets 0 and -1 look alike, so the restart of the loop does not show.
  // The tween holds a Ref and does nothing once the quad is gone.
  Engine::Current()
      .tweens()
      .Value(object(), 0, -1, 5,
             [ref](float v) {
               if (TexturedQuad* q = ref.Get()) q->uvOffset = {0, v};
             })
      .Loops(-1);
}

// A sprite of the atlases starts at its own picture's origin, so its rectangle's right and top edges
// are its width and height.
void AdjustImageToSprite::Start() {
  auto* image = object().Get<SpriteRenderer>();
  AssetBundleLoader* sprites = AssetBundleLoader::Instance();
  // Without a loader or a sprite name, or when the sprite is not found, the authored size stays.
  if (!image || !sprites || image->picture.sprite.empty()) return;
  if (SpriteHandle sprite = sprites->FindSprite(image->picture.atlas, image->picture.sprite))
    image->size = sprite->WorldSize();
}

}  // namespace ambrel
