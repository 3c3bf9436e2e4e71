// Shortcuts over the tweens that first put the object into a stated start and then tween it to the end,
// so that an animation never starts from whatever state the object happened to be left in. Each returns
// the tween, on which the caller sets easing, delay and completion.
#pragma once

#include "engine/tween.h"

#include <glm/vec3.hpp>

#include <functional>

namespace ambrel {

class Object;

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
  // The object's own pictures and texts, not its children's.
  static Tween Alpha(Object& o, float from, float to, float time);
  static void AlphaTree(Object& o, float from, float to, float time);
  // The object, then each child with its whole subtree before the next.
  static void ProcessTree(Object& o, const std::function<void(Object&)>& action);
};

}  // namespace ambrel
