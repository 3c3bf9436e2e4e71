// The ordinary on-screen button: a hover picture while pointed at or pressed, an optional shrink while
// held, a sound on press and on click, and two lists of handlers (onPress, onClick) that scenes bind and
// code adds to.
#pragma once

#include <functional>

#include "app/button_base.h"
#include "engine/clickable.h"
#include "engine/ref.h"

#include <string>

#include <glm/vec3.hpp>

namespace ambrel {

class SpriteRenderer;

class ButtonStandard : public ButtonBase {
 public:
  static constexpr float kPressedScale = 0.94f;
  static constexpr float kPressSeconds = 0.05f;
  static constexpr float kHoverFadeSeconds = 0.2f;

  bool scaleOnPress = false;
  // The size it springs back to after a press, and shrinks from.
  glm::vec3 restScale{1};
  Clickable onPress;
  Clickable onClick;
  // Names of sound effects (UiSound); empty plays nothing.
  std::string sfxPressed;
  std::string sfxClicked;

  void Fields(FieldVisitor& f) override;
  // Replaces whatever the button on that object did with one handler of `owner`.
  static void Rebind(Object* button, const Component& owner, std::function<void()> fn);
  // The object is a button's highlight, which shows only while the button is pointed at.
  static bool IsHover(const Object& o);

  void MouseDown() override;
  void MouseUp() override;
  void MouseUpAsButton() override;
  void ShowHover() override;
  void HideHover() override;

 protected:
  void Awake() override;

 private:
  void FadeHover(float to);

  Ref<SpriteRenderer> hover;
};

}  // namespace ambrel
