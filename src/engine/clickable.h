// What a button calls when it is pressed: the handlers bound in the scene (onClick:
// Dashboard.ExitGameButton) and apart from them the handlers added at run time. Bound ones run
// first; an error in one handler does not stop the others.
#pragma once

#include "engine/event.h"
#include "engine/ref.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>
#include <vector>

namespace ambrel {

class Component;
class Input;
class Object;

// The frame calls it first among the per-frame hooks, so that every button and card sees the same
// press in the frame it happened. The app layer's buttons implement it over the point test.
class PointerDispatcher {
 public:
  virtual ~PointerDispatcher() = default;
  virtual void Dispatch(const Input& input) = 0;
  // The object that a tap at this world point would reach now (whitelists and locks applied, and
  // nothing that carries it still in motion), or null. The driver and the journeys ask it; it changes
  // nothing.
  virtual Object* ReceiverAt(glm::vec2 world) const { return nullptr; }
  // Every object that could take a press now (buttons, cards), in scene order.
  virtual std::vector<Object*> Pressables() const { return {}; }
};

class Clickable {
 public:
  struct Bound {
    std::string handler;    // "Dashboard.ExitGameButton"
    Ref<Component> target;  // resolved when the scene has loaded, or at the first call
  };

  // Runs until `owner` ends.
  void Add(const Lifetime& owner, std::function<void()> fn) { runtime.Subscribe(owner, std::move(fn)); }
  // Runs until the Subscription ends.
  [[nodiscard]] Subscription Add(std::function<void()> fn) { return runtime.Subscribe(std::move(fn)); }
  void ClearRuntime() { runtime.Clear(); }

  // Runs the bound handlers, then the run-time ones. `owner` is the component holding this field: a
  // bound handler's target is looked for from there (its object and the objects above), then in the
  // loaded scenes.
  void Invoke(const Component& owner);
  // Binds "Type.Method"; an EngineError when no handler has that name.
  void Bind(std::string handler);

  std::vector<Bound>& BoundHandlers() { return bound; }
  const std::vector<Bound>& BoundHandlers() const { return bound; }
  std::size_t RuntimeCount() const { return runtime.Count(); }

 private:
  std::vector<Bound> bound;
  Event<> runtime;
};

}  // namespace ambrel
