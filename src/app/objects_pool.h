// Inactive copies of templates kept for reuse, first in, first out, keyed by the template. The lists
// last for the run (the application clears them as it starts and ends), so whoever fills the pool for a
// screen clears it when that screen goes.
#pragma once

#include "engine/ref.h"

#include <map>
#include <string>
#include <vector>

namespace ambrel {

class Object;

class ObjectsPool {
 public:
  static constexpr const char* instancesOptionalNameEnding = "(Pool)";

  static void PreLoadInstances(const Object& original, int number, Object* parent = nullptr);
  // A new copy named by the template's key.
  static Object& Instantiate(const Object& original);
  static void StoreInstance(Object& instance);
  // The oldest stored copy, or a new one; active, and under `parent` when one is given.
  static Object& GetInstance(const Object& original, Object* parent = nullptr);
  static Object* GetInstanceFromPool(const Object& original);
  // Forgets the lists; the copies themselves are left as they are.
  static void Clear() { pool.clear(); }

  // The template's name, its id, then "(Pool)": two templates of one name never share a list.
  static std::string KeyOf(const Object& original);

 private:
  // Weak: a copy destroyed with its scene is passed over, never handed out.
  static inline std::map<std::string, std::vector<Ref<Object>>> pool;
};

}  // namespace ambrel
