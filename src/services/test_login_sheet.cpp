/*
 * Opens the login sheet and turns its buttons or the back key into one account name for the stored
 * answer. Both ways out pass through Give, where an empty name stands for cancelling, so logging
 * in with a blank field ends just as the cancel button does.
 */
#include "services/test_login_sheet.h"

#include "app/button_standard.h"
#include "app/input_field_standard.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "services/sheet_answer.h"

namespace ambrel {

void TestLoginSheet::Open(Answer answer) {
  Object& sheet = Instantiate("ui/test_login_sheet");
  auto* component = sheet.Get<TestLoginSheet>();
  if (!component) component = &sheet.Add<TestLoginSheet>();
  component->answer = std::move(answer);
  ButtonStandard::Rebind(sheet.Find("root/log_in"), *component, [component] { component->LogIn(); });
  ButtonStandard::Rebind(sheet.Find("root/cancel"), *component, [component] { component->Cancel(); });
  sheet.SetActive(true);
}

// A name still being typed counts as typed.
void TestLoginSheet::LogIn() {
  Object* field = object().Find("root/name");
  auto* input = field ? field->Get<InputFieldStandard>() : nullptr;
  // Without the field or its input component the name is empty, which cancels the login.
  Give(input ? input->Text() : "");
}

void TestLoginSheet::Update(float) {
  // The back key ends the typing first; a second press cancels.
  Object* field = object().Find("root/name");
  auto* input = field ? field->Get<InputFieldStandard>() : nullptr;
  // A missing input counts as not typing, so the back key can still close the sheet.
  bool typing = input && input->State() == InputFieldStandard::EInputFieldState::Edit;
  if (Engine::Current().input().BackPressed() && !typing) Cancel();
}

void TestLoginSheet::Give(const std::string& accountName) { AnswerOnce(object(), answer, accountName); }

AMBREL_COMPONENT(TestLoginSheet);

}  // namespace ambrel
