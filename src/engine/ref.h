// A weak reference to an object or a component: whatever is kept across frames is a Ref. It reads as
// none once its target is destroyed; using a dead or empty one throws an EngineError naming the path
// it pointed at, never undefined behaviour.
#pragma once

#include "engine/error.h"

#include <memory>
#include <string>
#include <type_traits>

namespace ambrel {

class Object;
class Component;

// "home:window/root/play_btn" (scene, then path) for an object, "home:window/root/play_btn (Button)" for a
// component.
std::string DescribeTarget(const Object& object);
std::string DescribeTarget(const Component& component);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}            // NOLINT(google-explicit-constructor): reads as "no target"
  Ref(T* target) { Set(target); }   // NOLINT(google-explicit-constructor)
  Ref(T& target) { Set(&target); }  // NOLINT(google-explicit-constructor)
  template <class U>
    requires std::is_convertible_v<U*, T*> && (!std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : target(other.target), token(other.token), path(other.path) {}  // NOLINT

  // The target, or null once it is destroyed.
  T* Get() const { return token.expired() ? nullptr : target; }
  explicit operator bool() const { return Get() != nullptr; }
  T& operator*() const { return Need(); }
  T* operator->() const { return &Need(); }

  // The target; throws an EngineError naming the path it pointed at when it is gone.
  T& Need() const {
    if (T* t = Get()) return *t;
    throw EngineError(path.empty() ? std::string("empty reference used") : "destroyed object used: " + path);
  }

  // What it pointed at, for messages: empty when it never had a target.
  const std::string& Path() const { return path; }
  void Reset() { *this = Ref(); }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  template <class U>
  friend class Ref;

  void Set(T* t) {
    static_assert(std::is_base_of_v<Object, T> || std::is_base_of_v<Component, T>,
                  "a Ref points at an Object or a component");
    if (!t) return;
    target = t;
    token = t->Token();
    path = DescribeTarget(*t);
  }

  T* target = nullptr;
  std::weak_ptr<void> token;
  std::string path;
};

}  // namespace ambrel
