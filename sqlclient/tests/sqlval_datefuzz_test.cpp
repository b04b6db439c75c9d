// Random and mutated texts through the date and datetime readers: every
// one ends in a value or an error, never a crash, and a refused text leaves
// NULL behind.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "locale/tests/locale_data_fixture.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_dtformat.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Makes a text close to a valid one: a seed with up to four characters overwritten or inserted.
// Staying near the seeds lets many texts get past the first field of a reader.
std::string random_text(std::mt19937 &rng) {
  static const char alphabet[] = "0123456789 /-.:%DecJanFebyY\t,x";
  static const char *const seeds[] = {"12/31/1999", "Dec 31 1999", "1999-12-31 23:59:58.123",
                                      "123 04:05",  "%d %H",       "31.12.99"};
  std::string text = seeds[rng() % 6];
  for (int edits = static_cast<int>(rng() % 5); edits > 0; --edits) {
    // May equal the length, which is a valid place to insert but not to overwrite; the test below
    // guards the latter.
    const size_t at = rng() % (text.size() + 1);
    // Leaves out the array's terminator, so no NUL cuts the text short.
    const char c = alphabet[rng() % (sizeof alphabet - 1)];
    if (rng() % 2 && at < text.size())
      text[at] = c;
    else
      text.insert(at, 1, c);
  }
  return text;
}

TEST(SqlvalDateFuzz, ReadersNeverFailBadly) {
  auto data = make_en_locale();
  sqlval_set_client_locale(&data->ctx());
  ValueContext *vc = sqlval_context();
  // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
  std::mt19937 rng(53);
  const char *const orders[] = {"MDY4/", "DMY2-", "Y4MD0", "DMY4."};
  for (int i = 0; i < 4000; ++i) {
    vc->dbdate = orders[i % 4];
    // The order changes on each pass, so what was derived from the last one must go.
    vc->date = DateSettings{};
    vc->dbdate_mask[0] = '\0';
    const std::string text = random_text(rng);
    int32_t day = 0;
    if (sqlval_text_to_date(text.c_str(), &day)) {
      EXPECT_EQ(day, SQLVAL_NULL_DATE) << text;
    } else if (day != SQLVAL_NULL_DATE) {
      EXPECT_GE(day, SQLVAL_FIRST_DATE) << text;
      EXPECT_LE(day, SQLVAL_LAST_DATE) << text;
    }
    SqlvalDtFields value{};
    value.qualifier = sqlval_qualifier(17, SQLVAL_YEAR, 13);
    if (sqlval_dt_parse(SQLVAL_KIND_DATETIME, text.c_str(), &value)) {
      EXPECT_TRUE(value.is_null) << text;
    }
    // One value serves all the readers; the qualifier is set before a call because it tells the
    // reader which fields to expect.
    value.qualifier = sqlval_qualifier(7, SQLVAL_DAY, SQLVAL_MINUTE);
    if (sqlval_inv_from_formatted_text(text.c_str(), "%d %H:%M", &value)) {
      EXPECT_TRUE(value.is_null) << text;
    }
    char out[40];
    value.qualifier = sqlval_qualifier(5, SQLVAL_DAY, SQLVAL_HOUR);
    // Loads a known good interval, as the calls above may have left NULL. The random text now acts
    // as the format or mask, and the results are ignored: only staying within out matters.
    sqlval_inv_from_formatted_text("12 04", "%d %H", &value);
    sqlval_inv_to_formatted_text(&value, out, sizeof out, text.c_str());
    sqlval_date_to_text_mask(36525, text.c_str(), out, sizeof out);
    value.qualifier = sqlval_qualifier(14, SQLVAL_YEAR, SQLVAL_SECOND);
    if (sqlval_dt_from_formatted_text(text.c_str(), "%Y-%m-%d %H:%M:%S", &value)) {
      EXPECT_TRUE(value.is_null) << text;
    }
    sqlval_dt_parse(SQLVAL_KIND_DATETIME, "1999-12-31 23:59:58", &value);
    sqlval_dt_to_formatted_text(&value, out, sizeof out, text.c_str());
  }
  vc->dbdate = nullptr;
  vc->date = DateSettings{};
  vc->dbdate_mask[0] = '\0';
  // data is freed on return, so the client locale must let go of it first.
  sqlval_set_client_locale(nullptr);
}

}  // namespace
