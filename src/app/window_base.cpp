/*
 * Takes a window through Close, Opening, Open and Closing. The end of the content's tween, or the
 * call itself when there is no effect, makes the last change of each half. ShowWindow acts only
 * from Close and CloseWindow only from Open, so a call during an animation is dropped. The state
 * changes before its event is raised, so a listener reads the new one.
 */
#include "app/window_base.h"

#include "app/tween_ex.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"

namespace ambrel {

AMBREL_COMPONENT(WindowBase);
// A window's close button: onClick: WindowBase.CloseWindow
AMBREL_HANDLER(WindowBase, CloseWindow);

std::span<const EnumName> EnumNames(WindowBase::EWindowState) {
  static constexpr EnumName names[] = {{0, "None"}, {1, "Opening"}, {2, "Open"}, {3, "Closing"}, {4, "Close"}};
  return names;
}

void WindowBase::Fields(FieldVisitor& f) { f("sfxOpenClose", sfxOpenClose); }

void WindowBase::Setup() {
  if (baseSetupDone) return;
  baseSetupDone = true;
  Object* found = object().Find("shade");
  shade = found ? found : object().Find("exit_catcher");
  root = object().Find("root");
  // Has to be read before ShowWindow switches the object on: an inactive window counts as Close
  // here, while after SetActive(true) it would read Open and never play its opening.
  WindowState = IsActiveAndEnabled() ? EWindowState::Open : EWindowState::Close;
}

void WindowBase::Opened() {
  WindowState = EWindowState::Open;
  OnWindowOpen.Raise();
}

void WindowBase::ShowWindow() {
  Setup();
  if (WindowState != EWindowState::Close) return;
  WindowState = EWindowState::Opening;
  OnWindowOpening.Raise();
  object().SetActive(true);
  Object& content = *root;
  if (Object* s = shade.Get()) TweenEx::Alpha(*s, 0, shadeAlphaFinal, shadeFadeTime);
  switch (animationType) {
    case EOpenEffect::ScaleUp:
      contentFade.In(content, kContentFade);
      TweenEx::Scale(content, glm::vec3(0), glm::vec3(1), kScaleUpTime).Ease(Ease::OutExpo).OnComplete([this] {
        Opened();
      });
      break;
    case EOpenEffect::FlyInFromTop:
      TweenEx::Move(content, {0, kFlyHeight, 0}, glm::vec3(0), kFlyTime).Ease(Ease::OutBack).OnComplete([this] {
        Opened();
      });
      break;
    case EOpenEffect::None: Opened(); break;
  }
  UiSound::Play(sfxOpenClose);
}

void WindowBase::CloseWindow() {
  if (WindowState != EWindowState::Open) return;
  WindowState = EWindowState::Closing;
  OnWindowClosing.Raise();
  Object& content = *root;
  if (Object* s = shade.Get()) TweenEx::Alpha(*s, shadeAlphaFinal, 0, shadeFadeTime);
  // Shrinking leaves the root at scale 0, so it goes back to 1 once the object is off; a flight
  // never touches the scale. Listeners run last and find the window inactive.
  auto closed = [this](bool resetScale) {
    WindowState = EWindowState::Close;
    object().SetActive(false);
    if (resetScale) root->transform().SetLocalScale(glm::vec3(1));
    OnWindowClose.Raise();
  };
  switch (animationType) {
    case EOpenEffect::ScaleUp:
      contentFade.Out(content, kContentFade);
      TweenEx::Scale(content, glm::vec3(1), glm::vec3(0), kShrinkTime).Ease(Ease::InExpo).OnComplete([closed] {
        closed(true);
      });
      break;
    case EOpenEffect::FlyInFromTop:
      // Flies from where the content stands, without a stated start; the next show sets the
      // position itself.
      Engine::Current().tweens().Move(content, {0, kFlyHeight, 0}, kFlyTime).Ease(Ease::InBack).OnComplete([closed] {
        closed(false);
      });
      break;
    case EOpenEffect::None: closed(false); break;
  }
  UiSound::Play(sfxOpenClose);
}

}  // namespace ambrel
