/*
 * Turns YAML files into trees of objects and keeps the loaded scenes. Load and Unload just queue a
 * request; Apply later takes the queue, and a load goes through a SceneBuilder, which creates the
 * objects and components first and fills in component fields and click handlers once the tree is
 * complete, since references may point forward. Templates are built once, through a builder of
 * their own, and copied into the trees that name them. One reading thread may parse files early;
 * it shares with the building thread the `ahead` and `begun` tables, under aheadLock, and hands
 * over a parse through an AheadFile.
 */
#include "engine/scene.h"

#include "engine/component_types.h"
#include "engine/copy.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/files.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/object.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace ambrel {

namespace {

// A file being read, for messages: "content/scenes/home.yaml:12: unknown component Buton".
struct Source {
  std::string file;
  [[noreturn]] void Fail(const YAML::Node& at, std::string_view message) const {
    int line = at.Mark().line >= 0 ? at.Mark().line + 1 : 0;
    throw EngineError(fmt::format("{}:{}: {}", file, line, message));
  }
};

// Finds the target of a reference written as a path in the file being read.
using Resolver = std::function<Object*(std::string_view path)>;

// The case of the first letter alone tells a component from an object's own key, so "Button" is
// looked up as a type and "tag" is not. The cast is needed because isupper is undefined for a
// negative char.
bool IsComponentKey(const std::string& key) { return !key.empty() && std::isupper(static_cast<unsigned char>(key[0])); }

float Number(const Source& src, const YAML::Node& n) {
  try {
    return n.as<float>();
  } catch (const YAML::Exception&) {
    src.Fail(n, "a number is needed here");
  }
}

// Takes 2 to N numbers and leaves `fill` in the places not given: with N = 3 and fill 0, [4, 5]
// becomes (4, 5, 0). A single number or a longer list is an error.
template <int N>
glm::vec<N, float> Vector(const Source& src, const YAML::Node& n, float fill) {
  glm::vec<N, float> v(fill);
  if (!n.IsSequence() || n.size() < 2 || n.size() > static_cast<std::size_t>(N))
    src.Fail(n, fmt::format("a list of 2 to {} numbers is needed here", N));
  for (std::size_t i = 0; i < n.size(); ++i) v[static_cast<int>(i)] = Number(src, n[i]);
  return v;
}

}  // namespace

// Reads one component's (or record's) fields from a YAML map; a key that names no field is an error.
class YamlFields final : public FieldVisitor {
 public:
  YamlFields(const Source& src, YAML::Node node, Templates& templates, const Resolver& resolve)
      : src(src), node(node), templates(templates), resolve(resolve) {
    if (!this->node.IsMap() && !this->node.IsNull()) src.Fail(this->node, "a map of fields is needed here");
  }
  // Reads one value, the element of a list.
  static YamlFields Element(const Source& src, YAML::Node value, Templates& templates, const Resolver& resolve) {
    // The value goes into `element`, not `node`, so it is reached under the empty name and
    // CheckAllUsed has no keys to look at.
    YamlFields f(src, YAML::Node(YAML::NodeType::Null), templates, resolve);
    f.element = value;
    return f;
  }

  // Compares the keys in the file with the names Take was asked for, so it must run after the
  // fields have been visited; before that, any key would look unknown.
  void CheckAllUsed(std::string_view typeName) const {
    if (!node.IsMap()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
      auto key = it->first.as<std::string>();
      if (!used.count(key)) src.Fail(it->first, fmt::format("{} has no field {}", typeName, key));
    }
  }

  // A key missing from the file leaves `v` as it was, here and in the other overloads. That is how
  // a component keeps its own default, or the value copied from a template, when a file changes
  // just some fields.
  void Field(std::string_view name, bool& v) override {
    if (auto n = Take(name)) v = Scalar<bool>(n, "true or false");
  }
  void Field(std::string_view name, int& v) override {
    if (auto n = Take(name)) v = Scalar<int>(n, "a whole number");
  }
  void Field(std::string_view name, int64_t& v) override {
    if (auto n = Take(name)) v = Scalar<int64_t>(n, "a whole number");
  }
  void Field(std::string_view name, float& v) override {
    if (auto n = Take(name)) v = Scalar<float>(n, "a number");
  }
  void Field(std::string_view name, double& v) override {
    if (auto n = Take(name)) v = Scalar<double>(n, "a number");
  }
  void Field(std::string_view name, std::string& v) override {
    if (auto n = Take(name)) v = Scalar<std::string>(n, "a text");
  }
  void Field(std::string_view name, glm::vec2& v) override {
    if (auto n = Take(name)) v = Vector<2>(src, n, 0);
  }
  void Field(std::string_view name, glm::vec3& v) override {
    if (auto n = Take(name)) v = Vector<3>(src, n, 0);
  }
  void Field(std::string_view name, glm::vec4& v) override {
    if (auto n = Take(name)) v = Vector<4>(src, n, 0);
  }
  void Field(std::string_view name, Color& v) override {
    auto n = Take(name);
    // This test must come before any question about the node's type, because yaml-cpp throws when
    // an absent node is asked for it.
    if (!n) return;
    if (n.IsSequence()) {
      // Missing parts are filled with 1, so [1, 0, 0] is a fully opaque red, where a plain vec4
      // field would get 0 in the last place.
      v = Color::FromVec4(Vector<4>(src, n, 1));
      return;
    }
    auto parsed = Color::Parse(Scalar<std::string>(n, "a colour"));
    if (!parsed) src.Fail(n, "a colour is written #rrggbb or #rrggbbaa");
    v = *parsed;
  }
  void Field(std::string_view name, Clickable& v) override {
    auto n = Take(name);
    if (!n) return;
    // Cleared before binding, so the file's handlers replace those copied from a template instead
    // of joining them. An explicit null therefore leaves no handler at all.
    v.BoundHandlers().clear();
    auto bind = [&](const YAML::Node& h) {
      auto handler = Scalar<std::string>(h, "a handler Type.Method");
      // The name is checked while the file is read, so a misspelt handler fails the build with its
      // line and not at the first click.
      if (!ComponentTypes::FindHandler(handler)) src.Fail(h, "unknown handler " + handler);
      v.BoundHandlers().push_back({handler, {}});
    };
    if (n.IsSequence()) {
      for (const auto& h : n) bind(h);
    } else if (!n.IsNull()) {
      bind(n);
    }
  }
  void Enum(std::string_view name, int& v, std::span<const EnumName> names) override {
    auto n = Take(name);
    if (!n) return;
    auto text = Scalar<std::string>(n, "a name");
    for (const auto& e : names)
      if (e.name == text) {
        v = e.value;
        return;
      }
    // Reached when no name matched. The message lists the accepted names, as in "unknown value
    // Midle (known: Left, Middle)".
    std::string known;
    for (const auto& e : names) known += (known.empty() ? "" : ", ") + std::string(e.name);
    src.Fail(n, fmt::format("unknown value {} (known: {})", text, known));
  }
  // Three forms are read: null clears the reference, a map { template: NAME } points at the
  // template object itself and not at a copy, and a text is a path for the resolver of the file
  // being read.
  void Reference(std::string_view name, const RefAccess& ref) override {
    auto n = Take(name);
    if (!n) return;
    if (n.IsNull()) {
      ref.setObject(ref.ref, nullptr);
      return;
    }
    Object* target = nullptr;
    if (n.IsMap()) {
      // Looked up through a const view for the same reason as in Take: the parse may be kept, and
      // must not gain keys.
      const YAML::Node& map = n;
      if (!map["template"] || map.size() != 1) src.Fail(n, "a reference is a path or { template: NAME }");
      try {
        // Get may build the template here. Its EngineError is not a YAML exception, so it passes
        // the catch below with its own file and line intact.
        target = &templates.Get(map["template"].as<std::string>());
      } catch (const YAML::Exception&) {
        src.Fail(n, "a template name is needed here");
      }
    } else {
      auto path = Scalar<std::string>(n, "a path");
      target = resolve(path);
      if (!target) src.Fail(n, "no object " + path);
    }
    // The target exists but may not be of the kind the field wants; setObject tells so by
    // returning false.
    if (!ref.setObject(ref.ref, target)) src.Fail(n, fmt::format("{} has no {}", target->Path(), ref.typeName));
  }
  void List(std::string_view name, const ListAccess& list) override {
    auto n = Take(name);
    if (!n) return;
    if (!n.IsSequence()) src.Fail(n, "a list is needed here");
    // The list gets the file's length first, so that index i exists when its element is visited.
    list.resize(list.list, n.size());
    for (std::size_t i = 0; i < n.size(); ++i) {
      auto element = Element(src, n[i], templates, resolve);
      list.visit(list.list, i, element);
    }
  }
  void Record(std::string_view name, void* record, void (*visit)(void*, FieldVisitor&)) override {
    auto n = Take(name);
    if (!n) return;
    // The inner reader has its own set of used keys, so a key is checked against the record it
    // stands in and not against the fields of the outer component.
    YamlFields inner(src, n, templates, resolve);
    visit(record, inner);
    inner.CheckAllUsed(name.empty() ? "the record" : name);
  }

 private:
  YAML::Node Take(std::string_view name) {
    // The empty name stands for a lone value, as made by Element.
    if (name.empty()) return element;
    if (!node.IsMap()) return YAML::Node();
    std::string key(name);
    // Noted even when the file lacks the key; that does no harm, since CheckAllUsed goes through
    // the file's keys and not through this set.
    used.insert(key);
    // Read through a const view: the other lookup adds the missing key to the parse, which is kept and
    // built again with every load of the scene.
    const YAML::Node& fields = node;
    return fields[key];
  }
  template <class T>
  T Scalar(const YAML::Node& n, std::string_view what) const {
    try {
      // Turns away null, lists and maps before converting. The EngineError from Fail is not caught
      // below, so it leaves with this message and line.
      if (!n.IsScalar()) src.Fail(n, fmt::format("{} is needed here", what));
      return n.as<T>();
    } catch (const YAML::Exception&) {
      src.Fail(n, fmt::format("{} is needed here", what));
    }
  }

  // Held by reference, like `templates` and `resolve`: the three must outlive the reader.
  const Source& src;
  YAML::Node node;
  YAML::Node element;
  Templates& templates;
  const Resolver& resolve;
  std::set<std::string> used;
};

// Finds the Clickable field called "onClick" on any component of an object.
class FindClick final : public FieldVisitor {
 public:
  Clickable* found = nullptr;
  void Field(std::string_view name, Clickable& v) override {
    // The first match wins when several components have such a field. Lists and records are not
    // searched, as their overrides below do nothing.
    if (name == "onClick" && !found) found = &v;
  }
  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int&) override {}
  void Field(std::string_view, int64_t&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, double&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, glm::vec2&) override {}
  void Field(std::string_view, glm::vec3&) override {}
  void Field(std::string_view, glm::vec4&) override {}
  void Field(std::string_view, Color&) override {}
  void Enum(std::string_view, int&, std::span<const EnumName>) override {}
  void Reference(std::string_view, const RefAccess&) override {}
  void List(std::string_view, const ListAccess&) override {}
  void Record(std::string_view, void*, void (*)(void*, FieldVisitor&)) override {}
};

// Builds object trees from scene and template files. Fields are set once the whole file's tree
// exists, so that references may point forward.
class SceneBuilder {
 public:
  SceneBuilder(Templates& templates, std::string contentRoot) : templates(templates), root(std::move(contentRoot)) {}

  // The parse of a file, read now unless it was kept or read ahead. The parse of a screen handed to
  // ParseAhead is kept, and every later build of it starts from that parse.
  YAML::Node Parse(const Source& src);
  void Forget(const Source& src);
  void ForgetUnlessKept(const Source& src);

  // Uses no builder or store state, because the reading thread calls it too, without a builder.
  static YAML::Node ParseFile(const Source& src) {
    auto text = Files::ReadText(src.file);
    if (!text.value) throw EngineError(fmt::format("{}: cannot read: {}", src.file, text.error.message));
    try {
      return YAML::Load(*text.value);
    } catch (const YAML::ParserException& e) {
      throw EngineError(fmt::format("{}:{}: {}", src.file, e.mark.line + 1, e.msg));
    }
  }

  std::unique_ptr<Object> BuildTemplate(std::string_view name) {
    Source src{fmt::format("{}/templates/{}.yaml", root, name)};
    YAML::Node doc = Parse(src);
    if (!doc.IsMap()) src.Fail(doc, "a template is one object");
    auto made = Build(src, doc);
    Resolver resolve = [&made](std::string_view path) -> Object* {
      // Paths in a template start below its top object: "root/yes" is looked up in its children,
      // and "" or "." is the top object itself. In a scene file the path starts with the name of a
      // top object instead.
      if (path.empty() || path == ".") return made.get();
      return made->Find(path);
    };
    ApplyPending(resolve);
    // A template is built once a run and copied from then on: its parse is not needed again.
    Forget(src);
    return made;
  }

  std::vector<std::unique_ptr<Object>> BuildScene(std::string_view name) {
    Source src{fmt::format("{}/scenes/{}.yaml", root, name)};
    YAML::Node doc = Parse(src);
    // An empty file parses as null and gives a scene without objects, not an error.
    if (doc.IsNull()) return {};
    if (!doc.IsSequence()) src.Fail(doc, "a scene is a list of objects");
    std::vector<std::unique_ptr<Object>> roots;
    for (const auto& n : doc) {
      if (!n.IsMap()) src.Fail(n, "an object is a map");
      roots.push_back(Build(src, n));
    }
    Resolver resolve = [&roots](std::string_view path) -> Object* {
      std::size_t slash = path.find('/');
      std::string_view first = path.substr(0, slash);
      // With two top objects of one name the first in the file is taken. "window/root/yes" picks
      // "window" and asks it for "root/yes".
      for (auto& r : roots)
        if (r->Name() == first) return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
      return nullptr;
    };
    // Must run before returning: the pending entries point at the local `src`, and the resolver at
    // the local `roots`.
    ApplyPending(resolve);
    // Only the screens a player goes round keep their parse for the next build; any other is read again.
    ForgetUnlessKept(src);
    return roots;
  }

 private:
  struct PendingFields {
    // Points at the Source of the running BuildTemplate or BuildScene, which lives on that call's
    // stack.
    const Source* src;
    Component* component;
    YAML::Node fields;
  };
  struct PendingClick {
    const Source* src;
    Object* object;
    YAML::Node handlers;
  };

  // One object node: a template copy or a new object, then its own keys and children.
  // `placed`: a child whose name may lead through the object's own children ("root/yes").
  std::unique_ptr<Object> Build(const Source& src, const YAML::Node& n, bool placed = false) {
    std::unique_ptr<Object> made;
    if (auto t = n["template"]) {
      std::string templateName;
      try {
        templateName = t.as<std::string>();
      } catch (const YAML::Exception&) {
        src.Fail(t, "a template name is needed here");
      }
      try {
        // The tree gets a copy, so what follows changes this object and leaves the template as it
        // is.
        made = CopyTree(templates.Get(templateName));
      } catch (const EngineError& e) {
        // Told again at the place of use, so messages nest: the scene's file and line come first,
        // then the template's own file, line and message.
        src.Fail(t, e.what());
      }
    } else {
      made = std::make_unique<Object>("");
    }
    // Without a name of its own the object keeps the one copied from the template; a new object
    // starts with "", which the next check refuses.
    if (auto name = n["name"]) made->SetName(Text(src, name));
    if (made->Name().empty()) src.Fail(n, "an object needs a name or a template");
    if (!placed && made->Name().find('/') != std::string::npos) src.Fail(n["name"], "a name may not hold /");
    Apply(src, n, *made);
    // Runs before the children of this node are added, so its paths reach children that came with
    // the template, not ones listed under `children`.
    if (auto set = n["set"]) {
      if (!set.IsMap()) src.Fail(set, "set: is a map from a child's path to what to change");
      for (auto it = set.begin(); it != set.end(); ++it) {
        auto path = Text(src, it->first);
        Object* target = made->Find(path);
        if (!target) src.Fail(it->first, fmt::format("{} has no child {}", made->Name(), path));
        if (!it->second.IsMap()) src.Fail(it->second, "a map of what to change is needed here");
        Apply(src, it->second, *target);
      }
    }
    if (auto children = n["children"]) {
      if (!children.IsSequence()) src.Fail(children, "children: is a list of objects");
      for (const auto& c : children) {
        if (!c.IsMap()) src.Fail(c, "an object is a map");
        // "root/yes" puts the child "yes" under the object's own "root".
        Object* under = made.get();
        std::string childName = c["name"] ? Text(src, c["name"]) : "";
        // Splits at the last slash: "a/b/yes" goes under "a/b" with the name "yes". The parent
        // must exist by now, from the template or from an earlier entry of this list.
        std::size_t slash = childName.rfind('/');
        if (slash != std::string::npos) {
          under = made->Find(childName.substr(0, slash));
          if (!under) src.Fail(c["name"], fmt::format("{} has no child {}", made->Name(), childName.substr(0, slash)));
        }
        auto child = Build(src, c, true);
        // The child was built under its full path, which `placed` allows; it is cut to the last
        // part before joining the tree, since Find reads a slash as a step down.
        if (slash != std::string::npos) child->SetName(childName.substr(slash + 1));
        ObjectAccess::AddChild(*under, std::move(child));
      }
    }
    return made;
  }

  // The keys that change an object: its pose, flags and components.
  void Apply(const Source& src, const YAML::Node& n, Object& o) {
    // "name", "template", "set" and "children" are handled by Build. They are listed so that they
    // do not count as unknown, and then match no branch below.
    static const std::set<std::string> objectKeys = {"name",   "template", "set",  "children", "tag",
                                                     "active", "at",       "turn", "scale",    "onClick"};
    Transform& t = o.transform();
    for (auto it = n.begin(); it != n.end(); ++it) {
      auto key = Text(src, it->first);
      YAML::Node v = it->second;
      if (IsComponentKey(key)) {
        const ComponentType* type = ComponentTypes::Find(key);
        if (!type) src.Fail(it->first, "unknown component " + key);
        Component* c = nullptr;
        // A component the object already has, such as one copied from a template, is changed and
        // not doubled; a new one is made when none of this type is found.
        for (int i = 0; i < o.ComponentCount() && !c; ++i)
          if (type->is(o.ComponentAt(i))) c = &o.ComponentAt(i);
        if (!c) c = &ObjectAccess::AddComponent(o, type->make());
        // Put off until the whole tree exists. Two entries for one component are read in this
        // order, so the later one wins where both name a field.
        fields.push_back({&src, c, v});
      } else if (!objectKeys.count(key)) {
        src.Fail(it->first, "unknown key " + key);
      } else if (key == "tag") {
        o.SetTag(Text(src, v));
      } else if (key == "active") {
        try {
          o.SetActive(v.as<bool>());
        } catch (const YAML::Exception&) {
          src.Fail(v, "true or false is needed here");
        }
      } else if (key == "at") {
        t.SetLocalPosition(Vector<3>(src, v, 0));
      } else if (key == "turn") {
        // A lone number turns about z: 90 becomes (0, 0, 90).
        t.SetLocalEulerAngles(v.IsScalar() ? glm::vec3(0, 0, Number(src, v)) : Vector<3>(src, v, 0));
      } else if (key == "scale") {
        // A lone number scales all three axes: 2 becomes (2, 2, 2). A list of two leaves z at 1,
        // so [2, 3] becomes (2, 3, 1).
        t.SetLocalScale(v.IsScalar() ? glm::vec3(Number(src, v)) : Vector<3>(src, v, 1));
      } else if (key == "onClick") {
        clicks.push_back({&src, &o, v});
      }
    }
  }

  void ApplyPending(const Resolver& resolve) {
    // Reading a reference may build another template, but Get does that with a builder of its own,
    // so this vector does not change under the loop.
    for (auto& p : fields) {
      YamlFields reader(*p.src, p.fields, templates, resolve);
      p.component->Fields(reader);
      reader.CheckAllUsed(p.component->TypeName());
    }
    // Comes after the fields, so an object's own `onClick` key replaces handlers set inside the
    // component's map.
    for (auto& p : clicks) {
      FindClick finder;
      for (int i = 0; i < p.object->ComponentCount() && !finder.found; ++i) p.object->ComponentAt(i).Fields(finder);
      if (!finder.found) p.src->Fail(p.handlers, p.object->Name() + " has no component with onClick");
      // Like any field set in a file, it replaces what a template bound. Read as a lone value: a map made
      // round it would be merged into the kept parse and stay there.
      YamlFields reader = YamlFields::Element(*p.src, p.handlers, templates, resolve);
      reader.Field("", *finder.found);
    }
  }

  static std::string Text(const Source& src, const YAML::Node& n) {
    try {
      if (!n.IsScalar()) src.Fail(n, "a text is needed here");
      return n.as<std::string>();
    } catch (const YAML::Exception&) {
      src.Fail(n, "a text is needed here");
    }
  }

  Templates& templates;
  std::string root;
  // Neither list is emptied after ApplyPending, so a builder serves one build; Get and
  // Scenes::Build make a new one each time.
  std::vector<PendingFields> fields;
  std::vector<PendingClick> clicks;
};

// Templates

// A file that the reading thread parses ahead of its build.
struct AheadFile {
  // Guards `done`, `doc` and `error`, which the reading thread sets together.
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  YAML::Node doc;
  std::exception_ptr error;
};

struct Templates::Store {
  // Held by pointer, so a reference returned by Get stays valid while more templates are added,
  // until Clear.
  std::map<std::string, std::unique_ptr<Object>, std::less<>> built;
  // Names whose build is under way, used by Get to catch a template that leads back to itself.
  std::set<std::string, std::less<>> building;
  // Used by the building thread alone, like `built`, `building` and `kept`, and so without a lock.
  std::map<std::string, YAML::Node, std::less<>> parsed;  // by file
  std::set<std::string, std::less<>> kept;                // the scene files handed to ParseAhead
  // Files that the reading thread has found, by file, until they are asked for; shared with the thread.
  std::mutex aheadLock;
  std::map<std::string, std::shared_ptr<AheadFile>, std::less<>> ahead;
  std::set<std::string, std::less<>> begun;  // every file either thread has begun to read
  std::atomic<bool> stopping{false};
  std::thread reader;

  void StopReading() {
    // The reader looks at this flag between files, so the join may wait for the file in hand.
    // After the join the tables need no lock, and the flag is reset so that ParseAhead can start a
    // new reader.
    stopping = true;
    if (reader.joinable()) reader.join();
    stopping = false;
    ahead.clear();
    begun.clear();
  }
  // Destroying a std::thread that is still joinable ends the program, and the reader works on this
  // store's members.
  ~Store() { StopReading(); }
  void ReadAhead(const std::string& root, std::vector<std::string> files);
};

YAML::Node SceneBuilder::Parse(const Source& src) {
  auto& parsed = templates.store->parsed;
  if (auto it = parsed.find(src.file); it != parsed.end()) return it->second;
  std::shared_ptr<AheadFile> early;
  {
    // The search of `ahead` and the entry in `begun` happen under one lock, so either the reader
    // has taken the file or this thread has, not both. The lock is let go before reading or
    // waiting.
    std::lock_guard hold(templates.store->aheadLock);
    auto& ahead = templates.store->ahead;
    if (auto it = ahead.find(src.file); it != ahead.end()) {
      early = std::move(it->second);
      ahead.erase(it);
    } else {
      templates.store->begun.emplace(src.file);
    }
  }
  YAML::Node doc;
  if (!early) {
    doc = ParseFile(src);
  } else {
    std::unique_lock hold(early->lock);
    // Returns at once when the reader has already finished this file.
    early->finished.wait(hold, [&] { return early->done; });
    // The reader's error surfaces here, in the build that needs the file. The entry has left
    // `ahead`, so a later request reads the file itself.
    if (early->error) std::rethrow_exception(early->error);
    doc = early->doc;
  }
  parsed.emplace(src.file, doc);
  return doc;
}

void SceneBuilder::Forget(const Source& src) { templates.store->parsed.erase(src.file); }
void SceneBuilder::ForgetUnlessKept(const Source& src) {
  if (!templates.store->kept.count(src.file)) Forget(src);
}

Templates::Templates() : store(std::make_unique<Store>()) {}
Templates::~Templates() = default;

namespace {

// Every scalar of a parse that names a template file, as ROOT/templates/NAME.yaml.
void NamedTemplates(const YAML::Node& node, const std::string& root, std::vector<std::string>& into) {
  if (node.IsScalar()) {
    const std::string& text = node.Scalar();
    // Cheap tests first, to keep ordinary texts from costing a look at the disk. A text that
    // happens to match a template's name costs no more than an unneeded parse.
    if (!text.empty() && text.size() < 200 && text.find("..") == std::string::npos &&
        text.find(' ') == std::string::npos) {
      std::string file = fmt::format("{}/templates/{}.yaml", root, text);
      std::error_code error;
      // With the error_code form a failed look counts as "no such file" and does not throw.
      if (std::filesystem::is_regular_file(file, error)) into.push_back(std::move(file));
    }
  } else if (node.IsSequence()) {
    for (const auto& element : node) NamedTemplates(element, root, into);
  } else if (node.IsMap()) {
    // Values only; a map's keys do not name templates.
    for (const auto& pair : node) NamedTemplates(pair.second, root, into);
  }
}

}  // namespace

void Templates::Store::ReadAhead(const std::string& root, std::vector<std::string> files) {
  // Files already queued. It keeps templates that name each other from being queued for ever.
  std::set<std::string> met(files.begin(), files.end());
  // `files` grows inside the loop as templates are found, hence an index: push_back may move the
  // elements and would break an iterator.
  for (std::size_t next = 0; next < files.size() && !stopping; ++next) {
    std::shared_ptr<AheadFile> file;
    {
      std::lock_guard hold(aheadLock);
      // A file asked for already has its parse, or is being read by whoever asked.
      if (!begun.emplace(files[next]).second) continue;
      ahead[files[next]] = file = std::make_shared<AheadFile>();
    }
    YAML::Node doc;
    std::exception_ptr error;
    try {
      doc = SceneBuilder::ParseFile(Source{files[next]});
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is stored for Parse
      // to throw again.
      error = std::current_exception();
    }
    std::vector<std::string> named;
    // Done before `done` is set: `doc` and `file->doc` share one parse, and the building thread
    // may work on it from that moment.
    if (!error) NamedTemplates(doc, root, named);
    for (auto& name : named)
      if (met.insert(name).second) files.push_back(std::move(name));
    {
      std::lock_guard hold(file->lock);
      file->doc = doc;
      file->error = error;
      file->done = true;
    }
    file->finished.notify_all();
  }
}

void Templates::ParseAhead(const std::string& contentRoot, std::vector<std::string> scenes) {
  // A finished thread stays joinable until it is joined, so a second call does nothing until Clear
  // has run.
  if (store->reader.joinable()) return;
  std::vector<std::string> files;
  for (const std::string& scene : scenes) {
    std::string file = fmt::format("{}/scenes/{}.yaml", contentRoot, scene);
    store->kept.insert(file);
    if (!store->parsed.count(file)) files.push_back(std::move(file));
  }
  store->reader = std::thread(
      [store = store.get(), contentRoot, files = std::move(files)] { store->ReadAhead(contentRoot, files); });
}

Object& Templates::Get(std::string_view name) {
  if (auto it = store->built.find(name); it != store->built.end()) return *it->second;
  // If a holds b and b holds a, the second request for a arrives while a is still being built and
  // stops here instead of recursing without end.
  if (store->building.count(name)) throw EngineError(fmt::format("template {} contains itself", name));
  std::string key(name);
  store->building.insert(key);
  try {
    SceneBuilder builder(*this, Engine::Current().ContentRoot());
    auto made = builder.BuildTemplate(name);
    store->building.erase(key);
    return *(store->built[key] = std::move(made));
  } catch (...) {
    // Without this a template that failed once would be reported as containing itself the next
    // time.
    store->building.erase(key);
    throw;
  }
}

void Templates::Clear() {
  // First, because the thread still uses the tables and would go on filling them. References got
  // from Get are invalid after this call.
  store->StopReading();
  store->built.clear();
  store->parsed.clear();
  store->kept.clear();
}

// Scene

Scene::Scene(std::string name) : name(std::move(name)) {}
Scene::~Scene() = default;

// The first top object with the name decides: if the rest of the path is not below it, the result
// is null, even when a later one of the same name has it.
Object* Scene::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots)
    if (r->Name() == first) return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
  return nullptr;
}

Object& Scene::At(std::string_view path) const {
  if (Object* o = Find(path)) return *o;
  throw EngineError(fmt::format("no object {}:{}", name, path));
}

// Scenes

Scenes::Scenes() = default;

Scenes::~Scenes() { UnloadAll(); }

// Nothing is read yet. The queue keeps the entry whose request LoadNow completes, and the caller
// gets a copy of that request.
SceneLoad Scenes::Load(std::string name, LoadMode mode) {
  Pending p;
  p.name = std::move(name);
  p.mode = mode;
  pending.push_back(p);
  return p.loaded;
}

SceneUnload Scenes::Unload(std::string name) {
  Pending p;
  p.name = std::move(name);
  p.load = false;
  pending.push_back(p);
  return p.unloaded;
}

Scene* Scenes::Find(std::string_view name) const {
  // A scene in teardown is passed over, so hooks running then cannot find it by name, though Names
  // and Count still include it.
  for (auto& s : loaded)
    if (s->Name() == name && !s->unloading) return s.get();
  return nullptr;
}

std::vector<std::string> Scenes::Names() const {
  std::vector<std::string> names;
  for (auto& s : loaded) names.push_back(s->Name());
  return names;
}

// Runs no hooks and takes effect at once, unlike Load.
Scene& Scenes::Create(std::string name) {
  loaded.push_back(std::make_unique<Scene>(std::move(name)));
  ++loads;
  if (!active) active = loaded.back().get();
  return *loaded.back();
}

void Scenes::Apply() {
  // Moved out first, because hooks run by a load or unload may ask for more. Those requests land
  // in `pending` and wait for the next Apply, and the batch does not change while it is walked.
  auto batch = std::move(pending);
  pending.clear();
  for (auto& p : batch) {
    if (p.load) {
      LoadNow(p);
    } else {
      Scene* s = Find(p.name);
      if (s) UnloadNow(*s);
      p.unloaded.Complete(s != nullptr);
    }
  }
}

std::unique_ptr<Scene> Scenes::Build(std::string_view name) {
  SceneBuilder builder(templateStore, Engine::Current().ContentRoot());
  auto scene = std::make_unique<Scene>(std::string(name));
  for (auto& r : builder.BuildScene(name)) {
    Object& root = ObjectAccess::AddRoot(*scene, std::move(r));
    // The Scene lives on the heap, so this pointer stays right when its owner is later moved into
    // `loaded`.
    ObjectAccess::SetScene(root, scene.get());
  }
  return scene;
}

// The finished scene is dropped at once; it does not enter `loaded`. Templates built on the way
// stay in the store.
void Scenes::Check(std::string_view name) { Build(name); }

void Scenes::LoadNow(Pending& p) {
  std::unique_ptr<Scene> scene;
  try {
    // Built before anything is unloaded, so a wrong file leaves the present scenes running and the
    // caller gets null.
    scene = Build(p.name);
  } catch (const std::exception& e) {
    ReportEngineError(e, "loading scene " + p.name);
    p.loaded.Complete(nullptr);
    return;
  }
  if (p.mode == LoadMode::Single) {
    while (!loaded.empty()) UnloadNow(*loaded.back());
  }
  Scene& s = *scene;
  loaded.push_back(std::move(scene));
  ++loads;
  // Single and Beside make the new scene active, Additive only when there is none. It is set
  // before the hooks run, so that parentless objects they create join the right scene.
  if (p.mode != LoadMode::Additive || !active) active = &s;
  // Every creation hook of the scene runs before any of its start hooks, which wait for the start step.
  Lifecycle& hooks = Engine::Current().lifecycle();
  // The size is read again each round and items are taken by index, since a hook may add top
  // objects.
  for (std::size_t i = 0; i < s.roots.size(); ++i) hooks.Refresh(*s.roots[i]);
  p.loaded.Complete(&s);
}

void Scenes::UnloadNow(Scene& scene) {
  if (scene.unloading) return;
  // Set before the teardown hooks, so that an unload of the same scene from within them returns at
  // the check above.
  scene.unloading = true;
  Lifecycle& hooks = Engine::Current().lifecycle();
  for (std::size_t i = 0; i < scene.roots.size(); ++i) hooks.TearDown(*scene.roots[i]);
  // Looked up after the hooks, which may have changed `loaded`.
  auto it = std::find_if(loaded.begin(), loaded.end(), [&](auto& s) { return s.get() == &scene; });
  // Taken out before the erase, so the objects are destroyed when this function ends, after
  // `loaded` and `active` have let go of the scene.
  std::unique_ptr<Scene> gone = std::move(*it);
  loaded.erase(it);
  // The most recently loaded scene that remains takes over: with A, B and C loaded and C active,
  // unloading C makes B active.
  if (active == &scene) active = loaded.empty() ? nullptr : loaded.back().get();
}

void Scenes::UnloadAll() {
  while (!loaded.empty()) UnloadNow(*loaded.back());
  // Cleared after the unloading, so requests made by teardown hooks are dropped as well. The
  // templates go last, as component fields may refer to template objects.
  pending.clear();
  templateStore.Clear();
}

}  // namespace ambrel
