#include "home/room_controller.h"

#include <array>
#include <cmath>

#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(RoomController);

void RoomController::Fields(FieldVisitor& f) {
  f("questItemsGO", questItemsGO);
  f("replacableSceneItemsGO", replacableSceneItemsGO);
  f("hint", hint);
  f("sfxPlace", sfxPlace);
}

Object* RoomController::QuestItem(const std::string& questName) const {
  if (!questItemsGO) return nullptr;
  for (int i = 0; i < questItemsGO->ChildCount(); ++i)
    if (questItemsGO->Child(i).Name() == questName) return &questItemsGO->Child(i);
  return nullptr;
}

glm::vec3 RoomController::GetItemHintPosition(const std::string& questName) const {
  Object* item = QuestItem(questName);
  return item ? item->transform().WorldPosition() : glm::vec3(0);
}

void RoomController::HintItem(const std::string& questName) {
  Object* item = QuestItem(questName);
  if (!hint || !item) return;
  hint->SetActive(true);
  hint->transform().SetWorldPosition(item->transform().WorldPosition());
  TweenEx::Scale(*hint, glm::vec3(0.8f), glm::vec3(1.15f), kHintPulse).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
}

void RoomController::StopHint() {
  if (hint) hint->SetActive(false);
}

// The copy rises over the room and comes down on the spot, then shrinks away as the item itself fades in.
Routine RoomController::CollectRewardItem(std::string questName, std::string replaces, glm::vec3 from) {
  Object* item = QuestItem(questName);
  if (!item) co_return;
  // The item flies as a copy, so that the placed one keeps its authored pose.
  Object& flying = Instantiate(*item, &object());
  flying.SetActive(true);
  glm::vec3 spot = item->transform().WorldPosition();
  flying.transform().SetWorldPosition(from);
  glm::vec3 bend{from.x + std::abs(spot.x - from.x) * 0.5f, spot.y + kFlightRise, 0};
  std::array<glm::vec3, 4> path{from, bend, spot, spot};
  Tweens& tweens = Engine::Current().tweens();
  tweens.Path(flying, path, kFlightTime).Ease(Ease::InOutQuad);
  UiSound::Play(sfxPlace);
  Destroy(flying, kCopyLife);
  Ref<Object> copy(flying);
  co_await Seconds(kFlightTime);
  if (copy) Engine::Current().tweens().Scale(*copy, glm::vec3(0), kItemFadeTime);
  item = QuestItem(questName);
  if (!item) co_return;
  item->SetActive(true);
  TweenEx::AlphaTree(*item, 0, 1, kItemFadeTime);
  if (replaces.empty() || !replacableSceneItemsGO) co_return;
  if (Object* old = replacableSceneItemsGO->Find(replaces)) {
    TweenEx::AlphaTree(*old, 1, 0, kItemFadeTime);
    co_await Seconds(kItemFadeTime);
    old->SetActive(false);
  }
}

}  // namespace ambrel
