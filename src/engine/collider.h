// Shapes that a point can hit, for buttons, cards and drag targets. A collider follows the whole
// transform of its object (position, turn and scale up the chain); the point test gives the nearest
// first.
#pragma once

#include "engine/component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace ambrel {

class Collider : public Component {
 public:
  // Local offset of the shape's centre.
  glm::vec2 offset{0};

  // The world point is inside the shape, as the transform now places it.
  virtual bool Contains(glm::vec2 world) const = 0;
  void Fields(FieldVisitor& f) override;

 protected:
  // The live ones are listed with the engine, so that the point test asks them alone.
  void OnEnable() override;
  void OnDisable() override;
  // The point in the shape's own frame (offset removed); nullopt-like false when the transform
  // collapses the shape to nothing (a scale of 0).
  bool ToLocal(glm::vec2 world, glm::vec2& local) const;
};

class BoxCollider : public Collider {
 public:
  glm::vec2 size{1, 1};
  bool Contains(glm::vec2 world) const override;
  void Fields(FieldVisitor& f) override;
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;
  bool Contains(glm::vec2 world) const override;
  void Fields(FieldVisitor& f) override;
};

class PolygonCollider : public Collider {
 public:
  std::vector<glm::vec2> points;  // local, in order around the shape
  bool Contains(glm::vec2 world) const override;
  void Fields(FieldVisitor& f) override;
};

// Every enabled collider on an active object that contains the point, nearest to the viewer first:
// lower world z is nearer, and on a tie the later in the scene order (drawn on top) comes first.
std::vector<Collider*> PointTest(glm::vec2 world);

}  // namespace ambrel
