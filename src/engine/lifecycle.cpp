/*
 * Takes components through their hooks, from Awake to OnDestroy, as objects are switched on and
 * off and destroyed. Attached, Refresh and EnabledChanged lead to Enable or Disable, which keep
 * `live`, keyed by update order and then serial. Enable queues a first Start; RunStarts must run
 * it before a component can enter `hooked`, the Update and LateUpdate lists that Relist builds
 * from `live` when `stale` is set. QueueDestroy only notes what is to go, and RunDestruction
 * carries it out. Hooks may call back into this code, so flags are set before a hook runs and
 * checked again after it.
 */
#include "engine/lifecycle.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"

#include <algorithm>
#include <exception>
#include <string>

namespace ambrel {

namespace {

// Runs one hook; an error ends that hook only.
template <class F>
void Guarded(const Component& c, const char* hook, F&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    ReportEngineError(e, std::string(hook) + " of " + DescribeTarget(c));
  }
}

bool ParentActive(const Object& o) {
  if (o.Parent()) return o.Parent()->ActiveInHierarchy();
  return o.GetScene() != nullptr;
}

}  // namespace

Lifecycle::~Lifecycle() = default;

// On an inactive object the component only gets its serial; SetTreeState runs Awake once the
// object becomes active.
void Lifecycle::Attached(Component& c) {
  c.serial = ++serial;
  Object& o = c.object();
  if (!o.ActiveInHierarchy()) return;
  if (!c.awoken) {
    c.awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
  }
  // Awake may have switched the component or its object, or enabled it already, so all is checked
  // again.
  if (c.enabled && !c.live && o.ActiveInHierarchy() && !o.dying) Enable(c);
}

void Lifecycle::Refresh(Object& object) {
  if (object.dying) return;
  SetTreeState(object, object.activeSelf && ParentActive(object));
}

void Lifecycle::SetTreeState(Object& o, bool on) {
  if (o.dying && on) return;
  if (o.activeInTree == on) return;
  o.activeInTree = on;
  // Index loops: a hook may add components or children, or switch this object again.
  for (std::size_t i = 0; i < o.components.size(); ++i) {
    Component& c = *o.components[i];
    if (on) {
      if (!o.activeInTree) return;
      if (c.serial == 0) c.serial = ++serial;
      if (!c.awoken) {
        c.awoken = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
      }
      if (c.enabled && !c.live && o.activeInTree) Enable(c);
    } else if (c.live) {
      Disable(c, true);
    } else {
      // A component disabled on its own keeps its routines, as EnabledChanged passes false to
      // Disable; they stop here when the object goes inactive.
      Engine::Current().routines().StopOwnedBy(c);
    }
  }
  for (std::size_t i = 0; i < o.children.size(); ++i) {
    Object& child = *o.children[i];
    // Uses activeInTree rather than `on`, since a hook above may have switched this object back.
    SetTreeState(child, child.activeSelf && o.activeInTree);
  }
}

void Lifecycle::EnabledChanged(Component& c) {
  Object& o = c.object();
  // Before Awake the flag is only stored; Attached or SetTreeState reads it later.
  if (!o.activeInTree || !c.awoken) return;
  if (c.enabled && !c.live) Enable(c);
  if (!c.enabled && c.live) Disable(c, false);
}

void Lifecycle::Enable(Component& c) {
  c.live = true;
  live[{c.UpdateOrder(), c.serial}] = &c;
  stale = stale || c.started;
  Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  if (c.live && !c.started && !c.startQueued) {
    c.startQueued = true;
    starts.emplace_back(&c);
  }
}

void Lifecycle::Disable(Component& c, bool objectGoing) {
  c.live = false;
  Unlist(c);
  if (objectGoing) Engine::Current().routines().StopOwnedBy(c);
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::QueueDestroy(Object& object, double delay) {
  object.doomed = true;
  Engine& engine = Engine::Current();
  doomed.push_back({Ref<Object>(object), engine.Time(), delay});
}

void Lifecycle::QueueDestroy(Component& component) {
  if (component.doomed) return;
  component.doomed = true;
  doomedComponents.emplace_back(&component);
}

void Lifecycle::RemoveComponent(Component& c) {
  if (c.live) Disable(c, true);
  Engine::Current().routines().StopOwnedBy(c);
  if (c.awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  // Done again, as OnDestroy may have enabled the component once more and so put it back in
  // `live`.
  Unlist(c);
  Object& o = c.object();
  auto it = std::find_if(o.components.begin(), o.components.end(), [&](auto& p) { return p.get() == &c; });
  if (it == o.components.end()) return;
  auto gone = std::move(*it);
  o.components.erase(it);
}

// Works in passes over the whole tree: OnDisable where a component is live, then OnDestroy,
// parents first; lifetimes end only when these hooks have all run.
void Lifecycle::TearDown(Object& object) {
  // Mark the whole tree first, so that no hook below brings a part of it back.
  auto mark = [](auto& self, Object& o) -> void {
    o.dying = true;
    o.doomed = true;
    for (auto& child : o.children) self(self, *child);
  };
  mark(mark, object);
  SetTreeState(object, false);
  auto destroyHooks = [](auto& self, Object& o) -> void {
    for (std::size_t i = 0; i < o.components.size(); ++i) {
      Component& c = *o.components[i];
      Engine::Current().routines().StopOwnedBy(c);
      if (c.awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    for (std::size_t i = 0; i < o.children.size(); ++i) self(self, *o.children[i]);
  };
  destroyHooks(destroyHooks, object);
  auto end = [this](auto& self, Object& o) -> void {
    for (auto& c : o.components) {
      Unlist(*c);
      c->EndLifetime();
    }
    for (auto& child : o.children) self(self, *child);
    o.EndLifetime();
  };
  end(end, object);
}

void Lifecycle::RunStarts() {
  // Starts asked for by other starts run in this same step.
  for (int round = 0; !starts.empty() && round < 1000; ++round) {
    // Taken out first, since a Start may add to `starts` while the batch is walked.
    auto batch = std::move(starts);
    starts.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      // Cleared even when Start is skipped, so that enabling the component later queues it again.
      c->startQueued = false;
      if (!c->live || c->started) continue;
      c->started = true;
      stale = true;
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
}

// The slot is nulled, not erased, so that the indexes of a walk in RunHooks stay right.
// UpdateOrder() must still give what it gave in Enable, or the entry in `live` is not found.
void Lifecycle::Unlist(Component& c) {
  live.erase({c.UpdateOrder(), c.serial});
  for (int late = 0; late < 2; ++late) {
    int& slot = c.hookSlot[late];
    if (slot >= 0 && slot < static_cast<int>(hooked[late].size()) && hooked[late][slot] == &c)
      hooked[late][slot] = nullptr;
    slot = -1;
  }
}

void Lifecycle::Relist() {
  stale = false;
  for (int late = 0; late < 2; ++late) {
    for (Component* c : hooked[late])
      if (c) c->hookSlot[late] = -1;
    hooked[late].clear();
  }
  for (auto& [key, c] : live) {
    if (!c->started) continue;
    if (!(c->withoutHooks & Component::kWithoutUpdate)) {
      c->hookSlot[0] = static_cast<int>(hooked[0].size());
      hooked[0].push_back(c);
    }
    if (!(c->withoutHooks & Component::kWithoutLateUpdate)) {
      c->hookSlot[1] = static_cast<int>(hooked[1].size());
      hooked[1].push_back(c);
    }
  }
}

void Lifecycle::RunHooks(bool late, float dt) {
  if (stale) Relist();
  // Components started or enabled by a hook wait for the next frame's lists; an index loop, as the list
  // is only ever nulled while it is walked.
  std::vector<Component*>& list = hooked[late ? 1 : 0];
  // A component whose bit is found set after its hook ran is left out of this list at the next
  // Relist.
  const uint8_t without = late ? Component::kWithoutLateUpdate : Component::kWithoutUpdate;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->live) continue;
    if (late) {
      Guarded(*c, "LateUpdate", [&] { c->LateUpdate(dt); });
    } else {
      Guarded(*c, "Update", [&] { c->Update(dt); });
    }
    // It may have been ended by its own hook: its place in the list says whether it is still there.
    if (list[i] == c && (c->withoutHooks & without)) stale = true;
  }
}

void Lifecycle::RunUpdates(float dt) { RunHooks(false, dt); }

void Lifecycle::RunLateUpdates(float dt) { RunHooks(true, dt); }

// Components queued by the hooks run here wait for the next call; objects get up to 100 rounds,
// and what is left stays queued.
void Lifecycle::RunDestruction(double now) {
  auto components = std::move(doomedComponents);
  doomedComponents.clear();
  for (auto& ref : components)
    if (Component* c = ref.Get()) RemoveComponent(*c);
  // Destruction hooks may destroy more: those that are due go in this same step.
  for (int round = 0; round < 100; ++round) {
    std::vector<Ref<Object>> ready;
    std::erase_if(doomed, [&](Doomed& d) {
      if (!d.object) return true;
      // Asked at 10 with a delay of 2, an object goes in the first call where `now` is 12 or more.
      if (now - d.asked < d.delay) return false;
      ready.push_back(d.object);
      return true;
    });
    if (ready.empty()) return;
    for (auto& ref : ready) {
      Object* o = ref.Get();
      // An earlier teardown in this batch may have ended it, as when its parent was ready too.
      if (!o) continue;
      TearDown(*o);
      if (o->parent || o->scene) {
        auto freed = ObjectAccess::Detach(*o);
      }
    }
  }
}

}  // namespace ambrel
