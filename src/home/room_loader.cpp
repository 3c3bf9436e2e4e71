/*
 * Answers a page change by switching on the rooms within one page of the current one and switching
 * off the others that loadedRooms lists. Both passes go by that list, so a room is touched only
 * when it enters or leaves the range.
 */
#include "home/room_loader.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "home/rooms_view.h"

namespace ambrel {

AMBREL_COMPONENT(RoomLoader);

void RoomLoader::Fields(FieldVisitor& f) {
  f("roomsRoot", roomsRoot);
  f("pager", pager);
  f("spinner", spinner);
}

void RoomLoader::Start() {
  if (pager) pager->OnPageChanged.Subscribe(*this, [this] { ReloadRooms(); });
}

void RoomLoader::ReloadRooms() {
  if (!pager || !roomsRoot) return;
  int current = pager->Page();
  int last = roomsRoot->ChildCount();
  // With the starting list of 1 to 5, a turn to page 3 of 8 finds 2 to 4 already listed, then
  // switches off 1 and 5 and drops them.
  LoadRooms(current, last);
  UnloadRooms(current, last);
}

void RoomLoader::LoadRooms(int current, int last) {
  // Clamped to the pages that exist: on page 1 the range is 1 to 2.
  for (int page = std::max(current - 1, 1); page <= std::min(current + 1, last); ++page) {
    if (std::ranges::find(loadedRooms, page) != loadedRooms.end()) continue;
    loadedRooms.push_back(page);
    Object* shown = nullptr;
    if (spinner) {
      shown = &Instantiate(*spinner, roomsRoot.Get());
      shown->transform().SetLocalPosition({static_cast<float>(page) * offsetX, 0, 0});
      shown->SetActive(true);
    }
    if (Object* room = roomsRoot->Find(fmt::format("{:02}", page))) room->SetActive(true);
    if (shown) {
      shown->SetActive(false);
      Destroy(*shown);
    }
  }
}

void RoomLoader::UnloadRooms(int current, int last) {
  for (int page = 1; page <= last; ++page) {
    if (std::abs(page - current) <= 1) continue;
    auto it = std::ranges::find(loadedRooms, page);
    if (it == loadedRooms.end()) continue;
    if (Object* room = roomsRoot->Find(fmt::format("{:02}", page))) room->SetActive(false);
    loadedRooms.erase(it);
  }
}

}  // namespace ambrel
