/*
 * Links a component to its owner and the engine: it reports enabled changes to the lifecycle,
 * hands routines to the engine, and builds the names used in messages.
 */
#include "engine/component.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/lifecycle.h"
#include "engine/object.h"
#include "engine/scene.h"

#include <fmt/format.h>

namespace ambrel {

Transform& Component::transform() const { return owner->transform(); }

void Component::SetEnabled(bool on) {
  // A repeated value stops here, so the lifecycle hears of real changes only.
  if (enabled == on) return;
  enabled = on;
  if (Engine* engine = Engine::CurrentOrNull()) engine->lifecycle().EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled && owner && owner->ActiveInHierarchy(); }

// typeid on the dereferenced object gives the most derived type, even when called through a base
// reference.
std::string_view Component::TypeName() const { return ComponentTypeName(typeid(*this)); }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner || !owner->ActiveInHierarchy())
    throw EngineError(fmt::format("routine started on inactive {}", DescribeTarget(*this)));
  return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutines() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->routines().StopOwnedBy(*this);
}

std::string DescribeTarget(const Object& object) {
  // An object in no scene is described by its path alone.
  return object.GetScene() ? object.GetScene()->Name() + ":" + object.Path() : object.Path();
}

std::string DescribeTarget(const Component& component) {
  return fmt::format("{} ({})", DescribeTarget(component.object()), component.TypeName());
}

}  // namespace ambrel
