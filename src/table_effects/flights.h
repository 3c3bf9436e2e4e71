// The kicks that the table's effects reuse: a throw under gravity onto a target with a spin. They are
// shows only and change nothing of the table; the curve flight they share with the level end is
// `TweenEx::MoveOnCurve`.
#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween.h"

namespace ambrel {

class Object;

namespace flights {

constexpr float kKickTime = 0.7f, kCardGravity = -55, kSnowballGravity = -115;

// A 0.7 s throw onto `target`: it starts the flight upright and turns on to the angle it lay at (less a
// turn when that was under 180 degrees); exactly on the target at the end.
void KickObjectToPos(Object& object, glm::vec3 target, std::function<void()> onCompleted = {});
// A snowball's bounce: a steeper throw that unwinds the angle it lay at back to upright.
void KickToPos(Object& object, glm::vec3 target);

}  // namespace flights
}  // namespace ambrel
