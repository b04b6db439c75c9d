// The families of the number-format word and their ranges, at each edge:
// what cell entry keeps, what the edit text keeps, what a 1904 workbook
// shifts.
#include "sheet/format_family.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFamilyTest, RangesEndWhereTheirFamiliesEnd) {
  const struct {
    uint16_t family;
    // The last column is not simply date or time: FAMILY_DATE_TIME is neither one alone, yet it
    // counts there. The year column is narrower than the date column, since FAMILY_DATE_LAST is a
    // date without a year.
    bool date, time, year, date_or_time;
  } cases[] = {
      {FAMILY_GENERAL, false, false, false, false},
      {FAMILY_SCIENTIFIC, false, false, false, false},
      {FAMILY_DATE_FIRST, true, false, true, true},
      {0x80, true, false, true, true},
      {FAMILY_DATE_LAST, true, false, false, true},
      {FAMILY_TIME_FIRST, false, true, false, true},
      {FAMILY_TIME_LAST, false, true, false, true},
      {FAMILY_PICTURE, false, false, false, false},
      {FAMILY_DATE_TIME, false, false, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(family_is_date(c.family), c.date);
    EXPECT_EQ(family_is_time(c.family), c.time);
    EXPECT_EQ(family_shows_year(c.family), c.year);
    EXPECT_EQ(family_is_date_or_time(c.family), c.date_or_time);
  }
}

TEST(FormatFamilyTest, TypedFormsGiveTheirFamiliesAndKeepTheOtherBits) {
  EXPECT_EQ(family_of_date_form(1), FAMILY_DATE_FIRST);
  // Date forms lie 0x10 apart, so form 3 gives 0x70 and form 4 gives 0x80. The first date form is
  // 1, while time forms start at 0.
  EXPECT_EQ(family_of_date_form(3), 0x70);
  EXPECT_EQ(family_of_date_form(4), 0x80);
  EXPECT_EQ(family_of_time_form(0), FAMILY_TIME_FIRST);
  EXPECT_EQ(family_of_time_form(3), FAMILY_TIME_LAST);
  EXPECT_EQ(format_family(0x3252), 0x50);
  // Only the family digit changes, 5 to 3; the bits 0x3202 around it stay.
  EXPECT_EQ(format_with_family(0x3252, FAMILY_PERCENT), 0x3232);
}

}  // namespace
