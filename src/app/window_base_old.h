// The base of nearly every modal window: a shade behind the window fades in and out, the content
// ("root") scales or flies into place, and a sound plays. It refuses every call while it animates, so
// a caller that closes soon after opening waits for IsWindowReady first.
#pragma once

#include "app/tween_ex.h"
#include "engine/component.h"
#include "engine/ref.h"

#include <span>
#include <string>

namespace ambrel {

class Object;
struct EnumName;

class WindowBaseOld : public Component {
 public:
  enum class EOpenEffect { None, ScaleUp, FlyIn };

  static constexpr float kShadeAlpha = 0.4f;
  static constexpr float kShadeFadeIn = 0.3f;
  static constexpr float kContentFade = 0.3f;
  static constexpr float kScaleUpTime = 0.5f;
  static constexpr float kFlyInTurnTime = 2.0f;
  static constexpr float kFlyInMoveTime = 1.5f;
  static constexpr float kCloseTime = 0.8f;
  static constexpr float kShadeFadeOut = 0.03f;
  static constexpr float kShrinkTime = 0.3f;

  std::string sfxOpenClose;

  void Fields(FieldVisitor& f) override;

  void ShowWindow(EOpenEffect effect = EOpenEffect::ScaleUp, float shadeAlphaFinal = kShadeAlpha,
                  float shadeFadeInTime = kShadeFadeIn);
  void CloseWindow() { CloseWindow(kCloseTime, kShadeAlpha, kShadeFadeOut); }
  void CloseWindow(float time, float shadeAlphaStart, float shadeFadeOutTime);
  void CloseWindowSilent();
  // Open from the show until a close starts, the opening animation included.
  bool IsWindowOpen() const;
  bool IsWindowReady() const { return isReady; }

  // The two children every window has; found at creation, or at the first call on a window that was
  // never active.
  Object& Root();
  Object& Shade();

 protected:
  void Awake() override;
  virtual void OnShowWindow() {}
  virtual void OnCloseWindow() {}

 private:
  bool isReady = true;
  Ref<Object> shade;
  Ref<Object> root;
  bool isClosing = false;
  TreeFade contentFade;
};

std::span<const EnumName> EnumNames(WindowBaseOld::EOpenEffect);

}  // namespace ambrel
