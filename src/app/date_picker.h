// The developers' date panel in the root scene: a date field ("yyyy-MM-dd"), a time field ("hh:mm:ss")
// and Apply, Exit and Reset. What it applies becomes the game clock's reading; Reset puts the game clock
// back on the device's. It is hidden until the developers' panel shows it.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "state/date_time.h"

namespace ambrel {

class ButtonStandard;
class InputFieldStandard;

class DatePicker : public Component {
 public:
  static constexpr const char* kDateError = "Invalid date format! use: yyyy-MM-dd";
  static constexpr const char* kTimeError = "Invalid date format! use: hh:mm:ss";

  Ref<InputFieldStandard> inputDate;
  Ref<InputFieldStandard> inputTime;
  Ref<ButtonStandard> btnApply;
  Ref<ButtonStandard> btnExit;
  Ref<ButtonStandard> btnReset;
  Event<DateTime> onDateApplied;

  void Fields(FieldVisitor& f) override;

  void Show(DateTime at);
  void Hide();
  void SetDate(DateTime at);
  void OnApply();
  void OnExit() { Hide(); }
  void OnReset();

  // "yyyy-MM-dd" naming a real day, at midnight; "hh:mm:ss" within a day, as seconds.
  static std::optional<DateTime> ParseDay(const std::string& text);
  static std::optional<int> ParseTimeOfDay(const std::string& text);
  // The typing help: the separator appended when the text grew to one of the two lengths.
  static std::string WithSeparator(const std::string& previous, const std::string& text, char separator,
                                   std::size_t first, std::size_t second);

 protected:
  void Start() override;

 private:
  void Listen();
  std::string previousDateInput;
  std::string previousTimeInput;
  bool listening = false;
};

}  // namespace ambrel
