/*
 * Gives a button its shrink, sounds, handlers and hover glow. The press operations do nothing
 * while the button is inactive or disabled, whereas the glow follows the pointer regardless. Size
 * and glow are animated through the engine's shared tweens, and the handlers are invoked last,
 * after the sound has been asked for.
 */
#include "app/button_standard.h"

#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(ButtonStandard);

void ButtonStandard::Fields(FieldVisitor& f) {
  f("scaleOnPress", scaleOnPress);
  f("onPress", onPress);
  f("onClick", onClick);
  f("sfxPressed", sfxPressed);
  f("sfxClicked", sfxClicked);
}

// The glow rests unseen from creation on, so that a window fading its content in finds it at rest.
void ButtonStandard::Awake() {
  // Without a child named hover the reference stays empty and FadeHover does nothing.
  if (Object* child = object().Find("hover")) hover = child->Get<SpriteRenderer>();
  if (SpriteRenderer* h = hover.Get()) h->SetAlpha(0);
}

void ButtonStandard::MouseDown() {
  if (!IsActiveAndEnabled()) return;
  // Both ends are computed from restScale, not from the current size, so quick repeated presses
  // cannot shrink the button further and further. A rest scale of 1 goes to 0.94 and back to 1.
  if (scaleOnPress) Engine::Current().tweens().Scale(object(), restScale * kPressedScale, kPressSeconds);
  UiSound::Play(sfxPressed);
  onPress.Invoke(*this);
}

void ButtonStandard::MouseUp() {
  if (!IsActiveAndEnabled() || !scaleOnPress) return;
  Engine::Current().tweens().Scale(object(), restScale, kPressSeconds);
}

void ButtonStandard::MouseUpAsButton() {
  if (!IsActiveAndEnabled()) return;
  UiSound::Play(sfxClicked);
  onClick.Invoke(*this);
}

void ButtonStandard::ShowHover() { FadeHover(1); }
void ButtonStandard::HideHover() { FadeHover(0); }

// A fade takes time in proportion to the distance left, so turning back half-way is as quick as it
// looks.
void ButtonStandard::FadeHover(float to) {
  SpriteRenderer* h = hover.Get();
  if (!h) return;
  Tweens& tweens = Engine::Current().tweens();
  // A fade still running towards the other end would fight the new one over the same alpha.
  tweens.KillAll(h->object(), false);
  // From alpha 0.25 to 1 the distance is 0.75 and the fade takes 0.15 seconds.
  float distance = std::abs(to - h->GetAlpha());
  tweens.Alpha(*h, to, distance * kHoverFadeSeconds);
}

// True only for the very object the parent button found in Awake, so a name alone is not enough
// and the answer is false before Awake has run.
bool ButtonStandard::IsHover(const Object& o) {
  const Object* parent = o.Parent();
  const ButtonStandard* button = parent ? parent->Get<ButtonStandard>() : nullptr;
  return button && button->hover && &button->hover.Get()->object() == &o;
}

void ButtonStandard::Rebind(Object* button, const Component& owner, std::function<void()> fn) {
  ButtonStandard* pressable = button ? button->Get<ButtonStandard>() : nullptr;
  if (!pressable) return;
  // Both lists must be emptied, the handlers bound by the scene and those added by code, or the
  // old action would run beside the new one. The handlers of onPress and the sounds stay.
  pressable->onClick.BoundHandlers().clear();
  pressable->onClick.ClearRuntime();
  pressable->onClick.Add(owner, std::move(fn));
}

}  // namespace ambrel
