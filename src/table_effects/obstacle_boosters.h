// Six further booster effects, each a timed sequence with its own figure: a shorter streak meter, a
// sword that opens the first single lock, a sun over the multi-locks, a torch that thaws the frozen cards,
// the burning of the spreading keys and a ray that sweeps the cycling locks away from left to right. No
// booster is bound to them yet; like the others they would run inside the booster queue.
#pragma once

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Object;
class TableAccess;

class ObstacleBoosters {
 public:
  static constexpr float kShorterStreakEnd = 0.5f;
  static constexpr float kSwordWait = 2, kSunWait = 1.5f, kThawDelay = 1.5f, kThawEnd = 1, kRayWait = 0.6f;
  static constexpr float kIceGone = 0.3f, kCycleGone = 0.4f;
  // The ray sweeps from x -8 to x 11 within a second.
  static constexpr float kSweepLeft = 8, kSweepWidth = 19;

  explicit ObstacleBoosters(const TableAccess& access) : access(access) {}

  // The parent of "sword_prefab", "sun_prefab", "torch_prefab" and "ray_prefab".
  Ref<Object> fxRoot;

  Routine ShorterStreakBoosterEffect();
  Routine SingleLocksBoosterEffect();
  Routine MultiLocksBoosterEffect();
  Routine FreezeBoosterEffect();
  Routine RemoveBurningBoosterEffect();
  Routine RemoveCyclingBoosterEffect();
  // When, after the ray's wait, the cycling lock of a card at that x goes.
  static float CycleDelay(float x);

 private:
  Object* Figure(const char* name) const;
  // A copy of a blade figure sweeping from the right to the left of the table.
  void SweepFigure(const char* name, float angle, float fadeIn, float fadeDelay, float fadeOut, bool fadeGrandchild);
  void PlaySun();
  void PlayRay();
  const TableAccess& access;
};

}  // namespace ambrel
