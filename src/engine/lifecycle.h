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

// How the engine's own builders (scenes, templates, copies) put trees together without hooks, and
// then hand them over.
struct ObjectAccess {
  // Makes `child` the last child of `parent`; no hooks run.
  static Object& AddChild(Object& parent, std::unique_ptr<Object> child);
  // Makes `root` the last root of `scene`; no hooks run.
  static Object& AddRoot(Scene& scene, std::unique_ptr<Object> root);
  // Attaches a component without hooks (the object is not yet in a scene).
  static Component& AddComponent(Object& object, std::unique_ptr<Component> component);
  // Takes the object out of its parent or scene and hands it to the caller.
  static std::unique_ptr<Object> Detach(Object& object);
  // Sets the scene of the whole subtree.
  static void SetScene(Object& object, Scene* scene);
  static std::vector<std::unique_ptr<Object>>& Children(Object& object);
  static std::vector<std::unique_ptr<Object>>& Roots(Scene& scene);
};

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

  void QueueDestroy(Object& object, double delaySeconds);
  void QueueDestroy(Component& component);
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
  // `objectGoing`: the object leaves the tree, which also ends the component's routines.
  void Disable(Component& c, bool objectGoing);
  void SetTreeState(Object& object, bool on);
  void RunHooks(bool late, float dt);
  void RemoveComponent(Component& c);
  // The component leaves the live ones and the frame's lists.
  void Unlist(Component& c);
  // Lists anew, in update order, the started components that have each per-frame hook.
  void Relist();

  using Key = std::pair<int, uint64_t>;  // update order, then creation
  std::map<Key, Component*> live;
  // The frame's calls of Update and of LateUpdate. A component that leaves meanwhile leaves a null in
  // its place, so that a hook may end others while the list is walked.
  std::vector<Component*> hooked[2];
  bool stale = false;  // the lists miss a component started or enabled since
  std::vector<Ref<Component>> starts;
  struct Doomed {
    Ref<Object> object;
    double asked;  // scaled time of the frame in which it was asked
    double delay;
  };
  std::vector<Doomed> doomed;
  std::vector<Ref<Component>> doomedComponents;
  uint64_t serial = 0;
};

}  // namespace ambrel
