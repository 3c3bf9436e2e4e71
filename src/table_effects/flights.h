// The two flights that the table's effects and the level end reuse: a curve that first swings up and
// to the side of its start, by the room the start leaves to the screen's edges, and a throw under
// gravity onto a target with a spin. Both are shows only: they change nothing of the table.
#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween.h"

namespace ambrel {

class Object;

namespace flights {

constexpr float kNearSide = 2, kShare = 0.3f;
constexpr float kKickTime = 0.7f, kCardGravity = -55, kSnowballGravity = -115;

// The bend of a curve flight from `start` in a view of that width and height centred on the origin:
// a share of the room to the side edges to the left (to the right when that room is small), and a
// share of the room to the top or bottom edge above.
glm::vec3 CurveBend(glm::vec3 start, float sceneWidth, float sceneHeight);
// From where the object is, through the bend, to `target` at constant speed, easing out; the object
// keeps its turn. The handle lets the caller change the easing or add an end.
Tween MoveObjectOnCurve(Object& object, glm::vec3 target, float seconds);
Tween MoveObjectOnCurve(Object& object, glm::vec3 target, float seconds, float sceneWidth, float sceneHeight);

// A 0.7 s throw onto `target`: it starts the flight upright and turns on to the angle it lay at (less a
// turn when that was under 180 degrees); exactly on the target at the end.
void KickObjectToPos(Object& object, glm::vec3 target, std::function<void()> onCompleted = {});
// A snowball's bounce: a steeper throw that unwinds the angle it lay at back to upright.
void KickToPos(Object& object, glm::vec3 target);

}  // namespace flights
}  // namespace ambrel
