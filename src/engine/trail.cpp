/*
 * Keeps a queue of past positions, newest first, and turns it into a strip of quads. Step ages and
 * drops points before it records the object's place; Draw then derives width, colour and texture
 * position from each point's age as a share of `time`.
 */
#include "engine/trail.h"

#include <algorithm>
#include <cmath>

#include "engine/component_types.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace ambrel {

namespace {

glm::vec2 Normal(glm::vec2 from, glm::vec2 to) {
  // Coinciding points, possible when minDistance is 0, have no direction, so a fixed one avoids
  // dividing by zero.
  glm::vec2 d = to - from;
  float length = std::hypot(d.x, d.y);
  return length > 0 ? glm::vec2(-d.y, d.x) / length : glm::vec2(0, 1);
}

}  // namespace

void Trail::Fields(FieldVisitor& f) {
  Renderable::Fields(f);
  picture.Fields(f);
  f("time", time);
  f("startWidth", startWidth);
  f("endWidth", endWidth);
  f("endColor", endColor);
  f("minDistance", minDistance);
  f("emitting", emitting);
}

void Trail::Step(float dt) {
  for (Point& p : points) p.age += dt;
  while (!points.empty() && points.back().age > time) points.pop_back();
  // With emitting off, the points already laid still age, so the ribbon runs out from its tail.
  if (!emitting) return;
  glm::vec2 here(transform().WorldPosition());
  if (points.empty()) {
    points.push_front({here, 0});
    return;
  }
  glm::vec2 d = here - points.front().position;
  if (std::hypot(d.x, d.y) >= minDistance) {
    points.push_front({here, 0});
  } else if (points.size() == 1) {
    // A lone point stays fresh while the object rests, so the next ribbon starts there at full
    // width.
    points.front().age = 0;
  }
}

void Trail::Draw(DrawContext& context) {
  // A segment needs two points, and ages are divided by `time` below.
  if (points.size() < 2 || color.a <= 0 || time <= 0) return;
  const Sprite* sprite = picture.Resolve(context.sprites);
  glm::vec2 uvMin = sprite ? sprite->uvMin : glm::vec2(0), uvMax = sprite ? sprite->uvMax : glm::vec2(1);
  context.list.BeginItem(Key(), sprite ? sprite->texture : nullptr);
  // Each point's side offset follows the direction through it, so segments meet without gaps.
  auto side = [&](size_t i) {
    glm::vec2 before = points[i > 0 ? i - 1 : i].position, after = points[i + 1 < points.size() ? i + 1 : i].position;
    // With the default widths and time, age 0.1 gives t = 0.25 and width 0.15, so 0.075 to each
    // side.
    float t = std::clamp(points[i].age / time, 0.0f, 1.0f);
    float width = startWidth + (endWidth - startWidth) * t;
    return Normal(after, before) * (width / 2);
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    glm::vec2 a = points[i].position, b = points[i + 1].position;
    glm::vec2 sa = side(i), sb = side(i + 1);
    float ta = std::clamp(points[i].age / time, 0.0f, 1.0f), tb = std::clamp(points[i + 1].age / time, 0.0f, 1.0f);
    Quad quad;
    quad.corners = {b - sb, a - sa, a + sa, b + sb};
    float ua = uvMin.x + (uvMax.x - uvMin.x) * ta, ub = uvMin.x + (uvMax.x - uvMin.x) * tb;
    quad.uvs = {glm::vec2(ub, uvMax.y), glm::vec2(ua, uvMax.y), glm::vec2(ua, uvMin.y), glm::vec2(ub, uvMin.y)};
    context.list.AddQuad(quad, MixColors(color, endColor, (ta + tb) / 2));
  }
}

AMBREL_COMPONENT(Trail);

}  // namespace ambrel
