// Stacks the small event's button under the collection event's on the home screen: while both events
// run, the small one moves down to make room; otherwise it stands where the scene put it.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class Object;

class EventButtonSorter : public Component {
 public:
  Ref<Object> collectionEventRoot;
  Ref<Object> smallEventRoot;
  float offsetYposition = -0.4f;

  void Fields(FieldVisitor& f) override;
  void SortEventButtons();
  // The sorter of the loaded scenes, when there is one.
  static void SortAll();

 protected:
  void Start() override;

 private:
  float smallEventYInitPostion = 0;
};

}  // namespace ambrel
