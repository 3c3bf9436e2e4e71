/*
 * Keeps a slot's picture, countdown and hungry mark in step with the selected pet, and flies a won
 * pet into it. Refresh reads the profile and SetupIcon applies it; the end of the countdown calls
 * Refresh again, which closes the loop. GrabPet runs the flight in two stages, a delay and a
 * curve, and hands over to Arrive. Pet and slot are held by Ref between stages, since either may
 * vanish.
 */
#include "home/pet_slot.h"

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(PetSlot);

void PetSlot::Awake() {
  iconRef = object().Get<ABSpriteReference>();
  Object& self = object();
  if (Object* hungry = self.Find("hungry_icon")) hungryIcon = *hungry;
  if (Object* t = self.Find("timer")) timer = *t;
  if (Object* counter = self.Find("timer/counter")) timeCounter = counter->Get<TimeCounter>();
  if (Object* p = self.Find("particle")) particles = p->Get<ParticleSystem>();
}

// The fed look turns hungry at the very moment the food runs out.
void PetSlot::OnEnable() {
  if (TimeCounter* counter = timeCounter.Get())
    countdownEnd = counter->OnTimerFinished.Subscribe([this] { Refresh(); });
}

void PetSlot::OnDisable() { countdownEnd.Reset(); }

void PetSlot::Start() { Refresh(); }

void PetSlot::Refresh() {
  if (!Game::IsPetActive()) {
    object().SetActive(false);
    return;
  }
  const PetState* pet = Player::State().Pets().SelectedPet();
  object().SetActive(true);
  SetupIcon(pet->IsThisPetFed(), pet->Id());
}

void PetSlot::SetupIcon(bool fed, const std::string& id) {
  // With the id "cat" the pair is "cat" and "cat_active" when fed, "cat" and "cat_inactive" when
  // hungry.
  if (ABSpriteReference* icon = iconRef.Get()) icon->Set(id, id + (fed ? "_active" : "_inactive"));
  if (Object* t = timer.Get()) t->SetActive(fed);
  if (TimeCounter* counter = timeCounter.Get()) {
    if (fed)
      counter->StartCountdown(Player::State().Pets().SelectedPet()->ActiveToTime());
    else
      counter->StopCountdown();
  }
  if (Object* hungry = hungryIcon.Get()) hungry->SetActive(!fed);
}

void PetSlot::GrabPet(Object& pet, float delay, bool isFirstPet, std::function<void()> afterGrabbed) {
  // Attached to the slot and let go again, it becomes a root of the house's scene and outlives the
  // screen it came from.
  pet.SetParent(&object());
  pet.SetRootOfOwnScene();
  if (auto* sprite = pet.Get<SpriteRenderer>()) {
    sprite->layer = Layer::UI;
    sprite->order = kFlightOrder;
  }
  Ref<Object> flying = pet;
  // The curve is laid once the delay is over, when the slot has slid back to its place.
  Engine::Current().tweens().Call(
      pet, delay, [slotRef = Ref<PetSlot>(this), flying, isFirstPet, after = std::move(afterGrabbed)]() mutable {
        Object* o = flying.Get();
        PetSlot* s = slotRef.Get();
        if (!o) return;
        // The pet no longer belongs to a screen that would remove it, so without a slot it is
        // destroyed here, and the arrival action is dropped.
        if (!s) return Destroy(*o);
        glm::vec3 start = o->transform().WorldPosition();
        glm::vec3 slot = s->transform().WorldPosition();
        Tweens& tweens = Engine::Current().tweens();
        tweens.Scale(*o, glm::vec3(1), kFlightTime).Ease(Ease::InOutQuad);
        // The pet leaves to the left and comes in from above. From (3, 4) to a slot at (0, -5) the
        // control points are (1, 4) and (0, -3).
        tweens
            .Bezier(*o, start + glm::vec3(-kFirstControlLeft, 0, 0), slot + glm::vec3(0, kSecondControlUp, 0), slot,
                    kFlightTime)
            .Ease(Ease::InOutQuad)
            .OnComplete([slotRef, flying, isFirstPet, after = std::move(after)] {
              if (PetSlot* arrived = slotRef.Get())
                arrived->Arrive(flying, isFirstPet, after);
              else if (Object* left = flying.Get())
                Destroy(*left);
            });
      });
}

void PetSlot::Arrive(Ref<Object> pet, bool isFirstPet, const std::function<void()>& afterGrabbed) {
  if (isFirstPet) {
    // The slot may still be hidden; Refresh has to activate it before it can be seen growing.
    Refresh();
    if (Object* o = pet.Get()) {
      TweenEx::Alpha(*o, 1, 0, kFadeOnArrival).OnComplete([pet] {
        if (Object* gone = pet.Get()) Destroy(*gone);
      });
    }
    TweenEx::Scale(object(), glm::vec3(0), glm::vec3(1), kSlotGrow).Ease(Ease::OutBack);
  } else {
    // A later pet only shrinks away: this branch leaves the slot's picture and countdown as they
    // were.
    if (Object* o = pet.Get()) {
      TweenEx::Scale(*o, glm::vec3(1), glm::vec3(0), kShrinkOnArrival).OnComplete([pet] {
        if (Object* gone = pet.Get()) Destroy(*gone);
      });
    }
    if (ParticleSystem* p = particles.Get()) p->Play();
  }
  // Called at the landing itself, while the fade or shrink started above is still running.
  if (afterGrabbed) afterGrabbed();
}

}  // namespace ambrel
