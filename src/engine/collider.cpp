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

// Where an object stands in the order of the loaded scenes, depth first, appended to `place`: its
// scene, then the index of each object on the way down from its root.
void AppendTreePlace(const Object& o, std::vector<int>& place) {
  std::size_t from = place.size();
  for (const Object* at = &o; at; at = at->Parent()) place.push_back(at->SiblingIndex());
  Scenes& scenes = Engine::Current().scenes();
  int scene = 0;
  while (scene < scenes.Count() && &scenes.At(scene) != o.GetScene()) ++scene;
  place.push_back(scene);
  std::reverse(place.begin() + static_cast<std::ptrdiff_t>(from), place.end());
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
  // Its tree place in the shared list of places, worked out only where another hit lies as near.
  std::size_t placeFrom = 0, placeTo = 0;
};

}  // namespace

std::vector<Collider*> PointTest(glm::vec2 world) {
  std::vector<Hit> hits;
  for (Collider* c : Engine::Current().LiveColliders())
    if (c->Contains(world)) hits.push_back({c, c->transform().WorldPosition().z});
  // Nearest first; on a tie the later in the scene order, and on one object the earlier component.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.z < b.z; });
  std::vector<int> places;
  for (auto tie = hits.begin(); tie != hits.end();) {
    auto end = std::find_if(tie, hits.end(), [&](const Hit& h) { return h.z != tie->z; });
    if (end - tie > 1) {
      for (auto h = tie; h != end; ++h) {
        h->placeFrom = places.size();
        AppendTreePlace(h->collider->object(), places);
        h->placeTo = places.size();
      }
      std::sort(tie, end, [&](const Hit& a, const Hit& b) {
        auto a0 = places.begin() + static_cast<std::ptrdiff_t>(a.placeFrom);
        auto a1 = places.begin() + static_cast<std::ptrdiff_t>(a.placeTo);
        auto b0 = places.begin() + static_cast<std::ptrdiff_t>(b.placeFrom);
        auto b1 = places.begin() + static_cast<std::ptrdiff_t>(b.placeTo);
        if (!std::equal(a0, a1, b0, b1)) return std::lexicographical_compare(b0, b1, a0, a1);
        return ComponentIndex(*a.collider) < ComponentIndex(*b.collider);
      });
    }
    tie = end;
  }
  std::vector<Collider*> found;
  found.reserve(hits.size());
  for (auto& h : hits) found.push_back(h.collider);
  return found;
}

}  // namespace ambrel
