/*
 * Steps one bubble through a list of string keys: Open stores the list and shows its first key,
 * and NextStep moves the index on until it passes the last key, then hides the root. Taps that
 * arrive while `isOpen` is false change nothing.
 */
#include "home/dialogue_view.h"

#include "app/localized_label.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(DialogueView);
AMBREL_HANDLER(DialogueView, NextStep);

void DialogueView::Fields(FieldVisitor& f) {
  f("root", root);
  f("text", text);
}

// Match and order are purely textual: "line_10" comes before "line_2", and the prefix "line_1"
// takes in "line_10" as well.
std::vector<std::string> DialogueView::PrepareDialogueLines(const std::string& prefix) {
  std::vector<std::string> keys;
  // The table is ordered by key, so the lines come out sorted as text.
  for (const auto& [key, value] : Strings::AllStrings())
    if (key.starts_with(prefix)) keys.push_back(key);
  return keys;
}

void DialogueView::Open(std::vector<std::string> lineKeys) {
  lines = std::move(lineKeys);
  current = 0;
  if (lines.empty()) return;
  isOpen = true;
  root->SetActive(true);
  TweenEx::Scale(*root, glm::vec3(0.6f), glm::vec3(1), kOpenTime).Ease(Ease::OutBack);
  ShowLine();
}

void DialogueView::NextStep() {
  if (!isOpen) return;
  // With two lines, the first tap makes `current` 1 and shows the second line; the next makes it 2
  // and ends the dialogue.
  if (++current < lines.size()) return ShowLine();
  isOpen = false;
  root->SetActive(false);
}

void DialogueView::ShowLine() { text->SetKey(lines[current]); }

}  // namespace ambrel
