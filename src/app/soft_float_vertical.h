// A gentle up-and-down bob of an object about the place where it stood when the bobbing began: items
// waiting to be collected, coins on a pile.
#pragma once

#include <glm/vec3.hpp>

#include "engine/component.h"

namespace ambrel {

class SoftFloatVertical : public Component {
 public:
  float cycleTime = 4.5f;
  float elevateRange = 0.05f;

  void Fields(FieldVisitor& f) override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  glm::vec3 recorded{0};
  bool recordedOnce = false;
  float time = 0;
};

}  // namespace ambrel
