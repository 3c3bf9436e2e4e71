/*
 * Shows and closes a modal window behind one flag, isReady, which drops when an animation starts
 * and rises when it is over; ShowWindow, CloseWindow and CloseWindowSilent do nothing while it is
 * down. An animated show becomes ready through the completion of a tween on the content, a close
 * through a delayed call. The hooks OnShowWindow and OnCloseWindow run before the object is
 * switched on or off.
 */
#include "app/window_base_old.h"

#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"

#include <array>

namespace ambrel {

AMBREL_COMPONENT(WindowBaseOld);
// A window's close button: onClick: WindowBaseOld.CloseWindow
AMBREL_HANDLER(WindowBaseOld, CloseWindow);

std::span<const EnumName> EnumNames(WindowBaseOld::EOpenEffect) {
  static constexpr EnumName names[] = {{0, "None"}, {1, "ScaleUp"}, {2, "FlyIn"}};
  return names;
}

void WindowBaseOld::Fields(FieldVisitor& f) { f("sfxOpenClose", sfxOpenClose); }

void WindowBaseOld::Awake() {
  shade = object().Find("shade");
  root = object().Find("root");
}

Object& WindowBaseOld::Root() {
  if (!root) root = &object().At("root");
  return *root;
}

Object& WindowBaseOld::Shade() {
  if (!shade) shade = &object().At("shade");
  return *shade;
}

// The object stays active while it shrinks, so isClosing tells that time from being open. The flag
// stays up after the close until the next show; after CloseWindowSilent the inactive object alone
// gives false.
bool WindowBaseOld::IsWindowOpen() const { return object().ActiveSelf() && !isClosing; }

void WindowBaseOld::ShowWindow(EOpenEffect effect, float shadeAlphaFinal, float shadeFadeInTime) {
  if (!isReady) return;
  OnShowWindow();
  isClosing = false;
  object().SetActive(true);
  isReady = false;
  Object& content = Root();
  TweenEx::Alpha(Shade(), 0, shadeAlphaFinal, shadeFadeInTime);
  contentFade.In(content, kContentFade);
  Tweens& tweens = Engine::Current().tweens();
  auto ready = [this] { isReady = true; };
  switch (effect) {
    case EOpenEffect::ScaleUp:
      TweenEx::Scale(content, glm::vec3(0), glm::vec3(1), kScaleUpTime).Ease(Ease::OutExpo).OnComplete(ready);
      break;
    case EOpenEffect::FlyIn: {
      // Swoops in from the top left, turning upright as it grows; ready once it has landed.
      static constexpr glm::vec3 kStart{-10, 10, 0};
      static constexpr std::array<glm::vec3, 5> kPath{kStart, kStart, glm::vec3(-5, -1, 0), glm::vec3(0), glm::vec3(0)};
      content.transform().SetLocalEulerAngles({0, 0, 30});
      TweenEx::Scale(content, glm::vec3(0), glm::vec3(1), kFlyInTurnTime).Ease(Ease::OutQuad);
      tweens.Rotate(content, glm::vec3(0), kFlyInTurnTime).Ease(Ease::OutQuad);
      content.transform().SetWorldPosition(kStart);
      tweens.Path(content, kPath, kFlyInMoveTime).Ease(Ease::OutQuad).OnComplete(ready);
      break;
    }
    case EOpenEffect::None:
      // Nothing moves, so nothing would make it ready: it is ready at once and can be closed.
      content.transform().SetLocalScale(glm::vec3(1));
      isReady = true;
      break;
  }
  UiSound::Play(sfxOpenClose);
}

void WindowBaseOld::CloseWindow(float time, float shadeAlphaStart, float shadeFadeOutTime) {
  if (!isReady) return;
  isReady = false;
  isClosing = true;
  OnCloseWindow();
  Object& content = Root();
  TweenEx::Alpha(Shade(), shadeAlphaStart, 0, shadeFadeOutTime);
  contentFade.Out(content, kContentFade);
  TweenEx::Scale(content, glm::vec3(1), glm::vec3(0), kShrinkTime).Ease(Ease::InExpo);
  Ref<Object> contentRef = content;
  // The object goes off after `time`, whatever the tweens have reached: the default 0.8 s outlasts
  // the 0.3 s shrink and fade, while a time below 0.3 would cut them short. The scale returns to 1
  // only after that, so the content does not flash up at full size.
  Engine::Current().tweens().Call(object(), time, [this, contentRef] {
    isReady = true;
    object().SetActive(false);
    if (Object* c = contentRef.Get()) c->transform().SetLocalScale(glm::vec3(1));
  });
  UiSound::Play(sfxOpenClose);
}

// Leaves isReady up, since nothing animates here, so the window can be shown again at once.
void WindowBaseOld::CloseWindowSilent() {
  if (!isReady) return;
  OnCloseWindow();
  object().SetActive(false);
}

}  // namespace ambrel
