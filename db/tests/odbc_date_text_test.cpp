// Dates, times and timestamps as PostgreSQL's driver gives them as text:
// each field read, years before the era counted back from year 0, a zone
// offset passed over, and a text that is none of them refused.
#include <gtest/gtest.h>

#include "db/odbc_cursor_impl.h"

namespace {

enum { DATE = 7, TIMESTAMP = 15, TIME = 21 };

TEST(OdbcDateText, EachFormReadsItsFields) {
  struct Case {
    const char *text;
    int16_t type;
    int year, month, day, hour, minute, second;
    int32_t fraction;
  };
  const Case cases[] = {
      {"2020-01-31", DATE, 2020, 1, 31, 0, 0, 0, 0},
      {"0044-03-15 BC", DATE, -43, 3, 15, 0, 0, 0, 0},
      {"0001-12-31 12:00:00 BC", TIMESTAMP, 0, 12, 31, 12, 0, 0, 0},
      {"2020-02-29 23:59:59.999999", TIMESTAMP, 2020, 2, 29, 23, 59, 59, 99999},
      {"1999-12-31 18:00:00.5+01", TIMESTAMP, 1999, 12, 31, 18, 0, 0, 50000},
      {"2001-02-03 04:05:06-05:30", TIMESTAMP, 2001, 2, 3, 4, 5, 6, 0},
      {"12345-06-07", DATE, 12345, 6, 7, 0, 0, 0, 0},
      {"12:30:45", TIME, 0, 0, 0, 12, 30, 45, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    DbDateTime t{};
    ASSERT_TRUE(odbc_datetime_from_text(c.text, c.type, &t));
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.fraction, c.fraction);
  }
}

TEST(OdbcDateText, OtherTextsAreRefused) {
  struct Case {
    const char *text;
    int16_t type;
  };
  const Case cases[] = {
      {"", DATE},
      {"infinity", TIMESTAMP},
      {"2020-13-01", DATE},
      {"2020-01", DATE},
      {"40000-01-01", DATE},
      {"2020-01-01 BCE", DATE},
      {"12:61:00", TIME},
      {"12:00:00 BC", TIME},
      {"2020-01-01 12:00:00x", TIMESTAMP},
      {"2020-01-01x", DATE},
      {"12:00:00.", TIME},
  };
  for (const Case &c : cases) {
    DbDateTime t{};
    EXPECT_FALSE(odbc_datetime_from_text(c.text, c.type, &t)) << c.text;
  }
}

}  // namespace
