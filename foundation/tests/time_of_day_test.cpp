// Typed times of day: fields, AM and PM marks, the form reported, and the
// texts refused.
#include "foundation/time_of_day.h"

#include <gtest/gtest.h>

#include "foundation/datetime.h"
#include "foundation/tests/pstr_util.h"

namespace {

TEST(TimeOfDayParse, ReadsFieldsMarksAndForm) {
  struct Case {
    const char *text;
    int hour, minute, second, hundredths;
    // 3 is hours and minutes alone, 2 has seconds, 1 has a mark, 0 has a mark and seconds.
    int form;
  } cases[] = {
      {"9:30", 9, 30, 0, 0, 3},          {"17:05:20", 17, 5, 20, 0, 2},
      {"17:05:20:50", 17, 5, 20, 50, 2}, {"5:05 PM", 17, 5, 0, 0, 1},
      {"5:05 pm", 17, 5, 0, 0, 1},       {"5:05:10 P", 17, 5, 10, 0, 0},
      {"12:15 AM", 0, 15, 0, 0, 1},      {"12:15 PM", 12, 15, 0, 0, 1},
      {"0:00", 0, 0, 0, 0, 3},           {"12:30", 12, 30, 0, 0, 3},
      {"12:30:15", 12, 30, 15, 0, 2},    {"12:30 pm", 12, 30, 0, 0, 1},
      {"1:05:00 PM", 13, 5, 0, 0, 0},    {"7:45am", 7, 45, 0, 0, 1},
  };
  for (const Case &c : cases) {
    LenString buf[257];
    date_fields = DateTimeFields{};
    ASSERT_EQ(time_of_day_parse(to_pstr(c.text, buf)), 1) << c.text;
    EXPECT_EQ(date_fields.hour, c.hour) << c.text;
    EXPECT_EQ(date_fields.minute, c.minute) << c.text;
    EXPECT_EQ(date_fields.second, c.second) << c.text;
    EXPECT_EQ(date_fields.hundredths, c.hundredths) << c.text;
    EXPECT_EQ(time_parse_form, c.form) << c.text;
  }
}

TEST(TimeOfDayParse, RefusesOtherTexts) {
  // 25:00 and 12:60 are well formed and fall only at the closing range check; the double blank
  // fails because just one is skipped before the mark. 12:65566 would wrap to 12:30 in 16 bits
  // (65566 - 65536 = 30) and pass if the overflow went unnoticed.
  const char *refused[] = {
      "",         "12",        "12:",   ":30",       "12::30",   "12:30x", "12:30 X",
      "12:30 PX", "12:30 PMX", "7",     "12:30  PM", "25:00",    "12:60",  " 12:30",
      "12:30 ",   "1/2/3",     "12.30", "65566:30",  "12:65566",
  };
  for (const char *text : refused) {
    LenString buf[257];
    date_fields = DateTimeFields{};
    // The year is a marker: parsing stores just the time fields, so the date must survive even a
    // refusal by the range check, which comes after hour and minute are stored.
    date_fields.year = 1999;
    EXPECT_EQ(time_of_day_parse(to_pstr(text, buf)), 0) << text;
    EXPECT_EQ(date_fields.year, 1999) << text;
  }
}

}  // namespace
