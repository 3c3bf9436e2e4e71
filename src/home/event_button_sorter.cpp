/*
 * Puts the small event's button at one of two heights. Start records the height the scene gave it
 * and sorts once; after that the button moves when something calls for a new sort.
 */
#include "home/event_button_sorter.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "state/game.h"

namespace ambrel {

AMBREL_COMPONENT(EventButtonSorter);

void EventButtonSorter::Fields(FieldVisitor& f) {
  f("collectionEventRoot", collectionEventRoot);
  f("smallEventRoot", smallEventRoot);
  f("offsetYposition", offsetYposition);
}

void EventButtonSorter::Start() {
  // Must be read before the first sort, or a shifted height would be taken for the resting one.
  if (smallEventRoot) smallEventYInitPostion = smallEventRoot->transform().LocalPosition().y;
  SortEventButtons();
}

void EventButtonSorter::SortEventButtons() {
  if (!smallEventRoot) return;
  // `offsetYposition` is the local height itself, not an amount to add: a button resting at 0.2
  // goes to -0.4, not to -0.2.
  float y = Game::IsEventActive() && Game::IsSmallEventActive() ? offsetYposition : smallEventYInitPostion;
  glm::vec3 at = smallEventRoot->transform().LocalPosition();
  if (at.y != y) smallEventRoot->transform().SetLocalPosition({at.x, y, at.z});
}

void EventButtonSorter::SortAll() {
  if (auto* sorter = Engine::Current().scenes().FindComponent<EventButtonSorter>(true)) sorter->SortEventButtons();
}

}  // namespace ambrel
