/*
 * Runs a typing session of a text field from press to close. A press on the field's button calls
 * OpenKeyboard, which swaps the placeholder for the live text, lifts the root and starts Edit.
 * Edit copies the keyboard's text each frame until the keyboard is no longer visible, then
 * CloseKeyboard ends the session. inputFieldState is the gate: a session starts only from
 * KeyboardNotVisible, so a second press while typing does nothing.
 */
#include "app/input_field_standard.h"

#include "app/button_standard.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/text_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(InputFieldStandard);

namespace {

const char* StatusName(TextEdit::Status status) {
  switch (status) {
    case TextEdit::Status::Closed: return "Closed";
    case TextEdit::Status::Visible: return "Visible";
    case TextEdit::Status::Done: return "Done";
    case TextEdit::Status::Canceled: return "Canceled";
    case TextEdit::Status::LostFocus: return "LostFocus";
  }
  return "";
}

void Show(TextRenderer* text, bool on) {
  if (text) text->object().SetActive(on);
}

}  // namespace

std::span<const EnumName> EnumNames(InputFieldStandard::EInputFieldState) {
  // The numbers must follow the order of the enumerators in the header.
  static constexpr EnumName names[] = {{0, "None"}, {1, "KeyboardVisible"}, {2, "KeyboardNotVisible"}, {3, "Edit"}};
  return names;
}

void InputFieldStandard::Fields(FieldVisitor& f) {
  f("fieldButton", fieldButton);
  f("activeText", activeText);
  f("inactiveText", inactiveText);
  f("characterLimit", characterLimit);
  f("rootObject", rootObject);
  f("visiblePoint", visiblePoint);
}

void InputFieldStandard::Start() {
  if (ButtonStandard* button = fieldButton.Get()) button->onClick.Add(*this, [this] { OpenKeyboard(); });
}

void InputFieldStandard::OpenKeyboard() {
  if (inputFieldState != EInputFieldState::KeyboardNotVisible) return;
  inputFieldState = EInputFieldState::KeyboardVisible;
  Show(activeText.Get(), true);
  Show(inactiveText.Get(), false);
  keyboard.Open(textToEdit, characterLimit);
  MoveRootUp();
  StartRoutine(Edit());
}

// Every frame from the first: the text follows the keyboard until it closes, however it closes.
Routine InputFieldStandard::Edit() {
  inputFieldState = EInputFieldState::Edit;
  for (;;) {
    keyboard.Update(Engine::Current().input());
    if (keyboard.GetStatus() != TextEdit::Status::Visible) {
      Log::Info(std::string("Keyboard status: ") + StatusName(keyboard.GetStatus()));
      // Told before CloseKeyboard, so a listener that empties the text through SetText still gets
      // the placeholder back, while one that calls OpenKeyboard here is refused, as the state is
      // still Edit.
      if (OnEditEnd) OnEditEnd(textToEdit);
      CloseKeyboard();
      co_return;
    }
    // Compared before the copy below, which would otherwise hide the difference.
    bool changed = keyboard.Text() != textToEdit;
    textToEdit = keyboard.Text();
    if (TextRenderer* t = activeText.Get()) t->SetText(textToEdit);
    if (changed && OnValueChanged) OnValueChanged(textToEdit);
    co_await NextFrame();
  }
}

void InputFieldStandard::SetText(const std::string& text) {
  textToEdit = text;
  // Edit copies the keyboard's text over textToEdit on its next pass, so an open keyboard must be
  // given the new text too, or the old one would return.
  if (keyboard.Editing()) keyboard.Open(textToEdit, characterLimit);
  if (TextRenderer* t = activeText.Get()) t->SetText(textToEdit);
  bool typing = inputFieldState == EInputFieldState::Edit;
  Show(activeText.Get(), typing || !textToEdit.empty());
  Show(inactiveText.Get(), !typing && textToEdit.empty());
}

void InputFieldStandard::CloseKeyboard() {
  inputFieldState = EInputFieldState::KeyboardNotVisible;
  if (textToEdit.empty()) {
    Show(activeText.Get(), false);
    Show(inactiveText.Get(), true);
  }
  MoveRootDown();
}

void InputFieldStandard::MoveRootUp() {
  Object* root = rootObject.Get();
  Object* point = visiblePoint.Get();
  if (!root) return;
  rootBasePosition = root->transform().WorldPosition();
  // The lift is the height from the field to the visible point: with the field at y -3 and the
  // point at 1, the root rises by 4. Without a point it stays where it is.
  float lift = point ? point->transform().WorldPosition().y - transform().WorldPosition().y : 0;
  root->transform().SetWorldPosition(rootBasePosition + glm::vec3(0, lift, 0));
}

void InputFieldStandard::MoveRootDown() {
  // Relies on the position that MoveRootUp stored, so it belongs after that call.
  if (Object* root = rootObject.Get()) root->transform().SetWorldPosition(rootBasePosition);
}

}  // namespace ambrel
