// One room of the house: the quest items that stand in it once their quest is done, the old pieces
// that some of them replace, the glow that points at an item's spot, and the flight of a finished
// quest's item from the quest button to its spot.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Object;

class RoomController : public Component {
 public:
  static constexpr float kFlightTime = 1.0f;
  static constexpr float kFlightRise = 2.0f;
  static constexpr float kCopyLife = 1.5f;
  static constexpr float kItemFadeTime = 0.5f;
  static constexpr float kHintPulse = 0.6f;

  Ref<Object> questItemsGO;
  Ref<Object> replacableSceneItemsGO;
  Ref<Object> hint;  // the glow that marks a spot
  std::string sfxPlace;

  void Fields(FieldVisitor& f) override;

  Object* QuestItem(const std::string& questName) const;
  // Where the player is asked to tap: the item's own spot.
  glm::vec3 GetItemHintPosition(const std::string& questName) const;
  void HintItem(const std::string& questName);
  void StopHint();
  // Flies a copy of the quest's picture from `from` to the item's spot, then shows the item there and
  // hides the piece it replaces.
  Routine CollectRewardItem(std::string questName, std::string replaces, glm::vec3 from);
};

}  // namespace ambrel
