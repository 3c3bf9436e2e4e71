// The trophy button of the home screen: the active seasonal trophy's picture with a countdown to its
// end. A trophy just won flies into it from the event's reward window; an expired one is flown away
// from it. Hidden while no trophy is active.
#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class ABSpriteReference;
class Object;
class TimeCounter;

class TrophySlot : public Component {
 public:
  static constexpr float kShownScale = 1.25f;
  static constexpr float kGrowTime = 1;
  static constexpr float kBobCycle = 2;
  static constexpr float kBobRange = 0.1f;
  static constexpr float kBeforeFlight = 0.25f;
  static constexpr float kFlightTime = 1;
  static constexpr float kCounterPop = 0.1f;
  static constexpr const char* kGroup = "$down_trophy_btn";

  // The trophy that flies in; set in the scene.
  Ref<Object> flyingTrophyTemplate;

  void Fields(FieldVisitor& f) override;

  // A trophy was won and has not flown in yet: the slot shows no countdown meanwhile. Kept for the run.
  static void AddPendingTrophy() { pendingTrophy = true; }
  static bool PendingTrophy() { return pendingTrophy; }
  static void Reset() { pendingTrophy = false; }

  void Refresh();
  // The won trophy appears at `at` and grows; FlyToSlot takes it into the slot.
  void ShowTrophy(glm::vec3 at);
  Routine FlyToSlot();
  void AddActionToTrophyButton(std::function<void()> action);
  ABSpriteReference* GetTrophyIconRef() const { return trophyIconRef.Get(); }
  // The countdown runs to another end, as a free-entry period past the trophy's deadline asks.
  void OverrideDeadlineOnTimer(int unixSeconds);
  Object* FlyingTrophy() const { return flyingTrophy.Get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SetPicture(ABSpriteReference& picture) const;

  Ref<Object> flyingTrophy;
  Ref<ABSpriteReference> trophyIconRef;
  Ref<Object> counterBkg;
  Ref<TimeCounter> timeCounter;
  std::string commonAtlasAssetName;
  static inline bool pendingTrophy = false;
};

}  // namespace ambrel
