/*
 * Turns typed text into a moment and hands it on through onDateApplied. Start connects the buttons
 * and the typing help, which adds separators as the text grows. Applying parses the two fields
 * separately, as a day and as seconds into that day, and raises the event only when both are
 * valid. Resetting skips the parsing and raises the event with the device's time.
 */
#include "app/date_picker.h"

#include <cctype>
#include <cstdio>

#include "app/button_standard.h"
#include "app/input_field_standard.h"
#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "state/game_clock.h"

namespace ambrel {
namespace {

// The digits of text[from, from + count), or nothing when any is not a digit.
std::optional<int> Digits(const std::string& text, std::size_t from, std::size_t count) {
  // The range is not checked against the text, so callers test the length first.
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    // The cast matters: isdigit is undefined for negative values, which bytes of non-ASCII letters
    // can be where char is signed.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The month must be 1 to 12, as it indexes the table. 2024 and 2000 have a 29 February, 1900 and
// 2023 do not.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Pads 7 to "07", which keeps the time text at the eight characters ParseTimeOfDay demands.
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

void DatePicker::Fields(FieldVisitor& f) {
  f("inputDate", inputDate);
  f("inputTime", inputTime);
  f("btnApply", btnApply);
  f("btnExit", btnExit);
  f("btnReset", btnReset);
}

void DatePicker::Start() {
  if (ButtonStandard* b = btnApply.Get()) b->onClick.Add(*this, [this] { OnApply(); });
  if (ButtonStandard* b = btnExit.Get()) b->onClick.Add(*this, [this] { OnExit(); });
  if (ButtonStandard* b = btnReset.Get()) b->onClick.Add(*this, [this] { OnReset(); });
  Listen();
}

void DatePicker::Listen() {
  // A second call changes nothing, so the handlers are set once.
  if (listening) return;
  listening = true;
  if (InputFieldStandard* field = inputDate.Get())
    field->OnValueChanged = [this, field](const std::string& text) {
      std::string shown = WithSeparator(previousDateInput, text, '-', 4, 7);
      if (shown != text) field->SetText(shown);
      previousDateInput = shown;
    };
  if (InputFieldStandard* field = inputTime.Get())
    field->OnValueChanged = [this, field](const std::string& text) {
      std::string shown = WithSeparator(previousTimeInput, text, ':', 2, 5);
      if (shown != text) field->SetText(shown);
      previousTimeInput = shown;
    };
}

std::string DatePicker::WithSeparator(const std::string& previous, const std::string& text, char separator,
                                      std::size_t first, std::size_t second) {
  // Growing from "202" to "2024" gives "2024-", and on to "2024-05" gives "2024-05-". Deleting
  // back from "2024-" to "2024" adds nothing; otherwise the separator could never be erased. Empty
  // text matches neither length, so back() is not reached for it.
  bool grew = previous.empty() || previous.size() < text.size();
  if (!grew || (text.size() != first && text.size() != second) || text.back() == separator) return text;
  return text + separator;
}

void DatePicker::Show(DateTime at) {
  object().SetActive(true);
  SetDate(at);
}

void DatePicker::Hide() { object().SetActive(false); }

void DatePicker::SetDate(DateTime at) {
  // The remembered texts are set along with the fields, so that deleting a character next is seen
  // as shrinking.
  previousDateInput = at.FormatDate();
  previousTimeInput = TwoDigits(at.Hour()) + ":" + TwoDigits(at.Minute()) + ":" + TwoDigits(at.Second());
  if (InputFieldStandard* field = inputDate.Get()) field->SetText(previousDateInput);
  if (InputFieldStandard* field = inputTime.Get()) field->SetText(previousTimeInput);
}

std::optional<DateTime> DatePicker::ParseDay(const std::string& text) {
  // The exact length and the fixed separators come first, which keeps the reads of Digits inside
  // the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  // The order matters: the month is known to be in range before DaysInMonth uses it. "2023-02-29"
  // is refused here.
  if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month))
    return std::nullopt;
  return DateTime::FromCivil(*year, *month, *day, 0, 0, 0, DateKind::Utc);
}

std::optional<int> DatePicker::ParseTimeOfDay(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  auto hours = Digits(text, 0, 2), minutes = Digits(text, 3, 2), seconds = Digits(text, 6, 2);
  // Only upper bounds are needed, since digits alone cannot make a negative number. The largest
  // result is 23:59:59, or 86399.
  if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
  return *hours * 3600 + *minutes * 60 + *seconds;
}

// The panel stays open, so that another date can follow.
void DatePicker::OnApply() {
  InputFieldStandard* date = inputDate.Get();
  InputFieldStandard* time = inputTime.Get();
  // A field that is not set is reported like a badly written one. The date is judged first, so
  // when both are wrong only its error is logged.
  std::optional<DateTime> day = date ? ParseDay(date->Text()) : std::nullopt;
  if (!day) {
    Log::Error(std::string_view(kDateError));
    return;
  }
  std::optional<int> seconds = time ? ParseTimeOfDay(time->Text()) : std::nullopt;
  if (!seconds) {
    Log::Error(std::string_view(kTimeError));
    return;
  }
  // The day is at midnight, so "01:30:00" adds 5400 seconds to it.
  onDateApplied.Raise(day->AddSeconds(*seconds));
}

void DatePicker::OnReset() {
  DateTime now = GameClock::Instance().DeviceUtcNow();
  SetDate(now);
  onDateApplied.Raise(now);
}

AMBREL_COMPONENT(DatePicker);

}  // namespace ambrel
