// What the new version brings, shown over the home screen in a scene of its own; once the player
// has closed it, the scene unloads itself.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class WindowBaseOld;

class ChangeLogWindow : public Component {
 public:
  Ref<WindowBaseOld> window;

  void Fields(FieldVisitor& f) override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  bool closing = false;
};

}  // namespace ambrel
