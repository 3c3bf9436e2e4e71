// An object in a scene: a name, a tag, ordered children (owned by it), a transform and components
// (owned by it). Its own active flag is apart from being active in the tree. Objects are made with
// CreateObject or Instantiate and ended with Destroy, which waits for the frame's end.
#pragma once

#include "engine/component.h"
#include "engine/error.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/transform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ambrel {

class Scene;

class Object : public Lifetime {
 public:
  explicit Object(std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  // Unique among the objects of the run; a template's id keys pools of its copies.
  int64_t Id() const { return id; }
  const std::string& Name() const { return name; }
  void SetName(std::string n) { name = std::move(n); }
  const std::string& Tag() const { return tag; }
  void SetTag(std::string t) { tag = std::move(t); }

  Transform& transform() { return xform; }
  const Transform& transform() const { return xform; }

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInTree; }
  // Runs the enable or disable hooks of the subtree whose state in the tree changes.
  void SetActive(bool on);

  Object* Parent() const { return parent; }
  Scene* GetScene() const { return scene; }
  int ChildCount() const { return static_cast<int>(children.size()); }
  Object& Child(int index) const { return *children.at(static_cast<std::size_t>(index)); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Moves the object under `newParent` (null: a root of the active scene), across scenes too.
  // With keepWorldPose the object stays where it is on screen.
  void SetParent(Object* newParent, bool keepWorldPose = true);
  // Makes the object a root of the scene it is in, so that it goes when that scene is unloaded.
  void SetRootOfOwnScene(bool keepWorldPose = true);
  // Names from the root object down, joined by "/": "window/root/play_btn".
  std::string Path() const;
  // True once Destroy has been asked for, before it happens.
  bool Doomed() const { return doomed; }

  // A descendant by a relative path ("root/play_btn"), inactive ones included; null when absent. The
  // empty path is the object itself.
  Object* Find(std::string_view path) const;
  // As Find, but throws an EngineError naming the full path when absent.
  Object& At(std::string_view path) const;

  template <class T, class... A>
  T& Add(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (auto& c : components)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  // As Get, but throws an EngineError naming the path and the type when absent.
  template <class T>
  T& Need() const {
    if (T* t = Get<T>()) return *t;
    throw EngineError(MissingComponent(typeid(T)));
  }
  // The first T on this object or below it, depth first.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInTree) return nullptr;
    if (T* t = Get<T>()) return t;
    for (auto& child : children)
      if (T* t = child->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Every T on this object and below it, inactive ones included, depth first.
  template <class T>
  std::vector<T*> GetAllInChildren() const {
    std::vector<T*> found;
    Collect<T>(found);
    return found;
  }
  int ComponentCount() const { return static_cast<int>(components.size()); }
  Component& ComponentAt(int index) const { return *components.at(static_cast<std::size_t>(index)); }

 private:
  friend class Lifecycle;
  friend class Scene;
  friend class Scenes;
  friend class Transform;
  friend struct ObjectAccess;

  void Attach(std::unique_ptr<Component> component);
  void MoveTo(Object* newParent, Scene* target, bool keepWorldPose);
  std::string MissingComponent(const std::type_info& type) const;
  // dynamic_cast<T*>, remembered by the component's own type: a frame asks the same casts again and
  // again, and one that fails walks the whole tree of classes, comparing their names.
  // A thread's caches are destroyed as it ends, before what the process itself ends at its exit: from
  // then on the casts are asked afresh.
  struct CastCache {
    std::unordered_map<const std::type_info*, std::ptrdiff_t> known;
    ~CastCache() { castCachesGone = true; }
  };
  static inline thread_local bool castCachesGone = false;
  template <class T>
  static T* As(Component* c) {
    constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
    thread_local CastCache cache;
    if (castCachesGone) return dynamic_cast<T*>(c);
    const std::type_info* type = &typeid(*c);
    auto [at, added] = cache.known.try_emplace(type, kNotOne);
    if (added) {
      T* t = dynamic_cast<T*>(c);
      if (t) at->second = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
      return t;
    }
    return at->second == kNotOne ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + at->second);
  }
  template <class T>
  void Collect(std::vector<T*>& found) const {
    for (auto& c : components)
      if (auto* t = As<T>(c.get())) found.push_back(t);
    for (auto& child : children) child->Collect<T>(found);
  }

  int64_t id;
  std::string name;
  std::string tag;
  Transform xform{*this};
  Object* parent = nullptr;
  Scene* scene = nullptr;  // null while being built, before it joins a scene
  std::vector<std::unique_ptr<Object>> children;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool activeInTree = false;
  bool doomed = false;  // Destroy was asked for
  bool dying = false;   // its destruction hooks are running
};

// A new empty object under `parent`, or a root of the active scene.
Object& CreateObject(std::string name, Object* parent = nullptr);
// Destroys the object and its children at the end of this frame, or of the frame in which
// `delaySeconds` of scaled time have passed. Asking twice is harmless.
void Destroy(Object& object, float delaySeconds = 0);
// Takes the component off its object at the end of this frame, with its disabled and destruction
// hooks. Asking twice is harmless.
void Destroy(Component& component);
// A deep copy named NAME(Clone): references inside the source tree point into the copy.
Object& Instantiate(const Object& source, Object* parent = nullptr);
// A copy of content/templates/NAME.yaml, named NAME(Clone) after the template's root.
Object& Instantiate(std::string_view templateName, Object* parent = nullptr);

}  // namespace ambrel
