// Tweens: a property of an object moved towards a value over scaled time, thousands at once from a
// fixed pool. Started through Tweens and shaped through the returned handle:
//   tweens.Scale(card, glm::vec3(1.1f), 0.2f).Ease(Ease::OutBack).Delay(0.1f).OnComplete([] { ... });
// A delayed tween reads its start when the delay ends; the end value is written exactly; completion
// never runs inside the starting call. Tweens on one property do not cancel each other (the later one
// writes last). They run on inactive objects and die, without completion, with destroyed ones.
#pragma once

#include "engine/enum_names.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace ambrel {

class Component;
class Object;

// The standard set of easing curves.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};
std::span<const EnumName> EnumNames(Ease);
// The eased progress for t in [0, 1]; 0 and 1 map to themselves.
float Evaluate(Ease ease, float t);

enum class LoopType : uint8_t { Restart, Yoyo };
enum class Axis : uint8_t { X, Y, Z };

// What can fade: the drawing layer's sprites, texts and the like implement it on their components.
class Fadable {
 public:
  virtual ~Fadable() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

class Tweens;

// A started tween. Cheap to copy; stale once the tween has ended.
class Tween {
 public:
  Tween() = default;
  Tween& Ease(ambrel::Ease ease);
  Tween& Delay(float seconds);
  // count plays in all; -1 plays for ever. A Yoyo play goes back.
  Tween& Loops(int count, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> fn);
  // A path tween turns its object about the view axis to the direction of travel as it goes.
  Tween& OrientToPath();
  bool Running() const;
  void Kill(bool complete = false);

 private:
  friend class Tweens;
  Tween(Tweens* tweens, uint32_t slot, uint32_t generation) : tweens(tweens), slot(slot), generation(generation) {}
  Tweens* tweens = nullptr;
  uint32_t slot = 0;
  uint32_t generation = 0;
};

class Tweens {
 public:
  static constexpr int kRoom = 8192;  // made up front; the pool grows past it only when a frame needs more

  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  Tween Move(Object& object, const glm::vec3& worldTo, float seconds);
  Tween MoveLocal(Object& object, const glm::vec3& localTo, float seconds);
  // One coordinate only; the others stay free for other tweens and code.
  Tween MoveAxis(Object& object, Axis axis, float worldTo, float seconds);
  Tween MoveLocalAxis(Object& object, Axis axis, float localTo, float seconds);
  Tween Scale(Object& object, const glm::vec3& localTo, float seconds);
  Tween ScaleAxis(Object& object, Axis axis, float localTo, float seconds);
  // Local Euler angles in degrees, turned through every degree in between (350 to 0 turns back 350).
  Tween Rotate(Object& object, const glm::vec3& eulerTo, float seconds);
  // Turns on from the angles at the start by `degrees`.
  Tween TurnBy(Object& object, const glm::vec3& degrees, float seconds);
  // The first Fadable component of the object; an EngineError when it has none.
  Tween Alpha(Object& object, float to, float seconds);
  // A component that is Fadable; an EngineError when it is not.
  Tween Alpha(Component& target, float to, float seconds);
  // A bare value from `from` to `to`; `set` gets every step. `object` owns it.
  Tween Value(Object& object, float from, float to, float seconds, std::function<void(float)> set);
  Tween Value(Object& object, glm::vec2 from, glm::vec2 to, float seconds, std::function<void(glm::vec2)> set);
  Tween Value(Object& object, glm::vec3 from, glm::vec3 to, float seconds, std::function<void(glm::vec3)> set);
  Tween Value(Object& object, glm::vec4 from, glm::vec4 to, float seconds, std::function<void(glm::vec4)> set);
  // Runs `fn` after `seconds`, as a tween of `object`.
  Tween Call(Object& object, float seconds, std::function<void()> fn);
  // Swings away from the start by up to `punch` and settles back on it: `vibrato` swings, each
  // backswing `elasticity` (0 to 1) as far as the forward one.
  Tween PunchPosition(Object& object, const glm::vec3& punch, float seconds, int vibrato = 10, float elasticity = 1);
  Tween PunchScale(Object& object, const glm::vec3& punch, float seconds, int vibrato = 10, float elasticity = 1);
  Tween PunchRotation(Object& object, const glm::vec3& punch, float seconds, int vibrato = 10, float elasticity = 1);
  // From the world position at the start through every point on a Catmull-Rom curve, at constant
  // speed. Repeated points are allowed (a doubled end point is an end control).
  Tween Path(Object& object, std::span<const glm::vec3> worldPoints, float seconds);
  // The point at `fraction` (0 to 1) of the length of the Catmull-Rom curve through `points`, as a
  // path tween from the first of them travels it.
  static glm::vec3 PathPoint(std::span<const glm::vec3> points, float fraction);
  // From the world position at the start to `end` on a cubic Bézier curve with two control points.
  Tween Bezier(Object& object, const glm::vec3& control1, const glm::vec3& control2, const glm::vec3& end,
               float seconds);
  // From the world position now to `worldTo` through one bend beside the start, placed by the room
  // between the start and the edges of a view centred on the origin (its half width and half height).
  Tween Curve(Object& object, const glm::vec3& worldTo, float seconds, glm::vec2 viewHalfSize);

  // Ends the tween; with `complete`, writes its end value and runs its completion first.
  void Kill(Tween tween, bool complete);
  // Ends every tween of that object (not of its children); returns how many.
  int KillAll(const Object& object, bool complete);
  // Whether any tween (delayed, value and call ones included) belongs to that very object.
  bool IsTweening(const Object& object) const;
  int Count() const;

  // The engine's step: advances every tween to the scaled time at this frame.
  void Update(double scaledTime, uint64_t frame);
  void Clear();

 private:
  friend class Tween;
  struct Slot;
  struct Pool;
  Slot* Live(const Tween& t) const;
  Slot& Begin(Object& object, uint8_t kind, float seconds);
  Tween HandleOf(const Slot& slot);
  // A position, scale or turn from where it stands at the start to `to`; with an axis, that one only.
  Tween Transformation(Object& object, uint8_t kind, const glm::vec3& to, float seconds, int axis = -1);
  Tween TransformationAxis(Object& object, uint8_t kind, Axis axis, float to, float seconds);
  Tween Punch(Object& object, uint8_t kind, const glm::vec3& punch, float seconds, int vibrato, float elasticity);
  void Step(Slot& slot, double scaledTime);
  void Finish(Slot& slot, bool complete);
  void Free(Slot& slot);
  std::unique_ptr<Pool> pool;
};

}  // namespace ambrel
