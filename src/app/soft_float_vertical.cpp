/*
 * Bobs an object on a sine about the local place read at its first Start.
 */
#include "app/soft_float_vertical.h"

#include <cmath>
#include <numbers>

#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/object.h"

namespace ambrel {

AMBREL_COMPONENT(SoftFloatVertical);

void SoftFloatVertical::Fields(FieldVisitor& f) {
  f("cycleTime", cycleTime);
  f("elevateRange", elevateRange);
}

void SoftFloatVertical::Start() {
  if (recordedOnce) return;
  recorded = transform().LocalPosition();
  recordedOnce = true;
}

void SoftFloatVertical::Update(float dt) {
  // The wrap and the division below need a cycle above 0; otherwise the object stays still.
  if (!recordedOnce || cycleTime <= 0) return;
  // Wrapping keeps the time small, so float precision lasts.
  time = std::fmod(time + dt, cycleTime);
  glm::vec3 p = recorded;
  p.y += std::sin(2 * std::numbers::pi_v<float> * time / cycleTime) * elevateRange;
  transform().SetLocalPosition(p);
}

}  // namespace ambrel
