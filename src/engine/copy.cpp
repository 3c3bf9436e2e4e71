/*
 * Copies an object tree in two passes. The first builds new objects and components and maps each
 * source to its copy. The second lets each source component list its fields into a flat sequence
 * of values, then lets the copy list its own fields and take those values back in the same order.
 * Instantiate places the finished tree under a parent or at the root of the active scene and hands
 * it to the lifecycle.
 */
#include "engine/copy.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/lifecycle.h"
#include "engine/object.h"
#include "engine/scene.h"

#include <map>
#include <variant>
#include <vector>

namespace ambrel {

namespace {

// Holds both views of a reference; the replay picks the one that suits the field.
struct RefValue {
  Object* object;
  Component* component;
};
// Points at the source's own Clickable, so the source must stay alive and unchanged until the
// replay is done.
struct ClickValue {
  const Clickable* clickable;
};
using Value = std::variant<bool, int, int64_t, float, double, std::string, glm::vec2, glm::vec3, glm::vec4, Color,
                           ClickValue, RefValue, std::size_t>;

// Reads every field of the source object in the order Fields lists them.
class Recorder final : public FieldVisitor {
 public:
  std::vector<Value> values;
  void Field(std::string_view, bool& v) override { values.emplace_back(v); }
  void Field(std::string_view, int& v) override { values.emplace_back(v); }
  void Field(std::string_view, int64_t& v) override { values.emplace_back(v); }
  void Field(std::string_view, float& v) override { values.emplace_back(v); }
  void Field(std::string_view, double& v) override { values.emplace_back(v); }
  void Field(std::string_view, std::string& v) override { values.emplace_back(v); }
  void Field(std::string_view, glm::vec2& v) override { values.emplace_back(v); }
  void Field(std::string_view, glm::vec3& v) override { values.emplace_back(v); }
  void Field(std::string_view, glm::vec4& v) override { values.emplace_back(v); }
  void Field(std::string_view, Color& v) override { values.emplace_back(v); }
  void Field(std::string_view, Clickable& v) override { values.emplace_back(ClickValue{&v}); }
  void Enum(std::string_view, int& v, std::span<const EnumName>) override { values.emplace_back(v); }
  void Reference(std::string_view, const RefAccess& ref) override {
    values.emplace_back(RefValue{ref.targetObject(ref.ref), ref.targetComponent(ref.ref)});
  }
  void List(std::string_view, const ListAccess& list) override {
    std::size_t n = list.size(list.list);
    // The count goes ahead of the elements so that the replay can size its list first. A list of
    // the floats 3 and 5 is recorded as 2, 3, 5.
    values.emplace_back(n);
    for (std::size_t i = 0; i < n; ++i) list.visit(list.list, i, *this);
  }
  // A record leaves no marker of its own; its fields simply join the sequence.
  void Record(std::string_view, void* record, void (*visit)(void*, FieldVisitor&)) override { visit(record, *this); }
};

// Writes the recorded values into the copy, re-pointing references that lead inside the source tree.
class Replayer final : public FieldVisitor {
 public:
  // Keeps references to the values and maps, which must therefore outlive the replayer.
  Replayer(const std::vector<Value>& values, const std::map<const Object*, Object*>& objects,
           const std::map<const Component*, Component*>& components)
      : values(values), objects(objects), components(components) {}

  void Field(std::string_view, bool& v) override { v = Next<bool>(); }
  void Field(std::string_view, int& v) override { v = Next<int>(); }
  void Field(std::string_view, int64_t& v) override { v = Next<int64_t>(); }
  void Field(std::string_view, float& v) override { v = Next<float>(); }
  void Field(std::string_view, double& v) override { v = Next<double>(); }
  void Field(std::string_view, std::string& v) override { v = Next<std::string>(); }
  void Field(std::string_view, glm::vec2& v) override { v = Next<glm::vec2>(); }
  void Field(std::string_view, glm::vec3& v) override { v = Next<glm::vec3>(); }
  void Field(std::string_view, glm::vec4& v) override { v = Next<glm::vec4>(); }
  void Field(std::string_view, Color& v) override { v = Next<Color>(); }
  void Field(std::string_view, Clickable& v) override {
    const Clickable& from = *Next<ClickValue>().clickable;
    // Clearing first keeps the source's handlers from being added to those the new component may
    // already have.
    v.BoundHandlers().clear();
    for (auto& bound : from.BoundHandlers()) v.BoundHandlers().push_back({bound.handler, Map(bound.target.Get())});
  }
  void Enum(std::string_view, int& v, std::span<const EnumName>) override { v = Next<int>(); }
  void Reference(std::string_view, const RefAccess& ref) override {
    RefValue r = Next<RefValue>();
    if (ref.toObject) {
      auto it = objects.find(r.object);
      // A target outside the source tree, or null, is not in the map and is carried over as it is.
      ref.setObject(ref.ref, it == objects.end() ? r.object : it->second);
    } else {
      ref.setComponent(ref.ref, Map(r.component));
    }
  }
  void List(std::string_view, const ListAccess& list) override {
    std::size_t n = Next<std::size_t>();
    // Resized before the visits, since each visit writes into an element that must already exist.
    list.resize(list.list, n);
    for (std::size_t i = 0; i < n; ++i) list.visit(list.list, i, *this);
  }
  void Record(std::string_view, void* record, void (*visit)(void*, FieldVisitor&)) override { visit(record, *this); }

 private:
  template <class T>
  const T& Next() {
    // Values are matched by position and type, not by field name. Running out of them, or meeting
    // another type, means that source and copy listed different fields, and throwing keeps a value
    // from landing in the wrong one.
    if (at >= values.size()) throw EngineError("a component lists different fields for its copy");
    const T* v = std::get_if<T>(&values[at++]);
    if (!v) throw EngineError("a component lists different fields for its copy");
    return *v;
  }
  // Gives the copy of a component inside the source tree, and returns an outside or null one
  // unchanged.
  Component* Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }

  const std::vector<Value>& values;
  const std::map<const Object*, Object*>& objects;
  const std::map<const Component*, Component*>& components;
  // One cursor runs through nested lists and records too, as they were recorded flat.
  std::size_t at = 0;
};

struct Copying {
  std::map<const Object*, Object*> objects;
  std::map<const Component*, Component*> components;
  // Keeps the components in tree order, which the maps, sorted by address, do not.
  std::vector<std::pair<Component*, Component*>> pairs;  // source, copy

  std::unique_ptr<Object> Copy(const Object& from) {
    auto to = std::make_unique<Object>(from.Name());
    to->SetTag(from.Tag());
    if (!from.ActiveSelf()) to->SetActive(false);
    const Transform& t = from.transform();
    // The local pose is enough, since the world pose follows from where the copy is attached.
    to->transform().SetLocalPose(t.LocalPosition(), t.LocalEulerAngles(), t.LocalScale());
    objects[&from] = to.get();
    for (int i = 0; i < from.ComponentCount(); ++i) {
      Component& c = from.ComponentAt(i);
      // Looks up the dynamic type, so a derived component is made as itself. An unregistered type
      // ends the whole copy, and the unique_ptrs free what was built so far.
      const ComponentType* type = ComponentTypes::Find(typeid(c));
      if (!type) throw EngineError("cannot copy " + DescribeTarget(c) + ": its type is not registered");
      Component& made = ObjectAccess::AddComponent(*to, type->make());
      if (!c.Enabled()) made.SetEnabled(false);
      components[&c] = &made;
      pairs.emplace_back(&c, &made);
    }
    // Each child arrives with its whole subtree already copied, in the source's order.
    for (int i = 0; i < from.ChildCount(); ++i) ObjectAccess::AddChild(*to, Copy(from.Child(i)));
    return to;
  }
};

}  // namespace

std::unique_ptr<Object> CopyTree(const Object& source) {
  Copying copying;
  auto root = copying.Copy(source);
  // Starts once the whole tree is mapped. If a component on A refers to A's child B, B's copy is
  // found here; while A's components were being made, B had none yet.
  for (auto& [from, to] : copying.pairs) {
    // A fresh recorder for each pair starts the values at index 0, where the new replayer begins
    // reading.
    Recorder recorder;
    from->Fields(recorder);
    Replayer replayer(recorder.values, copying.objects, copying.components);
    to->Fields(replayer);
  }
  return root;
}

Object& Instantiate(const Object& source, Object* parent) {
  Engine& engine = Engine::Current();
  Scene* scene = parent ? parent->GetScene() : engine.scenes().Active();
  // Checked before copying, so a failure here leaves nothing half built. A parent needs no active
  // scene, because its own scene is used.
  if (!parent && !scene) throw EngineError("no scene is active for a copy of " + source.Name());
  auto copy = CopyTree(source);
  // Only the root is renamed: "Card" becomes "Card(Clone)" and its children keep their names.
  copy->SetName(source.Name() + "(Clone)");
  Object& made =
      parent ? ObjectAccess::AddChild(*parent, std::move(copy)) : ObjectAccess::AddRoot(*scene, std::move(copy));
  ObjectAccess::SetScene(made, scene);
  // Comes last, so that the lifecycle refreshes a tree whose fields, parent and scene are already
  // in place.
  engine.lifecycle().Refresh(made);
  return made;
}

Object& Instantiate(std::string_view templateName, Object* parent) {
  return Instantiate(Engine::Current().scenes().templates().Get(templateName), parent);
}

}  // namespace ambrel
