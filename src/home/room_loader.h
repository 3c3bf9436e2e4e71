// Keeps only the room in view and its two neighbours active, so that the house draws and ticks three
// rooms however many it has. A room far from view is switched off and back on when it comes near.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class Object;
class RoomsView;

class RoomLoader : public Component {
 public:
  static constexpr float offsetX = 24.0f;

  Ref<Object> roomsRoot;  // the pages, named "01", "02", ...
  Ref<RoomsView> pager;
  Ref<Object> spinner;  // shown while a room comes back on

  void Fields(FieldVisitor& f) override;

  void ReloadRooms();
  const std::vector<int>& LoadedRooms() const { return loadedRooms; }

 protected:
  void Start() override;

 private:
  void LoadRooms(int current, int last);
  void UnloadRooms(int current, int last);

  // Pages start as they are authored, so nothing changes before the first turn of the page.
  std::vector<int> loadedRooms{1, 2, 3, 4, 5};
};

}  // namespace ambrel
