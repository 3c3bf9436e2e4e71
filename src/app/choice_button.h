// A drop-down for developers' screens: a button that shows its chosen option and, at each press,
// moves on to the next one (back to the first after the last).
#pragma once

#include <string>
#include <vector>

#include "app/button_base.h"
#include "engine/ref.h"

namespace ambrel {

class TextRenderer;

class ChoiceButton : public ButtonBase {
 public:
  std::string title;
  std::vector<std::string> options;
  int index = 0;
  Ref<TextRenderer> label;

  void Fields(FieldVisitor& f) override;
  void SetOptions(std::vector<std::string> names);
  void Choose(int option);
  int Value() const { return index; }
  bool On() const { return index != 0; }
  void MouseUpAsButton() override { Choose(index + 1); }

 protected:
  void OnEnable() override;

 private:
  void Refresh();
};

}  // namespace ambrel
