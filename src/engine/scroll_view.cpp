/*
 * Each frame Update applies the content's Layout, turns the pointer's drag or the leftover glide
 * into an offset, and lets Place write that offset to the content's position. The offset is in the
 * view's local units and rests between zero and Range, but may lie outside it during a drag or
 * while springing back. Normalized and ScrollTo convert between it and fractions of that range.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/renderable.h"

namespace ambrel {

void ScrollView::Fields(FieldVisitor& f) {
  f("size", size);
  f("horizontal", horizontal);
  f("vertical", vertical);
  f("deceleration", deceleration);
  f("pullBack", pullBack);
  f("contentSize", contentSize);
}

void ScrollView::Awake() {
  Mask* mask = object().Get<Mask>();
  if (!mask) mask = &object().Add<Mask>();
  mask->size = size;
  Place();
}

Object* ScrollView::Content() const { return object().Find("content"); }

// Content of 4 by 10 in a view of 4 by 3 with only vertical on gives {0, 7}. Content smaller than
// the view gives 0, never a negative range.
glm::vec2 ScrollView::Range() const {
  glm::vec2 content = contentSize;
  if (Object* c = Content())
    if (Layout* layout = c->Get<Layout>()) content = layout->ContentSize();
  return {horizontal ? std::max(0.0f, content.x - size.x) : 0.0f, vertical ? std::max(0.0f, content.y - size.y) : 0.0f};
}

// The clamp matters while the offset is past an end, and an axis with no range reports 0 instead
// of dividing by zero.
glm::vec2 ScrollView::Normalized() const {
  glm::vec2 range = Range();
  return {range.x > 0 ? std::clamp(offset.x / range.x, 0.0f, 1.0f) : 0.0f,
          range.y > 0 ? std::clamp(offset.y / range.y, 0.0f, 1.0f) : 0.0f};
}

void ScrollView::ScrollTo(glm::vec2 normalized) {
  offset = glm::clamp(normalized, glm::vec2(0), glm::vec2(1)) * Range();
  velocity = {0, 0};
  Place();
}

void ScrollView::Place() {
  Object* content = Content();
  if (!content) return;
  // Scrolling on moves the content left and up, so later items come into view.
  glm::vec3 at = content->transform().LocalPosition();
  at.x = -size.x / 2 - offset.x;
  at.y = size.y / 2 + offset.y;
  content->transform().SetLocalPosition(at);
}

void ScrollView::Update(float dt) {
  if (Layout* layout = Content() ? Content()->Get<Layout>() : nullptr) layout->Apply();
  Input& input = Engine::Current().input();
  glm::vec2 axes(horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f);
  glm::vec2 pointer(transform().WorldToLocal(glm::vec3(input.PointerWorld(), 0)));
  if (input.PointerDown() && std::abs(pointer.x) <= size.x / 2 && std::abs(pointer.y) <= size.y / 2) {
    dragging = true;
    grabbed = pointer;
    grabbedOffset = offset;
    velocity = {0, 0};
  }
  glm::vec2 range = Range();
  if (dragging) {
    glm::vec2 moved = (pointer - grabbed) * axes;
    glm::vec2 next = grabbedOffset + glm::vec2(-moved.x, moved.y);
    // Must run before offset is overwritten, as it needs the last frame's value. Half old and half
    // new speed evens out jitter: from rest, 0.1 units in 0.02 s gives 2.5 units a second.
    if (dt > 0) velocity = velocity * 0.5f + (next - offset) / dt * 0.5f;
    offset = next;
    if (input.PointerUp() || !input.PointerHeld()) dragging = false;
  } else {
    offset += velocity * dt;
    // The power of dt makes the slowing independent of frame rate: two half-second steps slow it
    // as much as one whole second.
    velocity *= std::pow(deceleration, dt);
    // Past an end the content springs back, and its glide stops there.
    glm::vec2 clamped = glm::clamp(offset, glm::vec2(0), range);
    if (clamped != offset) {
      // Capped at 1 so a long frame lands on the end instead of overshooting; dt 0.02 with
      // pullBack 0.1 covers a fifth of the way.
      float k = pullBack > 0 ? std::min(1.0f, dt / pullBack) : 1.0f;
      offset += (clamped - offset) * k;
      if (std::abs(offset.x - clamped.x) < 1e-3f && std::abs(offset.y - clamped.y) < 1e-3f) offset = clamped;
      velocity = {0, 0};
    }
    if (std::abs(velocity.x) < 1e-3f && std::abs(velocity.y) < 1e-3f) velocity = {0, 0};
  }
  Place();
}

AMBREL_COMPONENT(ScrollView);

}  // namespace ambrel
