// The engine's bookkeeping of hooks: which components are live and in what order they update, whose
// start is due, and which objects are to be destroyed at the frame's end. Objects and scenes call it;
// game code does not.
#pragma once

#include "engine/ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ambrel {

class Component;
class Object;
class Scene;

class Lifecycle {
 public:
  Lifecycle() = default;
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;
  ~Lifecycle();

  // A component joins an object: its hooks run now if the object is active in a built tree.
  void Attached(Component& component);
  // Brings a subtree's state in the tree up to date after its own flag, its parent or its scene
  // changed: creation and enabled hooks on the way in, disabled hooks on the way out.
  void Refresh(Object& object);
  // A component's own enabled flag changed.
  void EnabledChanged(Component& component);

  void QueueDestroy(Object& object, double due);
  // Tears the subtree down at once: disabled and destruction hooks, then every Ref to it is dead.
  // The caller frees it.
  void TearDown(Object& object);

  // The frame's steps.
  void RunStarts();
  void RunUpdates(float dt);
  void RunLateUpdates(float dt);
  void RunDestruction(double now);

  int LiveCount() const { return static_cast<int>(live.size()); }

 private:
  void Enable(Component& c);
  void Disable(Component& c);
  void SetTreeState(Object& object, bool on);
  void RunHooks(bool late, float dt);

  using Key = std::pair<int, uint64_t>;  // update order, then creation
  std::map<Key, Component*> live;
  std::vector<Ref<Component>> starts;
  struct Doomed {
    Ref<Object> object;
    double due;
  };
  std::vector<Doomed> doomed;
  uint64_t serial = 0;
};

}  // namespace ambrel
