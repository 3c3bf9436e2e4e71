// The game's message box: a text, a main button, an optional cancel button and an optional spinner over
// a shade. A caller makes one from its template, fills it in the same frame, listens to its buttons and
// lets it close: it drops in from above, flies back up when closed and then destroys itself. The back
// key presses cancel, or the main button when there is no cancel.
#pragma once

#include "engine/clickable.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"

#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace ambrel {

class Object;
class TextRenderer;
struct EnumName;

class InfoDialog : public Component {
 public:
  enum class EState { Created, Open, Closed, Animating };

  static constexpr float kShadeAlpha = 0.5f;
  static constexpr float kShadeInSeconds = 0.25f;
  static constexpr float kDropHeight = 5;
  static constexpr float kMoveSeconds = 0.5f;
  static constexpr float kMainButtonLeftX = -2.5f;
  static constexpr float kGrowStep = 0.5f;
  static constexpr float kSpinnerDegreesPerSecond = -180;

  // Some dialog is on screen, closing ones included. The back key that one of them takes must not also
  // open what the screen beneath offers on it.
  static bool Exists();

  bool hideCancelButton = false;
  bool spinnerEnabled = false;
  bool closeAfterMainAction = true;
  Event<> onMainAction;
  Event<> onCancelAction;

  void Fields(FieldVisitor& f) override;

  void Setup(const std::string& infoKey, const std::string& mainKey, const std::optional<std::string>& cancelKey);
  void SetupWithText(const std::string& info, const std::string& mainKey, const std::optional<std::string>& cancelKey);
  void SetInfoStringId(const std::string& key);
  void SetInfoText(const std::string& text);
  void SetMainButtonStringId(const std::string& key);
  void SetCancelButtonStringId(const std::string& key);
  void ShowMainButton();
  void HideMainButton();
  void ShowCancelButton();
  void HideCancelButton();
  void ShowSpinner(bool active);
  void SkipShowAnimation() { state = EState::Open; }
  void AdjustComponentsToTextSize();
  void MainAction();
  void CancelAction();
  void Close();
  bool IsReady() const { return state != EState::Animating; }
  EState State() const { return state; }

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  void Finish(const std::string& mainKey, const std::optional<std::string>& cancelKey);
  Object& Part(const char* path) const;

  Ref<Object> spinner;
  glm::vec3 spinnerRotation{0};
  EState state = EState::Created;
};

std::span<const EnumName> EnumNames(InfoDialog::EState);

}  // namespace ambrel
