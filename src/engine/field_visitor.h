// Walks the authored fields of a component (Component::Fields). One list of fields serves loading
// scenes and templates, copying objects and the driver, so a field is named once. Supported: bool,
// int, int64_t, float, double, std::string, glm vec2/3/4, Color, enums with a name table, vectors of
// those, records with their own Fields(FieldVisitor&), Ref<Object>, Ref<component> and Clickable.
//
//   void Mover::Fields(FieldVisitor& f) { f("speed", speed); f("target", target); f("mode", mode); }
//
// An enum joins by a name table found next to it:
//   inline std::span<const EnumName> EnumNames(Mode) { static constexpr EnumName n[] = {{0, "Walk"}}; return n; }
#pragma once

#include "engine/clickable.h"
#include "engine/color.h"
#include "engine/component_types.h"
#include "engine/enum_names.h"
#include "engine/object.h"
#include "engine/ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ambrel {

template <class R>
concept FieldRecord = requires(R r, FieldVisitor& f) { r.Fields(f); };

// A type-erased view of one Ref field, so that visitors need not be templates.
struct RefAccess {
  void* ref;
  bool toObject;              // a Ref<Object>; otherwise a Ref to a component type
  std::string_view typeName;  // for messages
  Object* (*targetObject)(const void* ref);
  Component* (*targetComponent)(const void* ref);
  // False when the object has no component of the wanted type.
  bool (*setObject)(void* ref, Object* target);
  bool (*setComponent)(void* ref, Component* target);
};

// A type-erased view of one vector field.
struct ListAccess {
  void* list;
  std::size_t (*size)(const void* list);
  void (*resize)(void* list, std::size_t n);
  void (*visit)(void* list, std::size_t index, FieldVisitor& f);  // visits element `index` as the field ""
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view name, bool& v) = 0;
  virtual void Field(std::string_view name, int& v) = 0;
  virtual void Field(std::string_view name, int64_t& v) = 0;
  virtual void Field(std::string_view name, float& v) = 0;
  virtual void Field(std::string_view name, double& v) = 0;
  virtual void Field(std::string_view name, std::string& v) = 0;
  virtual void Field(std::string_view name, glm::vec2& v) = 0;
  virtual void Field(std::string_view name, glm::vec3& v) = 0;
  virtual void Field(std::string_view name, glm::vec4& v) = 0;
  virtual void Field(std::string_view name, Color& v) = 0;
  virtual void Field(std::string_view name, Clickable& v) = 0;
  virtual void Enum(std::string_view name, int& v, std::span<const EnumName> names) = 0;
  virtual void Reference(std::string_view name, const RefAccess& ref) = 0;
  virtual void List(std::string_view name, const ListAccess& list) = 0;
  // Calls visitRecord(*this) between entering and leaving the record's scope.
  virtual void Record(std::string_view name, void* record, void (*visitRecord)(void* record, FieldVisitor& f)) = 0;

  template <class T>
  void operator()(std::string_view name, T& value) {
    if constexpr (NamedEnum<T>) {
      int v = static_cast<int>(value);
      Enum(name, v, EnumNames(value));
      value = static_cast<T>(v);
    } else if constexpr (FieldRecord<T>) {
      Record(name, &value, [](void* r, FieldVisitor& f) { static_cast<T*>(r)->Fields(f); });
    } else {
      Field(name, value);
    }
  }

  template <class T>
  void operator()(std::string_view name, Ref<T>& ref) {
    Reference(name, MakeRefAccess(ref));
  }

  template <class T>
  void operator()(std::string_view name, std::vector<T>& list) {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or a record: vector<bool> has no references");
    ListAccess access{
        &list,
        [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); },
        [](void* l, std::size_t n) { static_cast<std::vector<T>*>(l)->resize(n); },
        [](void* l, std::size_t i, FieldVisitor& f) { f("", (*static_cast<std::vector<T>*>(l))[i]); },
    };
    List(name, access);
  }

 private:
  template <class T>
  static RefAccess MakeRefAccess(Ref<T>& ref);
};

template <class T>
RefAccess FieldVisitor::MakeRefAccess(Ref<T>& ref) {
  RefAccess a{};
  a.ref = &ref;
  a.toObject = std::is_same_v<T, Object>;
  if constexpr (std::is_same_v<T, Object>) {
    a.typeName = "Object";
  } else {
    a.typeName = ComponentTypeName(typeid(T));
  }
  a.targetObject = [](const void* r) -> Object* {
    T* t = static_cast<const Ref<T>*>(r)->Get();
    if constexpr (std::is_same_v<T, Object>) {
      return t;
    } else {
      return t ? &t->object() : nullptr;
    }
  };
  a.targetComponent = [](const void* r) -> Component* {
    if constexpr (std::is_same_v<T, Object>) {
      return nullptr;
    } else {
      return static_cast<const Ref<T>*>(r)->Get();
    }
  };
  a.setObject = [](void* r, Object* o) {
    auto& target = *static_cast<Ref<T>*>(r);
    if (!o) {
      target.Reset();
      return true;
    }
    if constexpr (std::is_same_v<T, Object>) {
      target = Ref<T>(o);
      return true;
    } else {
      T* t = o->Get<T>();
      target = Ref<T>(t);
      return t != nullptr;
    }
  };
  a.setComponent = [](void* r, Component* c) {
    auto& target = *static_cast<Ref<T>*>(r);
    if constexpr (std::is_same_v<T, Object>) {
      target = Ref<T>(c ? &c->object() : nullptr);
      return true;
    } else {
      T* t = dynamic_cast<T*>(c);
      target = Ref<T>(t);
      return t != nullptr || c == nullptr;
    }
  };
  return a;
}

}  // namespace ambrel
