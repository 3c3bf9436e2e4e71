// The pet button of the home overlay: the selected pet's picture with the countdown of its food, or its
// hungry picture and mark; hidden while no pet is chosen. A pet just won on a challenge board flies in
// here, and the first one makes the slot appear with it.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

namespace ambrel {

class ABSpriteReference;
class Object;
class ParticleSystem;
class TimeCounter;

class PetSlot : public Component {
 public:
  static constexpr const char* kGroup = "$down_pet_btn";
  static constexpr float kFlightTime = 1.0f;
  static constexpr float kFirstControlLeft = 2.0f;
  static constexpr float kSecondControlUp = 2.0f;
  static constexpr float kFadeOnArrival = 0.1f;
  static constexpr float kSlotGrow = 0.5f;
  static constexpr float kShrinkOnArrival = 0.25f;
  static constexpr int kFlightOrder = 50;

  // Shows or hides the slot and sets its picture from the profile.
  void Refresh();
  // The flight of a won pet's picture into the slot: it leaves its own screen, waits `delay`, grows to
  // scale 1 on a curve into the slot and goes; a first pet makes the slot appear with it. The action, when
  // given, runs on arrival.
  void GrabPet(Object& pet, float delay, bool isFirstPet, std::function<void()> afterGrabbed = {});

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void SetupIcon(bool fed, const std::string& id);
  void Arrive(Ref<Object> pet, bool isFirstPet, const std::function<void()>& afterGrabbed);

  Ref<ABSpriteReference> iconRef;
  Ref<Object> hungryIcon;
  Ref<Object> timer;
  Ref<TimeCounter> timeCounter;
  Ref<ParticleSystem> particles;
  Subscription countdownEnd;
};

}  // namespace ambrel
