// A window onto content larger than itself: what lies outside its rectangle is clipped, and the
// player drags the content along, with a glide after letting go and a soft pull back at the ends.
// The content is the child named "content", laid out from the view's top left corner; its size is
// its Layout's when it has one.
#pragma once

#include "engine/component.h"
#include "engine/field_visitor.h"

#include <glm/vec2.hpp>

namespace ambrel {

class ScrollView : public Component {
 public:
  glm::vec2 size{4, 3};  // the visible rectangle, centred on the object
  bool horizontal = false;
  bool vertical = true;
  float deceleration = 0.135f;  // what is left of the glide's speed after a second
  float pullBack = 0.1f;        // seconds to spring back from past an end
  glm::vec2 contentSize{0, 0};  // used when the content has no Layout

  void Fields(FieldVisitor& f) override;
  // 0 at the start (top, left) and 1 at the end, on each axis.
  glm::vec2 Normalized() const;
  void ScrollTo(glm::vec2 normalized);
  bool Dragging() const { return dragging; }
  // How far the content can move on each axis.
  glm::vec2 Range() const;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  Object* Content() const;
  void Place();

  glm::vec2 offset{0, 0};  // the content's displacement from its start place, growing to the end
  glm::vec2 velocity{0, 0};
  glm::vec2 grabbed{0, 0};
  glm::vec2 grabbedOffset{0, 0};
  bool dragging = false;
};

}  // namespace ambrel
