/*
 * Copies travel from template to list and back by name. Instantiate gives a copy its template's
 * key as its name, StoreInstance files it under whatever name it then has, and GetInstanceFromPool
 * looks the template's key up. A copy must therefore keep its name while in use, or it is filed
 * where its template is not looked up.
 */
#include "app/objects_pool.h"

#include "engine/object.h"

namespace ambrel {

std::string ObjectsPool::KeyOf(const Object& original) {
  return original.Name() + std::to_string(original.Id()) + instancesOptionalNameEnding;
}

void ObjectsPool::PreLoadInstances(const Object& original, int number, Object* parent) {
  for (int i = 0; i < number; ++i) {
    Object& made = Instantiate(original);
    if (parent) made.SetParent(parent);
    StoreInstance(made);
  }
}

Object& ObjectsPool::Instantiate(const Object& original) {
  Object& made = ambrel::Instantiate(original);
  made.SetName(KeyOf(original));
  return made;
}

void ObjectsPool::StoreInstance(Object& instance) {
  instance.SetActive(false);
  pool[instance.Name()].emplace_back(instance);
}

Object* ObjectsPool::GetInstanceFromPool(const Object& original) {
  auto it = pool.find(KeyOf(original));
  if (it == pool.end()) return nullptr;
  std::vector<Ref<Object>>& list = it->second;
  // Entries whose object is gone or doomed are dropped on the way, so the search can empty the
  // list and give null.
  while (!list.empty()) {
    Object* first = list.front().Get();
    list.erase(list.begin());
    if (first && !first->Doomed()) return first;
  }
  return nullptr;
}

Object& ObjectsPool::GetInstance(const Object& original, Object* parent) {
  Object* found = GetInstanceFromPool(original);
  Object& instance = found ? *found : Instantiate(original);
  instance.SetActive(true);
  if (parent) instance.SetParent(parent, true);
  return instance;
}

}  // namespace ambrel
