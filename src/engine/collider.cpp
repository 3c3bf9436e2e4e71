#include "engine/collider.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"

#include <algorithm>

namespace ambrel {

AMBREL_COMPONENT(BoxCollider);
AMBREL_COMPONENT(CircleCollider);
AMBREL_COMPONENT(PolygonCollider);

void Collider::Fields(FieldVisitor& f) { f("offset", offset); }

bool Collider::ToLocal(glm::vec2 world, glm::vec2& local) const {
  const glm::mat4& m = transform().WorldMatrix();
  // The shape lies in the object's x-y plane; a collapsed axis hits nothing.
  glm::vec2 ax(m[0]), ay(m[1]);
  float det = ax.x * ay.y - ax.y * ay.x;
  if (std::abs(det) < 1e-12f) return false;
  glm::vec2 d = world - glm::vec2(m[3]);
  local = glm::vec2((d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det) - offset;
  return true;
}

void BoxCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("size", size);
}

bool BoxCollider::Contains(glm::vec2 world) const {
  glm::vec2 p;
  if (!ToLocal(world, p)) return false;
  return std::abs(p.x) <= size.x / 2 && std::abs(p.y) <= size.y / 2;
}

void CircleCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("radius", radius);
}

bool CircleCollider::Contains(glm::vec2 world) const {
  glm::vec2 p;
  if (!ToLocal(world, p)) return false;
  return p.x * p.x + p.y * p.y <= radius * radius;
}

void PolygonCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("points", points);
}

bool PolygonCollider::Contains(glm::vec2 world) const {
  glm::vec2 p;
  if (points.size() < 3 || !ToLocal(world, p)) return false;
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const glm::vec2& a = points[i];
    const glm::vec2& b = points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

void Collider::OnEnable() { Engine::Current().LiveColliders().push_back(this); }

void Collider::OnDisable() { std::erase(Engine::Current().LiveColliders(), this); }

namespace {

int SceneIndex(const Scene* scene) {
  Scenes& scenes = Engine::Current().scenes();
  int index = 0;
  while (index < scenes.Count() && &scenes.At(index) != scene) ++index;
  return index;
}

int Depth(const Object& o) {
  int depth = 0;
  for (const Object* at = o.Parent(); at; at = at->Parent()) ++depth;
  return depth;
}

// Where two objects stand in the order of the loaded scenes, depth first (an object before what is
// under it): negative when `a` comes first. Only the two branches where their ways down from the root
// part are looked at.
int CompareTreePlaces(const Object& a, const Object& b) {
  if (a.GetScene() != b.GetScene())
    if (int scenes = SceneIndex(a.GetScene()) - SceneIndex(b.GetScene()); scenes != 0) return scenes;
  int depthA = Depth(a), depthB = Depth(b);
  const Object* x = &a;
  const Object* y = &b;
  for (int d = depthA; d > depthB; --d) x = x->Parent();
  for (int d = depthB; d > depthA; --d) y = y->Parent();
  if (x == y) return depthA - depthB;
  while (x->Parent() != y->Parent()) {
    x = x->Parent();
    y = y->Parent();
  }
  return x->SiblingIndex() - y->SiblingIndex();
}

int ComponentIndex(const Collider& c) {
  const Object& o = c.object();
  for (int i = 0; i < o.ComponentCount(); ++i)
    if (&o.ComponentAt(i) == &c) return i;
  return 0;
}

struct Hit {
  Collider* collider;
  float z;
};

}  // namespace

std::vector<Collider*> PointTest(glm::vec2 world) {
  std::vector<Hit> hits;
  for (Collider* c : Engine::Current().LiveColliders())
    if (c->Contains(world)) hits.push_back({c, c->transform().WorldPosition().z});
  // Nearest first; on a tie the later in the scene order, and on one object the earlier component.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.z != b.z) return a.z < b.z;
    const Object& x = a.collider->object();
    const Object& y = b.collider->object();
    if (&x != &y) return CompareTreePlaces(x, y) > 0;
    return ComponentIndex(*a.collider) < ComponentIndex(*b.collider);
  });
  std::vector<Collider*> found;
  found.reserve(hits.size());
  for (auto& h : hits) found.push_back(h.collider);
  return found;
}

}  // namespace ambrel
