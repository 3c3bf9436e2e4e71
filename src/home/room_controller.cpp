/*
 * Finds a room's pieces by name and animates them: a pulsing glow marks an item's spot, and a
 * flying picture delivers the item. The quest's name is the key throughout, matching a child of
 * questItemsGO and a child of itemsHintPositions. Start gathers the pieces into allItemsGO, and
 * CollectRewardItem walks that list after the flight to fade one piece out and another in.
 */
#include "home/room_controller.h"

#include <array>
#include <cmath>

#include "app/asset_references.h"
#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "state/game_data.h"

namespace ambrel {

AMBREL_COMPONENT(RoomController);

void RoomController::Fields(FieldVisitor& f) {
  f("questItemsGO", questItemsGO);
  f("replacableSceneItemsGO", replacableSceneItemsGO);
  f("itemsHintPositions", itemsHintPositions);
  f("flyingItem", flyingItem);
  f("hintParticle", hintParticle);
  f("sfxPlaceItem", sfxPlaceItem);
}

void RoomController::Start() {
  // Emptied first, so that another run would not list a piece twice. A missing group simply adds
  // nothing.
  allItemsGO.clear();
  for (const Ref<Object>& group : {replacableSceneItemsGO, questItemsGO})
    for (int i = 0; group && i < group->ChildCount(); ++i) allItemsGO.emplace_back(group->Child(i));
}

Object* RoomController::QuestItem(const std::string& questName) const {
  if (!questItemsGO) return nullptr;
  for (int i = 0; i < questItemsGO->ChildCount(); ++i)
    if (questItemsGO->Child(i).Name() == questName) return &questItemsGO->Child(i);
  return nullptr;
}

glm::vec3 RoomController::GetItemHintPosition(const std::string& questName) const {
  for (int i = 0; itemsHintPositions && i < itemsHintPositions->ChildCount(); ++i)
    if (itemsHintPositions->Child(i).Name() == questName)
      return itemsHintPositions->Child(i).transform().WorldPosition();
  return glm::vec3(0);
}

void RoomController::HintItem(const std::string& questName) {
  if (!hintParticle) return;
  hintParticle->SetActive(true);
  hintParticle->transform().SetWorldPosition(GetItemHintPosition(questName) - glm::vec3(0, kHintDrop, 0));
  // The loop has no end and Yoyo turns it round after each pass, so the scale swings between 0.8
  // and 1.15, taking 0.6 seconds each way.
  TweenEx::Scale(*hintParticle, glm::vec3(0.8f), glm::vec3(1.15f), kHintPulse)
      .Ease(Ease::InOutSine)
      .Loops(-1, LoopType::Yoyo);
}

void RoomController::StopHint() {
  if (hintParticle) hintParticle->SetActive(false);
}

namespace {

// The object and its direct children, not what lies deeper.
void FadeShallow(Object& o, float from, float to, float time) {
  TweenEx::Alpha(o, from, to, time);
  for (int i = 0; i < o.ChildCount(); ++i) TweenEx::Alpha(o.Child(i), from, to, time);
}

}  // namespace

// The picture rises over the room and comes down on the item's point, then shrinks away as the item
// itself fades in.
Routine RoomController::CollectRewardItem(QuestData quest, std::string iconAtlas, std::string iconSprite,
                                          glm::vec3 from) {
  std::string name = GameData::GetQuestName(quest);
  glm::vec3 spot = GetItemHintPosition(name);
  Ref<Object> flying;
  if (flyingItem) {
    Object& copy = Instantiate(*flyingItem, &object());
    copy.transform().SetWorldPosition(from);
    copy.SetActive(true);
    if (auto* sprite = copy.Get<SpriteRenderer>()) {
      sprite->layer = Layer::Default;
      sprite->order = 0;
      // The picture lands at the size the item stands at.
      if (Object* item = QuestItem(name))
        if (auto* placed = item->Get<SpriteRenderer>()) sprite->size = placed->size;
    }
    copy.Need<ABSpriteReference>().Set(iconAtlas, iconSprite);
    // The bend lies half the horizontal distance to the right of the start and kFlightRise above
    // the spot: from x 1 to a spot at x 5, y 3 it is at x 3, y 5.
    glm::vec3 bend{from.x + std::abs(spot.x - from.x) * 0.5f, spot.y + kFlightRise, 0};
    std::array<glm::vec3, 4> path{from, bend, spot, spot};
    Engine::Current().tweens().Path(copy, path, kFlightTime).Ease(Ease::InOutQuad);
    // The life of 1.5 seconds covers the flight of 1 and the shrink of 0.5, so a change to either
    // time means a change to kCopyLife too.
    Destroy(copy, kCopyLife);
    flying = copy;
  }
  UiSound::Play(sfxPlaceItem);
  co_await Seconds(kFlightTime);
  // The copy may have gone during the wait, so it is reached through the Ref, which can be tested.
  if (flying) Engine::Current().tweens().Scale(*flying, glm::vec3(0), kItemFadeTime);
  for (const Ref<Object>& each : allItemsGO) {
    if (!each) continue;
    // A quest that replaces nothing has an empty name here; the first test keeps it from matching
    // an unnamed object.
    if (!quest.replacableSceneItemName.empty() && each->Name() == quest.replacableSceneItemName) {
      FadeShallow(*each, 1, 0, kItemFadeTime);
    } else if (each->Name() == name) {
      each->SetActive(true);
      FadeShallow(*each, 0, 1, kItemFadeTime);
    }
  }
}

}  // namespace ambrel
