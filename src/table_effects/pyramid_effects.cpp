/*
 * Drives three looks from the life cycle of their own objects. The glint is set at its left end in
 * Awake; a routine begun in Start then sweeps it right, rests and sets it back, over and over. The
 * thumbnail pop queues one delayed call per list entry. The camera follower looks for a view once,
 * in Awake, and copies only its height.
 */
#include "table_effects/pyramid_effects.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"

namespace ambrel {

AMBREL_COMPONENT(PyramidGlassEffect);
AMBREL_COMPONENT(MovePyramidThumbnailsEffect);
AMBREL_COMPONENT(FollowCamera);

namespace {
Tweens& Pool() { return Engine::Current().tweens(); }
}  // namespace

void PyramidGlassEffect::MoveToStart() {
  glm::vec3 p = object().transform().LocalPosition();
  object().transform().SetLocalPosition({-maxX, p.y, p.z});
}

void PyramidGlassEffect::Start() { StartRoutine(MoveGlow()); }

Routine PyramidGlassEffect::MoveGlow() {
  co_await Seconds(kFirstDelay);
  while (true) {
    Tween sweep = Pool().MoveLocalAxis(object(), Axis::X, maxX, speed).Ease(Ease::InSine);
    co_await Until([sweep] { return !sweep.Running(); });
    co_await Seconds(kRest);
    // Reset only after the rest, so the glint waits five seconds at x 8 and then jumps to -8.
    MoveToStart();
  }
}

void MovePyramidThumbnailsEffect::Fields(FieldVisitor& f) { f("levelThumbnails", levelThumbnails); }

void MovePyramidThumbnailsEffect::Start() {
  for (std::size_t i = 0; i < levelThumbnails.size(); ++i) {
    Ref<Object> thumbnail = levelThumbnails[i];
    // Delays count from Start: the third thumbnail pops after 0.65 + 2 * 0.1 = 0.85 seconds.
    Pool().Call(object(), kFirstPop + static_cast<float>(i) * kStep, [thumbnail] {
      if (!thumbnail) return;
      Pool().Scale(*thumbnail, glm::vec3(kPopScale), kPopSeconds).Ease(Ease::OutSine).Loops(2, LoopType::Yoyo);
    });
  }
}

void FollowCamera::Awake() {
  if (CameraView* found = Engine::Current().scenes().FindComponent<CameraView>()) {
    camera = *found;
    return;
  }
  Log::Warning("No camera to follow!!!");
}

void FollowCamera::LateUpdate(float) {
  CameraView* view = camera.Get();
  if (!view) return;
  float y = view->object().transform().WorldPosition().y;
  glm::vec3 p = object().transform().WorldPosition();
  if (p.y != y) object().transform().SetWorldPosition({p.x, y, p.z});
}

}  // namespace ambrel
