// One room of the house: the quest items that stand in it once their quest is done, the old pieces
// that some of them replace, the glow that points at an item's spot, and the flight of a finished
// quest's item from the quest button to its spot.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/authored_records.h"

namespace ambrel {

class Object;

class RoomController : public Component {
 public:
  static constexpr float kFlightTime = 1.0f;
  static constexpr float kFlightRise = 2.0f;
  static constexpr float kCopyLife = 1.5f;
  static constexpr float kItemFadeTime = 0.5f;
  static constexpr float kHintPulse = 0.6f;
  static constexpr float kHintDrop = 1.0f;

  Ref<Object> questItemsGO;
  Ref<Object> replacableSceneItemsGO;
  Ref<Object> itemsHintPositions;  // one point per quest item, named by its quest, where it stands
  Ref<Object> flyingItem;          // the picture that flies in, as a template
  Ref<Object> hintParticle;        // the glow under a spot
  std::string sfxPlaceItem;

  void Fields(FieldVisitor& f) override;

  Object* QuestItem(const std::string& questName) const;
  // The item's point; the origin when it has none.
  glm::vec3 GetItemHintPosition(const std::string& questName) const;
  void HintItem(const std::string& questName);
  void StopHint();
  // Flies the quest's picture from `from` to the item's point, then shows the item and fades out the
  // piece it replaces.
  Routine CollectRewardItem(QuestData quest, std::string iconAtlas, std::string iconSprite, glm::vec3 from);

 protected:
  void Start() override;

 private:
  std::vector<Ref<Object>> allItemsGO;
};

}  // namespace ambrel
