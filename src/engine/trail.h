// A ribbon left behind a moving object: the points it passed in the last `time` seconds, drawn as a
// strip that narrows and fades towards its tail.
#pragma once

#include <deque>

#include "engine/renderable.h"

namespace ambrel {

class Trail : public Renderable {
 public:
  SpriteRef picture;  // stretched along the ribbon; a plain colour without one
  float time = 0.4f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color endColor{1, 1, 1, 0};  // at the tail; the head takes `color`
  float minDistance = 0.03f;   // a new point once the object has moved this far
  bool emitting = true;

  void Fields(FieldVisitor& f) override;
  void Clear() { points.clear(); }
  int PointCount() const { return static_cast<int>(points.size()); }

  // Records the object's place and forgets points older than `time`; the frame does it after the
  // objects have moved.
  void Step(float dt);
  void Draw(DrawContext& context) override;

 protected:
  void OnEnable() override { Clear(); }
  void LateUpdate(float dt) override { Step(dt); }

 private:
  struct Point {
    glm::vec2 position;
    float age;
  };
  std::deque<Point> points;  // newest first
};

}  // namespace ambrel
