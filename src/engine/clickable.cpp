/*
 * Runs a button's handlers and finds the component each bound handler acts on. Bind checks the
 * name and stores it without a target; Invoke looks up the target on first need, remembers it in
 * the bound entry, calls the handler, and raises the run-time event last.
 */
#include "engine/clickable.h"

#include "engine/component.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"

#include <fmt/format.h>

namespace ambrel {

namespace {

Component* FindOn(const Object& o, const ComponentType& type) {
  for (int i = 0; i < o.ComponentCount(); ++i)
    if (type.is(o.ComponentAt(i))) return &o.ComponentAt(i);
  return nullptr;
}

// Depth first: the object itself, then each child's whole subtree in child order, so the first
// match in that order wins.
Component* FindBelow(const Object& o, const ComponentType& type) {
  if (Component* c = FindOn(o, type)) return c;
  for (int i = 0; i < o.ChildCount(); ++i)
    if (Component* c = FindBelow(o.Child(i), type)) return c;
  return nullptr;
}

// The handler's component: on the button's object or above it, else anywhere in its scene, else in
// any loaded scene.
Component* FindTarget(const Component& owner, const ComponentType& type) {
  // The nearest object wins, so a component on the button's own object hides one of the same type
  // higher up.
  for (const Object* o = &owner.object(); o; o = o->Parent())
    if (Component* c = FindOn(*o, type)) return c;
  Scenes& scenes = Engine::Current().scenes();
  Scene* own = owner.object().GetScene();
  auto inScene = [&](const Scene& s) -> Component* {
    for (int i = 0; i < s.RootCount(); ++i)
      if (Component* c = FindBelow(s.Root(i), type)) return c;
    return nullptr;
  };
  // The owner's scene goes first, so that a match there beats one in a scene that comes earlier in
  // the list.
  if (own)
    if (Component* c = inScene(*own)) return c;
  for (int i = 0; i < scenes.Count(); ++i)
    if (Component* c = inScene(scenes.At(i))) return c;
  return nullptr;
}

}  // namespace

void Clickable::Bind(std::string handler) {
  // Rejected at binding, so a misspelt name shows up before the first press.
  if (!ComponentTypes::FindHandler(handler)) throw EngineError("unknown handler " + handler);
  bound.push_back({std::move(handler), {}});
}

void Clickable::Invoke(const Component& owner) {
  // A copy: a handler may rebind the button.
  auto handlers = bound;
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    auto& b = handlers[i];
    try {
      const HandlerType* handler = ComponentTypes::FindHandler(b.handler);
      // Thrown inside the loop's try, so this handler is reported and the next one still runs.
      if (!handler) throw EngineError("unknown handler " + b.handler);
      Component* target = b.target.Get();
      if (!target) {
        const ComponentType* type = ComponentTypes::Find(handler->component);
        if (type) target = FindTarget(owner, *type);
        if (!target) throw EngineError(fmt::format("no {} for {}", handler->component, b.handler));
        // An earlier handler may have changed `bound` since the copy was made, so index and name
        // are checked again before the target is stored. The copy's own target is not updated;
        // this call uses the local pointer.
        if (i < bound.size() && bound[i].handler == b.handler) bound[i].target = target;
      }
      handler->call(*target);
    } catch (const std::exception& e) {
      ReportEngineError(e, "onClick of " + DescribeTarget(owner));
    }
  }
  runtime.Raise();
}

}  // namespace ambrel
