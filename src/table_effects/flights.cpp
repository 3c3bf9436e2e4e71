/*
 * Moves an object along a parabola to its target in a fixed time, with a spin driven by the same
 * tween. Both public kicks differ only in gravity and in the direction in which the spin is
 * played.
 */
#include "table_effects/flights.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"

namespace ambrel::flights {

namespace {

// The z angle brought into [0, 360).
float Turn(float degrees) {
  // fmod keeps the sign, so -35 stays -35 here and becomes 325 below.
  float z = std::fmod(degrees, 360.0f);
  return z < 0 ? z + 360 : z;
}

// A throw of `kKickTime` from where the object is to `target` under `gravity`; `turn` gets the share of
// the flight gone by, from 0 to 1.
void Throw(Object& object, glm::vec3 target, float gravity, std::function<void(float)> turn,
           std::function<void()> done) {
  glm::vec3 start = object.transform().WorldPosition();
  float t = kKickTime;
  // The starting speed that solves the fall for arrival at time t. For a level throw with gravity
  // -55 it is 19.25, and the top lies about 3.4 above the start.
  float up = (target.y - start.y - gravity * t * t / 2) / t;
  Ref<Object> ref = object;
  Engine::Current()
      .tweens()
      .Value(object, 0, t, t,
             [ref, start, target, gravity, up, t, turn](float tau) {
               if (!ref) return;
               ref->transform().SetWorldPosition(
                   {start.x + (target.x - start.x) * tau / t, start.y + up * tau + gravity * tau * tau / 2, target.z});
               turn(tau / t);
             })
      .Ease(Ease::Linear)
      .OnComplete([ref, target, done] {
        if (ref) ref->transform().SetWorldPosition(target);
        if (done) done();
      });
}

}  // namespace

void KickObjectToPos(Object& object, glm::vec3 target, std::function<void()> onCompleted) {
  glm::vec3 angles = object.transform().LocalEulerAngles();
  float z = Turn(angles.z);
  // At least half a turn either way: 30 becomes -330, 325 stays, and 0 gives a full turn of -360.
  float spin = z < 180 ? z - 360 : z;
  Ref<Object> ref = object;
  Throw(
      object, target, kCardGravity,
      [ref, angles, spin](float share) {
        if (ref) ref->transform().SetLocalEulerAngles({angles.x, angles.y, spin * share});
      },
      std::move(onCompleted));
}

void KickToPos(Object& object, glm::vec3 target) {
  glm::vec3 angles = object.transform().LocalEulerAngles();
  float z = Turn(angles.z);
  float spin = z < 180 ? z - 360 : z;
  Ref<Object> ref = object;
  Throw(
      object, target, kSnowballGravity,
      [ref, angles, spin](float share) {
        // Starts at an angle equal to the one it lay at and runs down to 0.
        if (ref) ref->transform().SetLocalEulerAngles({angles.x, angles.y, spin * (1 - share)});
      },
      [ref] {
        // Clears x and y too, which the flight left alone.
        if (ref) ref->transform().SetLocalEulerAngles(glm::vec3(0));
      });
}

}  // namespace ambrel::flights
