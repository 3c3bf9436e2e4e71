/*
 * Starts the tweens that move, turn, scale, throw and fade objects, on the tween pool of the
 * current engine. The basic helpers put the object at its first value at once and hand the pool
 * only the end, so a call takes visible effect before the first frame of the tween. Fades act on
 * the renderables an object itself carries; whole trees are covered by walking the children and
 * starting a separate fade for each object. TreeFade also remembers the alpha each renderable
 * rests at, so a tree faded to nothing can come back as it was.
 */
#include "app/tween_ex.h"

#include "app/button_standard.h"
#include "app/camera_aspect.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ambrel {

namespace {

Tweens& Pool() { return Engine::Current().tweens(); }

// A button's highlight keeps its own fade: showing or hiding a whole tree leaves it unseen at rest.
std::vector<Ref<Renderable>> OwnFadables(Object& o) {
  // Children are left to the tree walk. The list is empty for a highlight and for an object
  // without renderables, so callers must cope with nothing to fade.
  std::vector<Ref<Renderable>> found;
  if (ButtonStandard::IsHover(o)) return found;
  for (int i = 0; i < o.ComponentCount(); ++i)
    if (auto* r = dynamic_cast<Renderable*>(&o.ComponentAt(i))) found.emplace_back(r);
  return found;
}

}  // namespace

Tween TweenEx::Scale(Object& o, glm::vec3 from, glm::vec3 to, float time) {
  o.transform().SetLocalScale(from);
  return Pool().Scale(o, to, time);
}

Tween TweenEx::Move(Object& o, glm::vec3 from, glm::vec3 to, float time) {
  o.transform().SetWorldPosition(from);
  return Pool().Move(o, to, time);
}

Tween TweenEx::MoveLocal(Object& o, glm::vec3 from, glm::vec3 to, float time) {
  o.transform().SetLocalPosition(from);
  return Pool().MoveLocal(o, to, time);
}

// One coordinate from `from` to `to`, the others kept as they are.
static Tween MoveAxis(Object& o, bool world, int axis, float from, float to, float time) {
  // Both ends share the other coordinates as read here, before the start value is written.
  glm::vec3 a = world ? o.transform().WorldPosition() : o.transform().LocalPosition();
  glm::vec3 b = a;
  a[axis] = from;
  b[axis] = to;
  return world ? TweenEx::Move(o, a, b, time) : TweenEx::MoveLocal(o, a, b, time);
}

Tween TweenEx::MoveX(Object& o, float from, float to, float time) { return MoveAxis(o, true, 0, from, to, time); }
Tween TweenEx::MoveY(Object& o, float from, float to, float time) { return MoveAxis(o, true, 1, from, to, time); }
Tween TweenEx::MoveLocalX(Object& o, float from, float to, float time) { return MoveAxis(o, false, 0, from, to, time); }
Tween TweenEx::MoveLocalY(Object& o, float from, float to, float time) { return MoveAxis(o, false, 1, from, to, time); }

Tween TweenEx::MoveDX(Object& o, float deltaFrom, float deltaTo, float time) {
  // Both deltas count from the place at the call, so it is read before MoveX shifts the object: at
  // x = 3, deltas -1 and 2 run from 2 to 5.
  float x0 = o.transform().WorldPosition().x;
  return MoveX(o, x0 + deltaFrom, x0 + deltaTo, time);
}

Tween TweenEx::MoveDY(Object& o, float deltaFrom, float deltaTo, float time) {
  float y0 = o.transform().WorldPosition().y;
  return MoveY(o, y0 + deltaFrom, y0 + deltaTo, time);
}

Tween TweenEx::Angle(Object& o, float from, float to, float time) {
  o.transform().SetLocalEulerAngles({0, 0, from});
  // The turn is the plain difference, not wrapped: from 30 to 390 is a full circle, not a
  // standstill.
  return Pool().TurnBy(o, {0, 0, to - from}, time);
}

Tween TweenEx::Throw(Object& o, std::function<glm::vec3()> target, float time, float gravity,
                     std::function<void(glm::vec3)> following) {
  glm::vec3 start = o.transform().WorldPosition();
  float angle = std::fmod(o.transform().LocalEulerAngles().z, 360.0f);
  if (angle < 0) angle += 360;
  // The spin goes the long way round to upright: 90 becomes -270, 270 stays 270, and an object
  // already at 0 makes a full turn.
  float turn = angle < 180 ? angle - 360 : angle;
  // The upward speed that meets the target's height after `time`, which must be above zero. With
  // equal heights, gravity -10 and time 1 it is 5: height 1.25 at half time, 0 at the end. It is
  // fixed at launch, while x and z follow the target as it is read each step.
  float rise = (target().y - start.y - gravity * time * time / 2) / time;
  Ref<Object> thrown = o;
  return Pool()
      .Value(o, 0, time, time,
             [thrown, start, target, following, time, gravity, rise, turn](float u) {
               Object* t = thrown.Get();
               if (!t) return;
               glm::vec3 to = target();
               if (following) following(to);
               float k = u / time;
               t->transform().SetWorldPosition(
                   {start.x + (to.x - start.x) * k, start.y + rise * u + gravity * u * u / 2, to.z});
               t->transform().SetLocalEulerAngles({0, 0, turn * (1 - k)});
             })
      .OnComplete([thrown, target] {
        // Where the arc ends up to rounding: the target itself.
        if (Object* t = thrown.Get()) {
          t->transform().SetWorldPosition(target());
          t->transform().SetLocalEulerAngles(glm::vec3(0));
        }
      });
}

Tween TweenEx::Alpha(Object& o, float from, float to, float time) {
  std::vector<Ref<Renderable>> targets = OwnFadables(o);
  // The weak point is lifetime: renderables may go while the fade runs, so each is looked up again
  // on every step.
  auto apply = [targets](float alpha) {
    for (const Ref<Renderable>& r : targets)
      if (Renderable* live = r.Get()) live->SetAlpha(alpha);
  };
  apply(from);
  return Pool().Value(o, from, to, time, apply);
}

void TweenEx::AlphaTree(Object& o, float from, float to, float time) {
  // The same absolute alphas go to the whole tree, so differences between its pieces are lost;
  // TreeFade keeps them.
  ProcessTree(o, [&](Object& each) { Alpha(each, from, to, time); });
}

void TweenEx::ProcessTree(Object& o, const std::function<void(Object&)>& action) {
  action(o);
  for (int i = 0; i < o.ChildCount(); ++i) ProcessTree(o.Child(i), action);
}

float TreeFade::Resting(Renderable& r) {
  // Entries of destroyed renderables go first, so the list does not grow with dead ones.
  std::erase_if(resting, [](const auto& entry) { return !entry.first; });
  auto known =
      std::find_if(resting.begin(), resting.end(), [&r](const auto& entry) { return entry.first.Get() == &r; });
  // A fade-out leaves every alpha at 0: anything above it was set by the owner while the tree was away.
  if (known == resting.end()) return resting.emplace_back(Ref<Renderable>(&r), r.GetAlpha()).second;
  if (r.GetAlpha() > 0) known->second = r.GetAlpha();
  return known->second;
}

namespace {

// Tweens each of the object's own pictures and texts between `from` and `to` times its full alpha.
void FadeShares(Object& o, float from, float to, float time, const std::function<float(Renderable&)>& full) {
  std::vector<std::pair<Ref<Renderable>, float>> targets;
  // Full alphas must be read before apply(from) below, which on a fade-in sets them to 0. A
  // renderable resting at 0.6 passes 0.3 at half share.
  for (const Ref<Renderable>& r : OwnFadables(o)) targets.emplace_back(r, full(*r.Get()));
  if (targets.empty()) return;
  auto apply = [targets](float share) {
    for (const auto& [r, alpha] : targets)
      if (Renderable* live = r.Get()) live->SetAlpha(alpha * share);
  };
  apply(from);
  Pool().Value(o, from, to, time, apply);
}

}  // namespace

void TreeFade::In(Object& root, float time) {
  // Resting is called only while the fades are being set up; the running tweens hold their own
  // copies of the alphas and not this TreeFade.
  TweenEx::ProcessTree(root,
                       [&](Object& o) { FadeShares(o, 0, 1, time, [this](Renderable& r) { return Resting(r); }); });
}

void TreeFade::Out(Object& root, float time) {
  TweenEx::ProcessTree(root, [&](Object& o) { FadeShares(o, 1, 0, time, [](Renderable& r) { return r.GetAlpha(); }); });
}

}  // namespace ambrel

namespace ambrel {

glm::vec3 TweenEx::CurveBend(glm::vec3 start, float sceneWidth, float sceneHeight) {
  constexpr float kNearSide = 2.0f, kShare = 0.3f;
  float room = sceneWidth / 2 - std::abs(start.x);
  // The side depends on the room left, not on the sign of x. In a scene 10 wide, x = 4 leaves 1
  // and bends to 4.3; x = 1 leaves 4 and bends to -0.2.
  float aside = room < kNearSide ? room * kShare : -(room * kShare);
  float up = (sceneHeight / 2 - std::abs(start.y)) * kShare;
  return {start.x + aside, start.y + up, 0};
}

Tween TweenEx::MoveOnCurve(Object& o, glm::vec3 target, float time) {
  return MoveOnCurve(o, target, time, CameraAspect::RealSceneWidthNow(), CameraAspect::VisibleSceneHeightNow());
}

Tween TweenEx::MoveOnCurve(Object& o, glm::vec3 target, float time, float sceneWidth, float sceneHeight) {
  glm::vec3 start = o.transform().WorldPosition();
  // The bend depends on the start and the scene size alone, so objects leaving one place set off
  // the same way whatever their target.
  const glm::vec3 points[] = {start, CurveBend(start, sceneWidth, sceneHeight), target, target};
  return Engine::Current().tweens().Path(o, points, time).Ease(Ease::OutQuad);
}

}  // namespace ambrel
