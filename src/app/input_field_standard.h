// The game's one text entry: a pressable field that opens the keyboard, shows what is typed, lifts a
// chosen part of the screen so that the field stays in view, and reports the text when typing ends
// (confirmed, cancelled or left).
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/text_edit.h"

#include <glm/vec3.hpp>

#include <functional>
#include <span>
#include <string>

namespace ambrel {

class ButtonStandard;
class Object;
class TextRenderer;
struct EnumName;

class InputFieldStandard : public Component {
 public:
  enum class EInputFieldState { None, KeyboardVisible, KeyboardNotVisible, Edit };

  std::function<void(const std::string&)> OnEditEnd;
  // Each time typing changed the text, with the new text.
  std::function<void(const std::string&)> OnValueChanged;
  Ref<ButtonStandard> fieldButton;
  Ref<TextRenderer> activeText;
  Ref<TextRenderer> inactiveText;  // the placeholder while nothing is typed
  int characterLimit = 10;
  Ref<Object> rootObject;
  Ref<Object> visiblePoint;

  void Fields(FieldVisitor& f) override;

  void OpenKeyboard();
  void CloseKeyboard();
  void MoveRootUp();
  void MoveRootDown();
  void SetRoot(Object* root) { rootObject = root; }
  EInputFieldState State() const { return inputFieldState; }
  const std::string& Text() const { return textToEdit; }
  // Shows this text, also to the typing under way (which goes on behind it); reports no change.
  void SetText(const std::string& text);

 protected:
  void Start() override;

 private:
  Routine Edit();

  glm::vec3 rootBasePosition{0};
  std::string textToEdit;
  TextEdit keyboard;
  EInputFieldState inputFieldState = EInputFieldState::KeyboardNotVisible;
};

std::span<const EnumName> EnumNames(InputFieldStandard::EInputFieldState);

}  // namespace ambrel
