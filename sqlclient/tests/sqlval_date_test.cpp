/*
 * Checks the reading and writing of dates as day numbers, under a DBDATE order, a GL_DATE format
 * or an explicit mask. DBDATE is turned into a mask, a mask into a locale format plus the places
 * of day, month and year, and the tests look at these stages as well as at whole conversions. The
 * settings and the client locale sit in a context shared between tests, so the fixture sets them
 * up first and clears them again afterwards. Refused input is expected to give a negative code,
 * and a refused text also a NULL date.
 */
#include "sqlclient/values/sqlval_date.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/memory.h"
#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// The en_US context as the client locale, and DBDATE as each test sets it.
class SqlvalDate : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_en_locale();
    sqlval_set_client_locale(&data_->ctx());
    use_dbdate(nullptr);
  }
  // Runs before data_ is destroyed, so the client locale does not keep pointing into a freed
  // LocaleData.
  void TearDown() override {
    use_dbdate(nullptr);
    sqlval_set_client_locale(nullptr);
  }
  // Replaces both settings at once, so naming only DBDATE also takes away a GL_DATE left by an
  // earlier case.
  static void use_dbdate(const char *dbdate, const char *gl_date = nullptr) {
    ValueContext *vc = sqlval_context();
    vc->dbdate = dbdate;
    vc->gl_date = gl_date;
    // The loaded settings and the mask text derive from DBDATE and GL_DATE. They are emptied with
    // them, or a later case could still run under the previous order.
    vc->date = DateSettings{};
    vc->dbdate_mask[0] = '\0';
  }
  // The braces fill the struct as month, day, year, not in the order of the parameters. A failed
  // conversion is reported with EXPECT, because ASSERT cannot be used in a function that returns a
  // value.
  static int32_t day_of(int year, int month, int day) {
    const SqlvalMdy mdy{static_cast<int16_t>(month), static_cast<int16_t>(day),
                        static_cast<int16_t>(year)};
    int32_t result = 0;
    EXPECT_EQ(sqlval_mdy_to_day(&mdy, &result), 0);
    return result;
  }
  // The day number read, or the error.
  static int32_t read(const char *text) {
    int32_t day = 0;
    const int error = sqlval_text_to_date(text, &day);
    // A refused text must also store SQLVAL_NULL_DATE in the caller's variable. Because the error
    // takes the place of the day in the result, callers can put either one in a table of expected
    // values.
    if (error) {
      EXPECT_EQ(day, SQLVAL_NULL_DATE) << text;
    }
    return error ? error : day;
  }
  std::unique_ptr<LocaleData> data_;
};

TEST_F(SqlvalDate, DbdateBecomesAMask) {
  struct Case {
    const char *dbdate;
    const char *mask;
    int error;
  };
  // The letters give the order, the digit the year's length and the last character the separator:
  // DMY2- becomes dd-mm-yy. A 0 stands for no separator, and the unknown x falls back to a slash.
  // A missing year, a year of three digits and a repeated month are refused with -1212.
  const Case cases[] = {
      {"MDY4/", "mm/dd/yyyy", 0}, {"DMY2-", "dd-mm-yy", 0},   {"Y4MD0", "yyyymmdd", 0},
      {"DMY4.", "dd.mm.yyyy", 0}, {"DMY4x", "dd/mm/yyyy", 0}, {"MDX", "", -1212},
      {"MDY3/", "", -1212},       {"MMY4/", "", -1212},
  };
  for (const Case &c : cases) {
    use_dbdate(c.dbdate);
    char mask[16] = "";
    EXPECT_EQ(sqlval_dbdate_to_mask(mask, sizeof mask), c.error) << c.dbdate;
    if (!c.error) {
      EXPECT_STREQ(mask, c.mask) << c.dbdate;
    }
  }
  use_dbdate(nullptr);
  // With no DBDATE set the mask is the default mm/dd/yyyy, not an error.
  const char *mask = nullptr;
  ASSERT_EQ(sqlval_dbdate_mask(&mask), 0);
  EXPECT_STREQ(mask, "mm/dd/yyyy");
}

// order holds the places of day, month and year, in that sequence, whatever the mask's own order.
// MM/DD/YY gives {2, 1, 3}: the day is second, the month first, the year third. With the month as
// a name, as in ddd, dd mmm yyyy, the year counts as second, giving {1, 1, 2}. A mask without
// fields leaves zeros, and its lone percent sign passes through unchanged.
TEST_F(SqlvalDate, MasksTranslateToLocaleFormats) {
  struct Case {
    const char *mask;
    const char *format;
    int32_t era;
    int32_t order[3];
  };
  const Case cases[] = {
      {"yyyy-mm-dd", "%iY-%m-%d", 0, {3, 2, 1}},
      {"ddd, dd mmm yyyy", "%a, %d %b %iY", 0, {1, 1, 2}},
      {"MM/DD/YY", "%m/%d/%iy", 0, {2, 1, 3}},
      {"gyy.mm.dd", "%Eg%02.2Ey.%m.%d", 1, {3, 2, 1}},
      {"yyyy/mm/ddc1", "%Eg%04.4Ey/%m/%d", 2, {3, 2, 1}},
      {"yy-mm-ddj2", "%EC%02.2Ey-%m-%d", 1, {3, 2, 1}},
      {"ww dd mm yyyy", "%a %d %m %iY", 0, {1, 2, 3}},
      {"100%", "100%", 0, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    char *format = nullptr;
    // Starts at -1 so that an era of 0, meaning no era style, is seen to have been written by the
    // call.
    int32_t era = -1;
    int32_t order[3];
    ASSERT_EQ(sqlval_mask_to_format(c.mask, &format, &era, order, 0), 0) << c.mask;
    EXPECT_STREQ(format, c.format) << c.mask;
    EXPECT_EQ(era, c.era) << c.mask;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(order[i], c.order[i]) << c.mask;
    // The format is allocated for the caller, who has to release it after each successful call.
    mem_free_and_null(&format);
  }
  char *format = nullptr;
  int32_t era = 0;
  int32_t order[3];
  // With the last argument 1 a mask without a day is refused and no format is handed out; with 0,
  // as above, even 100% is accepted.
  EXPECT_EQ(sqlval_mask_to_format("mm/yyyy", &format, &era, order, 1), -1212);
  EXPECT_EQ(format, nullptr);
}

TEST_F(SqlvalDate, WritesUnderDbdateAndMasks) {
  const int32_t day = day_of(1999, 12, 31);
  char out[64];
  ASSERT_EQ(sqlval_date_to_text(day, out, sizeof out), 0);
  EXPECT_STREQ(out, "12/31/1999");
  use_dbdate("Y4MD-");
  ASSERT_EQ(sqlval_date_to_text(day, out, sizeof out), 0);
  EXPECT_STREQ(out, "1999-12-31");
  // An explicit mask wins over the DBDATE still in force.
  ASSERT_EQ(sqlval_date_to_text_mask(day, "ddd, dd mmm yyyy", out, sizeof out), 0);
  EXPECT_STREQ(out, "Fri, 31 Dec 1999");
  // A NULL date is written as an empty text without an error, while a day one past
  // SQLVAL_LAST_DATE is refused.
  ASSERT_EQ(sqlval_date_to_text(SQLVAL_NULL_DATE, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(sqlval_date_to_text(SQLVAL_LAST_DATE + 1, out, sizeof out), -1210);
}

TEST_F(SqlvalDate, TextsThatDoNotFitAreRefused) {
  const int32_t day = day_of(1999, 12, 31);
  // The text 12/31/1999 has 10 characters and needs an 11th byte for its terminator, so a size of
  // 10 is refused and 11 just fits.
  char out[11];
  EXPECT_EQ(sqlval_date_to_text(day, out, 10), -1273);
  EXPECT_EQ(sqlval_date_to_text_mask(day, "mm/dd/yyyy", out, 10), -1273);
  ASSERT_EQ(sqlval_date_to_text(day, out, 11), 0);
  EXPECT_STREQ(out, "12/31/1999");
  // A size of 0 is refused in the same way, here with a null buffer.
  EXPECT_EQ(sqlval_date_to_text(day, nullptr, 0), -1273);
}

// The order comes from DBDATE, but its separator is not required: blanks, dashes or nothing at all
// may stand between the fields. Unseparated digits are cut by the order, so under DMY4 31121999 is
// 31, 12 and 1999. Month names are taken short or in full and in either case.
TEST_F(SqlvalDate, DigitsAndFieldsReadTheSameDay) {
  use_dbdate("DMY4/");
  const int32_t day = day_of(1999, 12, 31);
  for (const char *text : {"31/12/1999", "31121999", "31/12 1999", " 31 / 12 / 1999 ", "31-12-1999",
                           "31 Dec 1999", "31 december 1999"})
    EXPECT_EQ(read(text), day) << text;
  use_dbdate("MDY4/");
  for (const char *text : {"Dec 31 1999", "12/31/1999", "December 31, 1999", "dec311999"})
    EXPECT_EQ(read(text), day) << text;
  use_dbdate("Y4MD-");
  EXPECT_EQ(read("19991231"), day);
  EXPECT_EQ(read("1999-12-31"), day);
}

TEST_F(SqlvalDate, BadTextsGiveTheirErrors) {
  use_dbdate("MDY4/");
  struct Case {
    const char *text;
    int32_t expected;
  };
  // The day is checked against its month (-1206) separately from the month's range (-1205). A
  // number left over after a full date and an unknown month name both give -1218, and a missing
  // year gives -1204. An empty text is NULL and no error.
  const Case cases[] = {
      {"02/30/1999", -1206}, {"13/01/1999", -1205},  {"12/31/1999 5", -1218},
      {"12/31", -1204},      {"", SQLVAL_NULL_DATE}, {"Foo 31 1999", -1218},
  };
  for (const Case &c : cases) EXPECT_EQ(read(c.text), c.expected) << c.text;
}

TEST_F(SqlvalDate, MasksReadInTheirOrder) {
  int32_t day = 0;
  ASSERT_EQ(sqlval_text_to_date_mask("dd.mm.yyyy", "31.12.1999", &day), 0);
  EXPECT_EQ(day, day_of(1999, 12, 31));
  // day still holds 31 December 1999 from the call above, so the NULL checked next shows that a
  // refused mask overwrites it too.
  EXPECT_EQ(sqlval_text_to_date_mask("mm/yyyy", "12/1999", &day), -1212);
  EXPECT_EQ(day, SQLVAL_NULL_DATE);
}

// With DBDATE unset the GL_DATE format serves both directions. 2000 is divisible by 400 and so a
// leap year: 29 February is read, 30 February is not.
TEST_F(SqlvalDate, GlDateReadsAndWritesByItsFormat) {
  use_dbdate(nullptr, "%d %B %iY");
  char out[64];
  ASSERT_EQ(sqlval_date_to_text(day_of(2000, 2, 29), out, sizeof out), 0);
  EXPECT_STREQ(out, "29 February 2000");
  EXPECT_EQ(read("29 February 2000"), day_of(2000, 2, 29));
  EXPECT_EQ(read("30 February 2000"), -1206);
}

TEST_F(SqlvalDate, WithoutALocaleNothingIsRead) {
  sqlval_set_client_locale(nullptr);
  // The code returned for a missing locale depends on the last error, so it is cleared first to
  // get the plain -23108.
  sqlval_context()->last_error = 0;
  int32_t day = 0;
  EXPECT_EQ(sqlval_text_to_date("12/31/1999", &day), -23108);
  char out[20];
  EXPECT_EQ(sqlval_date_to_text(1, out, sizeof out), -23108);
  sqlval_set_error(-23112);  // the last error says why the locale is missing
  EXPECT_EQ(sqlval_text_to_date("12/31/1999", &day), -23112);
  // Cleared again because the context outlives the test, and the code set above would show up in
  // later ones.
  sqlval_context()->last_error = 0;
}

}  // namespace

namespace {

TEST_F(SqlvalDate, SettingsAndSmallHelpers) {
  const char *format = nullptr;
  int32_t order[3] = {0, 0, 0};
  int32_t era = -1;
  // Getting the settings does not load them: before sqlval_date_settings_load has run, the call is
  // refused.
  EXPECT_EQ(sqlval_date_settings_get(&format, order, &era), -1212);
  use_dbdate("DMY4-");
  ASSERT_EQ(sqlval_date_settings_load(), 0);
  ASSERT_EQ(sqlval_date_settings_get(&format, order, &era), 0);
  EXPECT_STREQ(format, "%d-%m-%iY");
  // Packs the three places into one number, so 123 means day first, month second, year third.
  EXPECT_EQ(order[0] * 100 + order[1] * 10 + order[2], 123);
  EXPECT_EQ(era, 0);
  use_dbdate("MDX");
  EXPECT_EQ(sqlval_date_settings_load(), -1212);

  // Five characters and the terminator.
  char order_text[6];
  ASSERT_EQ(sqlval_locale_date_order(order_text), 0);  // the C locale's %m/%d/%y
  EXPECT_STREQ(order_text, "MDY4/");
  size_t position = 0;
  ASSERT_EQ(sqlval_mbs_find("31 Dec 1999", "Dec", &position), 0);
  // Positions count from 0: the two digits and the blank come before Dec.
  EXPECT_EQ(position, 3u);
  EXPECT_EQ(sqlval_mbs_find("31 Dec 1999", "Jan", &position), -1);
}

}  // namespace

namespace {

// A client locale with two eras: a year read under an era style needs an
// era's name, and the era must hold the year read.
TEST_F(SqlvalDate, ErasMissingOrNotHoldingTheYearGiveTheirErrors) {
  data_->add_era(1, 1, 2000, 1, 8, 0, 0, 0, 1, "Newer", "%EC %Ey");
  data_->add_era(1, 1, 1900, 1, 1, 2000, 1, 7, 0, "Older", "%EC %Ey");
  sqlval_set_client_locale(&data_->ctx());
  struct Case {
    const char *dbdate, *gl_date, *text;
    int32_t expected;  // an error, or 1 for 5 January 2002
  };
  // A row sets either dbdate or gl_date, not both. Under a DBDATE era style an unknown or absent
  // era name gives -1237, but the same unknown name under a GL_DATE format gives -1236. With C1 or
  // J2 at the end of DBDATE the era's name still stands directly before the year.
  const Case cases[] = {
      {"GY4MD/", nullptr, "Newer 0002/01/05", 1},
      {"GY4MD/", nullptr, "Heisei 0002/01/05", -1237},  // no era name
      {"NY4MD/", nullptr, "0002/01/05", -1237},
      {"MDY4/J2", nullptr, "01/05/Heisei 0002", -1237},
      {"MDY4/C1", nullptr, "01/05/Newer 0002", 1},
      {"MDY4/C1", nullptr, "01/05/0002", -1236},        // the empty era is none
      {"MDY4/J2", nullptr, "01/05/Older 0200", -1236},  // the era ended before
      {nullptr, "%EC %Ey %m/%d", "Newer 02 01/05", 1},
      {nullptr, "%EC %Ey %m/%d", "Heisei 02 01/05", -1236},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    use_dbdate(c.dbdate, c.gl_date);
    EXPECT_EQ(read(c.text), c.expected == 1 ? day_of(2002, 1, 5) : c.expected);
  }
}

}  // namespace
