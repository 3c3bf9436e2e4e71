// The newer window base, with its state in the open: a caller can wait while it is Open. The content
// ("root") scales up or flies in from the top over a fading shade ("shade", or "exit_catcher").
#pragma once

#include "app/tween_ex.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

#include <span>
#include <string>

namespace ambrel {

class Object;
struct EnumName;

class WindowBase : public Component {
 public:
  enum class EWindowState { None, Opening, Open, Closing, Close };
  enum class EOpenEffect { None, ScaleUp, FlyInFromTop };

  static constexpr float shadeFadeTime = 0.3f;
  static constexpr float shadeAlphaFinal = 0.4f;
  static constexpr float kContentFade = 0.3f;
  static constexpr float kScaleUpTime = 0.5f;
  static constexpr float kShrinkTime = 0.3f;
  static constexpr float kFlyTime = 0.5f;
  static constexpr float kFlyHeight = 12;

  EWindowState WindowState = EWindowState::None;
  EOpenEffect animationType = EOpenEffect::ScaleUp;
  std::string sfxOpenClose;
  Event<> OnWindowOpen, OnWindowOpening, OnWindowClose, OnWindowClosing;

  void Fields(FieldVisitor& f) override;

  // Once: finds the children, and reads Open when the window is showing at that moment.
  void Setup();
  void ShowWindow();
  void CloseWindow();
  Object* Shade() const { return shade.Get(); }
  Object& Root() {
    Setup();
    return *root;
  }

 protected:
  void Awake() override { Setup(); }

 private:
  void Opened();
  Ref<Object> shade;
  Ref<Object> root;
  bool baseSetupDone = false;
  TreeFade contentFade;
};

std::span<const EnumName> EnumNames(WindowBase::EWindowState);

}  // namespace ambrel
