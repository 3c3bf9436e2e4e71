/*
 * Keeps the tree of objects: who owns whom, in what order, and in which scene. ObjectAccess
 * changes the links without running hooks; CreateObject and MoveTo build on it in a fixed order,
 * first ownership, then the scene of the whole subtree, then Lifecycle's Refresh, so that hooks
 * meet a finished tree. Destroy frees nothing itself but hands the request to Lifecycle's queue.
 */
#include "engine/object.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/lifecycle.h"
#include "engine/scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>

namespace ambrel {

namespace {

std::atomic<int64_t> nextObjectId{1};

// The vector that owns the object: its parent's children or, for a root, its scene's roots. An
// object with neither throws, so callers that accept templates test for that first.
std::vector<std::unique_ptr<Object>>& Siblings(Object& object) {
  if (object.Parent()) return ObjectAccess::Children(*object.Parent());
  if (!object.GetScene()) throw EngineError("object has no parent nor scene: " + object.Name());
  return ObjectAccess::Roots(*object.GetScene());
}

}  // namespace

Object::Object(std::string name) : id(nextObjectId++), name(std::move(name)) {}

Object::~Object() = default;

int Object::SiblingIndex() const {
  if (!parent && !scene) return 0;
  auto& list = Siblings(const_cast<Object&>(*this));
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Object::SetSiblingIndex(int index) {
  if (!parent && !scene) return;
  auto& list = Siblings(*this);
  auto it = std::find_if(list.begin(), list.end(), [this](auto& o) { return o.get() == this; });
  auto self = std::move(*it);
  list.erase(it);
  // The index counts places after the object has been taken out: in A B C, moving A to 1 gives B A
  // C. A negative index means the front, one too large the end.
  std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

void Object::SetActive(bool on) {
  if (activeSelf == on) return;
  activeSelf = on;
  // The flag is set before this call because Refresh works from it. Without an engine only the
  // flag changes and no hooks run.
  if (Engine* engine = Engine::CurrentOrNull()) engine->lifecycle().Refresh(*this);
}

void Object::SetParent(Object* newParent, bool keepWorldPose) {
  if (newParent == parent && (newParent || scene)) return;
  // The walk starts at the new parent itself, so putting an object under itself is refused too.
  // Either way the object would end up owning itself, cut off from its scene.
  for (Object* p = newParent; p; p = p->parent)
    if (p == this) throw EngineError("cannot put " + Path() + " under its own child " + newParent->Path());
  // A parent that is in no scene gives null here, so an object cannot be moved into a template.
  Scene* target = newParent ? newParent->scene : Engine::Current().scenes().Active();
  if (!target) throw EngineError("no scene is active for " + Path());
  MoveTo(newParent, target, keepWorldPose);
}

void Object::SetRootOfOwnScene(bool keepWorldPose) {
  if (!scene) throw EngineError("cannot move a template: " + Name());
  if (!parent) return;
  MoveTo(nullptr, scene, keepWorldPose);
}

void Object::MoveTo(Object* newParent, Scene* target, bool keepWorldPose) {
  // The world pose depends on the parent, so it has to be read before the object is detached.
  glm::vec3 position = xform.WorldPosition();
  glm::quat rotation = xform.WorldRotation();
  glm::vec3 scale = xform.LossyScale();

  auto self = ObjectAccess::Detach(*this);
  if (newParent) {
    ObjectAccess::AddChild(*newParent, std::move(self));
  } else {
    ObjectAccess::AddRoot(*target, std::move(self));
  }
  // Every object stores its own scene pointer, so the whole subtree has to be told.
  ObjectAccess::SetScene(*this, target);
  xform.MarkDirty();

  if (keepWorldPose) {
    glm::vec3 parentScale = parent ? parent->xform.LossyScale() : glm::vec3(1);
    glm::vec3 local = xform.localScale;
    // Worked out for each axis: a world scale of 6 under a parent scaled by 2 needs a local scale
    // of 3. Where the parent's scale is 0 no local scale could bring the old size back, so the
    // axis keeps the one it had.
    for (int i = 0; i < 3; ++i)
      if (parentScale[i] != 0) local[i] = scale[i] / parentScale[i];
    xform.localScale = local;
    xform.SetWorldRotation(rotation);
    xform.SetWorldPosition(position);
    xform.MarkDirty();
  }
  // Comes last, so that hooks run by the move see the new parent, scene and pose.
  if (Engine* engine = Engine::CurrentOrNull()) engine->lifecycle().Refresh(*this);
}

std::string Object::Path() const {
  std::string path = name;
  for (Object* p = parent; p; p = p->parent) path = p->name + "/" + path;
  return path;
}

// Takes one name off the front of the path per turn. Empty parts are skipped, so "/a//b" finds the
// same as "a/b". The first child of a name is taken for good: if it lacks the rest of the path the
// result is null, even when a later child of the same name has it.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (auto& child : at->children)
      if (child->name == part) {
        next = child.get();
        break;
      }
    at = next;
  }
  return const_cast<Object*>(at);
}

Object& Object::At(std::string_view path) const {
  if (Object* found = Find(path)) return *found;
  throw EngineError(fmt::format("no object {}/{}", Path(), path));
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The owner and the list are set before Attached, since the hooks it may run can already ask for
  // the object or its other components. `c` stays valid because only the pointer moves, not the
  // component.
  c.owner = this;
  components.push_back(std::move(component));
  if (Engine* engine = Engine::CurrentOrNull()) engine->lifecycle().Attached(c);
}

std::string Object::MissingComponent(const std::type_info& type) const {
  return fmt::format("no {} on {}", ComponentTypeName(type), Path());
}

Object& CreateObject(std::string name, Object* parent) {
  auto made = std::make_unique<Object>(std::move(name));
  Object* object = nullptr;
  if (parent) {
    object = &ObjectAccess::AddChild(*parent, std::move(made));
    // A template's null scene is handed down as well, so an object made under a template stays
    // outside every scene.
    ObjectAccess::SetScene(*object, parent->GetScene());
  } else {
    Scene* scene = Engine::Current().scenes().Active();
    if (!scene) throw EngineError("no scene is active for a new object " + made->Name());
    object = &ObjectAccess::AddRoot(*scene, std::move(made));
    ObjectAccess::SetScene(*object, scene);
  }
  Engine::Current().lifecycle().Refresh(*object);
  return *object;
}

void Destroy(Object& object, float delaySeconds) {
  // An object already marked keeps its first request; a second call with a shorter delay changes
  // nothing.
  if (object.Doomed()) return;
  // Outside every scene are the templates, which live as long as the engine.
  if (!object.GetScene()) throw EngineError("a template is not destroyed: " + object.Path());
  Engine::Current().lifecycle().QueueDestroy(object, delaySeconds);
}

void Destroy(Component& component) { Engine::Current().lifecycle().QueueDestroy(component); }

// ObjectAccess

Object& ObjectAccess::AddChild(Object& parent, std::unique_ptr<Object> child) {
  Object& c = *child;
  c.parent = &parent;
  parent.children.push_back(std::move(child));
  // The world pose now follows from another parent, so what was worked out before no longer holds.
  // The scene is left alone: callers set it with SetScene.
  c.xform.MarkDirty();
  return c;
}

Object& ObjectAccess::AddRoot(Scene& scene, std::unique_ptr<Object> root) {
  Object& r = *root;
  r.parent = nullptr;
  scene.roots.push_back(std::move(root));
  r.xform.MarkDirty();
  return r;
}

Component& ObjectAccess::AddComponent(Object& object, std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner = &object;
  object.components.push_back(std::move(component));
  return c;
}

// The returned pointer is the only owner, so dropping it destroys the subtree. The parent is
// cleared only after Siblings has used it to find the list, and the scene pointer still names the
// old scene until SetScene is called.
std::unique_ptr<Object> ObjectAccess::Detach(Object& object) {
  if (!object.parent && !object.scene) throw EngineError("cannot move a template: " + object.Name());
  auto& list = Siblings(object);
  auto it = std::find_if(list.begin(), list.end(), [&](auto& o) { return o.get() == &object; });
  auto self = std::move(*it);
  list.erase(it);
  object.parent = nullptr;
  return self;
}

void ObjectAccess::SetScene(Object& object, Scene* scene) {
  object.scene = scene;
  for (auto& child : object.children) SetScene(*child, scene);
}

std::vector<std::unique_ptr<Object>>& ObjectAccess::Children(Object& object) { return object.children; }

std::vector<std::unique_ptr<Object>>& ObjectAccess::Roots(Scene& scene) { return scene.roots; }

}  // namespace ambrel
