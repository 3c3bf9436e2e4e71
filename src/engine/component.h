// The base of everything that lives on an object and takes part in the frame. Hooks: Awake when
// created (or at the first activation), OnEnable at every activation, Start once before the first
// frame, Update and LateUpdate each frame, OnDisable on deactivation, OnDestroy at the end. An error
// thrown from a hook ends that hook only.
#pragma once

#include "engine/event.h"
#include "engine/routine.h"

#include <cstdint>
#include <string_view>

namespace ambrel {

class Object;
class Transform;
class FieldVisitor;

class Component : public Lifetime {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *owner; }
  Transform& transform() const;

  bool Enabled() const { return enabled; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the tree.
  bool IsActiveAndEnabled() const;

  // Lists each authored field once: f("speed", speed); f("target", target). The same list serves
  // loading scenes and templates, copying and the driver.
  virtual void Fields(FieldVisitor& f) {}

  // The per-frame hooks run in this order, lowest first, and in creation order within one value.
  virtual int UpdateOrder() const { return 0; }

  // The name it is registered under (AMBREL_COMPONENT), for messages and copying.
  std::string_view TypeName() const;

  // Runs the routine at once up to its first wait; it then belongs to this component.
  RoutineHandle StartRoutine(Routine routine);
  // Ends every routine of this component.
  void StopRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base hooks mark the component as one without them, so that the frame stops calling it.
  virtual void Update(float dt) { withoutHooks |= kWithoutUpdate; }
  virtual void LateUpdate(float dt) { withoutHooks |= kWithoutLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class Lifecycle;
  friend class Routines;
  friend struct ObjectAccess;
  static constexpr uint8_t kWithoutUpdate = 1, kWithoutLateUpdate = 2;
  Object* owner = nullptr;
  uint64_t serial = 0;  // creation order, for the update order
  // Its places in the frame's lists of per-frame hooks, -1 when in neither.
  int hookSlot[2] = {-1, -1};
  uint8_t withoutHooks = 0;  // kWithoutUpdate, kWithoutLateUpdate
  int routineCount = 0;      // routines it owns
  bool enabled = true;
  bool awoken = false;
  bool live = false;  // OnEnable ran and OnDisable has not yet
  bool started = false;
  bool startQueued = false;
  bool doomed = false;  // Destroy was asked for
};

}  // namespace ambrel
