// The head-up button of the running offer: its title, a countdown to the offer's end, and a press that
// opens the shop. When the countdown ends the offer is ended and the button shrinks away.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class LocalizedLabel;
class TimeCounter;

class SpecialOfferButton : public Component {
 public:
  static constexpr float kHideTime = 0.75f;

  void Initialize();
  // Shown only while a main offer runs.
  void Refresh();
  void HideButton();

 protected:
  void Start() override { Initialize(); }

 private:
  Ref<TimeCounter> timeCounter;
  Ref<LocalizedLabel> title;
};

}  // namespace ambrel
