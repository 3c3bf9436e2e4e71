/*
 * Checks the picker's text handling through its static functions alone, with no engine or window:
 * reading a day or a time, and completing what the user types.
 */
#include "app/date_picker.h"

#include <gtest/gtest.h>

namespace ambrel {
namespace {

TEST(DatePickerText, OnlyARealDayAndATimeWithinADayParse) {
  struct Case {
    const char* text;
    bool day;
  };
  for (Case c : {Case{"2024-02-29", true}, Case{"2030-12-31", true}, Case{"2024-02-30", false},
                 Case{"2023-02-29", false}, Case{"2024-13-01", false}, Case{"2024-00-10", false}, Case{"", false},
                 Case{"2024-2-28", false}, Case{"2024-02-28 ", false}, Case{"20x4-02-28", false}})
    EXPECT_EQ(DatePicker::ParseDay(c.text).has_value(), c.day) << c.text;
  auto day = DatePicker::ParseDay("2030-01-02");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->FormatDate(), "2030-01-02");
  // A parsed day stands at midnight.
  EXPECT_EQ(day->Hour() + day->Minute() + day->Second(), 0);

  // The result counts seconds since midnight: 23 * 3600 + 59 * 60 + 59 = 86399. Midnight is a
  // valid 0, distinct from no result.
  EXPECT_EQ(DatePicker::ParseTimeOfDay("23:59:59"), 86399);
  EXPECT_EQ(DatePicker::ParseTimeOfDay("00:00:00"), 0);
  for (const char* wrong : {"25:00:00", "12:60:00", "12:00:60", "1:00:00", "12-00-00", "", "12:00"})
    EXPECT_FALSE(DatePicker::ParseTimeOfDay(wrong)) << wrong;
}

TEST(DatePickerText, TypingAddsTheSeparatorAndDeletingNever) {
  struct Case {
    const char *previous, *text, *shown;
  };
  // The dash comes only when the text has grown to length 4 or 7. From "2030-" to "2030" it has
  // shrunk, so nothing is added; otherwise the user could not delete past a dash.
  for (Case c : {Case{"", "2030", "2030-"}, Case{"203", "2030", "2030-"}, Case{"2030-0", "2030-01", "2030-01-"},
                 Case{"2030-", "2030", "2030"}, Case{"2030-01-", "2030-01", "2030-01"}, Case{"2030", "2030-", "2030-"},
                 Case{"20", "203", "203"}})
    EXPECT_EQ(DatePicker::WithSeparator(c.previous, c.text, '-', 4, 7), c.shown) << c.previous << " > " << c.text;
  EXPECT_EQ(DatePicker::WithSeparator("1", "12", ':', 2, 5), "12:");
  EXPECT_EQ(DatePicker::WithSeparator("12:3", "12:34", ':', 2, 5), "12:34:");
}

}  // namespace
}  // namespace ambrel
