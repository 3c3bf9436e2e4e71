// The character's speech bubble: shows the lines of one dialogue one after another, each advanced by a
// tap on the bubble, then closes itself. The portrait follows the quest line that is playing.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class Object;
class LocalizedLabel;

class DialogueView : public Component {
 public:
  static constexpr float kOpenTime = 0.3f;

  Ref<Object> root;  // the bubble and its portrait; inactive while no dialogue runs
  Ref<LocalizedLabel> text;

  void Fields(FieldVisitor& f) override;

  // The keys that begin with `prefix` in the loaded language, in text order.
  static std::vector<std::string> PrepareDialogueLines(const std::string& prefix);

  void Open(std::vector<std::string> lineKeys);
  // The bubble's tap: the next line, or the end after the last one.
  void NextStep();
  bool IsOpen() const { return isOpen; }
  // The portrait of the story or of the idle line.
  void SetTextTarget(Ref<LocalizedLabel> target) { text = std::move(target); }

 private:
  void ShowLine();

  std::vector<std::string> lines;
  std::size_t current = 0;
  bool isOpen = false;
};

}  // namespace ambrel
