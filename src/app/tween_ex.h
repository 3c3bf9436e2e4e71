// Shortcuts over the tweens that first put the object into a stated start and then tween it to the end,
// so that an animation never starts from whatever state the object happened to be left in. Each returns
// the tween, on which the caller sets easing, delay and completion.
#pragma once

#include "engine/ref.h"
#include "engine/tween.h"

#include <glm/vec3.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace ambrel {

class Object;
class Renderable;

class TweenEx {
 public:
  static Tween Scale(Object& o, glm::vec3 from, glm::vec3 to, float time);
  static Tween Move(Object& o, glm::vec3 from, glm::vec3 to, float time);
  static Tween MoveLocal(Object& o, glm::vec3 from, glm::vec3 to, float time);
  static Tween MoveX(Object& o, float from, float to, float time);
  static Tween MoveY(Object& o, float from, float to, float time);
  static Tween MoveLocalX(Object& o, float from, float to, float time);
  static Tween MoveLocalY(Object& o, float from, float to, float time);
  // From and to are offsets from the world position before the call.
  static Tween MoveDX(Object& o, float deltaFrom, float deltaTo, float time);
  static Tween MoveDY(Object& o, float deltaFrom, float deltaTo, float time);
  // Snaps to (0, 0, from) degrees, then turns about z by to - from.
  static Tween Angle(Object& o, float from, float to, float time);
  // A throw from where the object is: straight across to `target`, which is asked at every step and so may
  // move, and up and down on a parabola of `gravity` that lands on the target's first height as the time
  // ends, turning upright from its angle now (an upright object makes one whole turn). z is the target's.
  // `following`, when given, hears the target at every step. It ends on the target, upright.
  static Tween Throw(Object& o, std::function<glm::vec3()> target, float time, float gravity,
                     std::function<void(glm::vec3)> following = {});
  // A flight that first swings up and aside from where the object is: aside by 0.3 of its room to the
  // nearer side edge of the scene (to the right within 2 units of either edge, else to the left), up by
  // 0.3 of its room to the top, then on to `target` at an even pace, easing out. The object keeps its turn.
  static Tween MoveOnCurve(Object& o, glm::vec3 target, float time);
  // The same in a view of that width and height centred on the origin, and the bend it swings through.
  static Tween MoveOnCurve(Object& o, glm::vec3 target, float time, float sceneWidth, float sceneHeight);
  static glm::vec3 CurveBend(glm::vec3 start, float sceneWidth, float sceneHeight);
  // The object's own pictures and texts, not its children's.
  static Tween Alpha(Object& o, float from, float to, float time);
  static void AlphaTree(Object& o, float from, float to, float time);
  // The object, then each child with its whole subtree before the next.
  static void ProcessTree(Object& o, const std::function<void(Object&)>& action);
};

// Fades a whole tree in and out while each picture and text keeps the alpha it rests at: a half-clear
// glow comes back half-clear and a hidden highlight stays hidden, where a plain fade to 1 would light
// them all. The resting alpha is the one an object has when a fade-in first meets it, or that its owner
// gave it since the last fade-out.
class TreeFade {
 public:
  void In(Object& root, float time);
  // From each one's alpha now, so nothing flashes up before it goes.
  void Out(Object& root, float time);

 private:
  float Resting(Renderable& r);
  std::vector<std::pair<Ref<Renderable>, float>> resting;
};

}  // namespace ambrel
