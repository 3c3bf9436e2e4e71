/*
 * Cycles through a list of options and shows the chosen one after the title. Every change goes
 * through Choose, which keeps the index within the list before Refresh uses it.
 */
#include "app/choice_button.h"

#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/text_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(ChoiceButton);

void ChoiceButton::Fields(FieldVisitor& f) {
  f("title", title);
  f("options", options);
  f("index", index);
  f("label", label);
}

void ChoiceButton::OnEnable() { Refresh(); }

void ChoiceButton::SetOptions(std::vector<std::string> names) {
  options = std::move(names);
  // Chooses again so that an index beyond a shorter new list wraps into it.
  Choose(index);
}

void ChoiceButton::Choose(int option) {
  int n = static_cast<int>(options.size());
  // The remainder of a negative number is negative, hence the added n: with 3 options, -1 gives 2
  // and 3 gives 0. An empty list gives 0.
  index = n > 0 ? ((option % n) + n) % n : 0;
  Refresh();
}

void ChoiceButton::Refresh() {
  if (TextRenderer* text = label.Get())
    text->SetText(title + (options.empty() ? "" : options[static_cast<std::size_t>(index)]));
}

}  // namespace ambrel
