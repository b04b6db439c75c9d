/*
 * Holds the host-variable helpers to tables of expected values: sizes, the mapping between SQL
 * types (0 to 16) and host types (from 100), names, alignment and null forms. It then runs
 * esql_convert, which accepts type numbers of either range. The conversion tests share the current
 * connection's state and sqlca, so both clear the errors before their first conversion and after
 * their last.
 */
#include "sqlclient/esql/esql_types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "sqlclient/esql/esql_convert.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/tests/message_files_fixture.h"

namespace {

// Text types add a byte for the terminator (10 gives 11), except HOST_FIXCHAR. The varchar rows
// use only the low byte of the length: 300 is 0x12C, so 0x2C + 1 = 45. Numbers that name no type,
// such as 9, give 0.
TEST(EsqlTypes, SizesOfVariables) {
  const struct {
    int type;
    int length;
    int size;
  } cases[] = {
      {HOST_CHAR, 10, 11},
      {HOST_SHORT, 0, 2},
      {HOST_INT, 0, 4},
      {HOST_LONG, 0, 4},
      {HOST_FLOAT, 0, 4},
      {HOST_DOUBLE, 0, 8},
      {HOST_NONE, 5, 0},
      {HOST_DECIMAL, 0, 22},
      {HOST_FIXCHAR, 10, 10},
      {HOST_STRING, 10, 11},
      {HOST_DATE, 0, 4},
      {HOST_MONEY, 0, 22},
      {HOST_DATETIME, 0, 24},
      {HOST_LOCATOR, 0, 64},
      {HOST_VARCHAR, 0x1FF, 256},
      {HOST_INTERVAL, 0, 24},
      {HOST_TEXTBUF, 10, 11},
      {SQL_TYPE_CHAR, 10, 11},
      {SQL_TYPE_NCHAR, 3, 4},
      {SQL_TYPE_SMALLINT, 0, 2},
      {SQL_TYPE_SERIAL, 0, 4},
      {SQL_TYPE_FLOAT, 0, 8},
      {SQL_TYPE_DECIMAL, 0, 22},
      {SQL_TYPE_VARCHAR, 300, 45},
      {9, 5, 0},
      {17, 5, 0},
      {200, 5, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(esql_host_size(c.type, c.length), c.size) << c.type;
}

TEST(EsqlTypes, Mappings) {
  // Indexed by SQL type. 9 has no host type and gives -1, yet the reverse call below returns it
  // unchanged.
  const int sql_to_host[] = {100, 101, 103, 105, 104, 107, 103, 110, 111,
                             -1,  112, 113, 113, 114, 115, 100, 114};
  for (int t = 0; t <= 16; ++t) {
    EXPECT_EQ(esql_host_type_of_sql(t), sql_to_host[t]) << t;
    EXPECT_EQ(esql_sql_type_of_host(t), t);
  }
  EXPECT_EQ(esql_host_type_of_sql(HOST_INT), HOST_LONG);
  EXPECT_EQ(esql_host_type_of_sql(HOST_DATE), HOST_DATE);
  // Indexed by the host type less 100. The mapping cannot be undone: 102 and 103 both give 2,
  // which leads back to 103.
  const int host_to_sql[] = {0, 1, 2, 2, 4, 3, -1, 5, 0, 0, 7, 8, 10, 11, 13, 14, 11};
  for (int t = 100; t <= 116; ++t) EXPECT_EQ(esql_sql_type_of_host(t), host_to_sql[t - 100]) << t;
  EXPECT_EQ(esql_sql_type_of_host(117), -1);
  EXPECT_EQ(esql_sql_type_of_host(-1), -1);
}

TEST(EsqlTypes, NamesAndAlignment) {
  EXPECT_STREQ(esql_type_name(SQL_TYPE_SMALLFLOAT), "smallfloat");
  EXPECT_STREQ(esql_type_name(SQL_TYPE_NVARCHAR), "nvarchar");
  EXPECT_STREQ(esql_type_name(9), "");
  EXPECT_STREQ(esql_type_name(HOST_CHAR), "");
  EXPECT_EQ(esql_host_align(5, HOST_SHORT), 6);
  EXPECT_EQ(esql_host_align(5, HOST_INT), 8);
  EXPECT_EQ(esql_host_align(5, SQL_TYPE_DATE), 8);
  // A decimal takes 22 bytes but needs only 2-byte alignment, so 5 moves to 6, not 8.
  EXPECT_EQ(esql_host_align(5, SQL_TYPE_DECIMAL), 6);
  EXPECT_EQ(esql_host_align(5, HOST_CHAR), 5);
}

TEST(EsqlTypes, NullForms) {
  const int16_t short_null = SHRT_MIN;
  const int32_t long_null = INT_MIN;
  unsigned char ff[8];
  std::memset(ff, 0xFF, sizeof ff);
  // A decimal is null when its second word is -1; a datetime has one more word in front, so its
  // mark is the third.
  const int16_t decimal[11] = {0, -1};
  const int16_t qualified[12] = {0x0A0, 0, -1};
  EXPECT_TRUE(esql_host_is_null(HOST_CHAR, ""));
  EXPECT_FALSE(esql_host_is_null(HOST_CHAR, "a"));
  EXPECT_TRUE(esql_host_is_null(HOST_SHORT, &short_null));
  EXPECT_TRUE(esql_host_is_null(HOST_INT, &long_null));
  EXPECT_TRUE(esql_host_is_null(SQL_TYPE_DATE, &long_null));
  EXPECT_TRUE(esql_host_is_null(HOST_DOUBLE, ff));
  EXPECT_TRUE(esql_host_is_null(HOST_DECIMAL, decimal));
  EXPECT_TRUE(esql_host_is_null(HOST_DATETIME, qualified));
  EXPECT_FALSE(esql_host_is_null(HOST_NONE, ""));
  const int32_t five = 5;
  EXPECT_FALSE(esql_host_is_null(HOST_LONG, &five));
}

// Failures set the status, whose SQLSTATE comes from the build's files.
using EsqlConvert = MessageFiles;

TEST_F(EsqlConvert, CharacterVariables) {
  EsqlState *state = esql_current_connection();
  esql_clear_errors(state);
  const struct {
    int type;
    // Here the length includes the terminator: 3 cuts the text to "ab", still with result 0, and 1
    // leaves no room for text and fails.
    int length;
    const char *source;
    int result;
    const char *stored;
  } cases[] = {
      {HOST_CHAR, 3, "abc", 0, "ab"},    {HOST_CHAR, 6, "abc", 0, "abc  "},
      {HOST_STRING, 6, "abc", 0, "abc"}, {HOST_VARCHAR, 6, "abc", 0, "abc"},
      {HOST_CHAR, 1, "abc", -1235, ""},  {HOST_STRING, 6, "   ", 0, ""},
  };
  for (const auto &c : cases) {
    char out[8];
    // The fill leaves no terminator in the buffer, so the comparison holds only if the conversion
    // writes one.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(esql_convert(c.source, HOST_CHAR, 0, out, c.type, c.length), c.result) << c.type;
    EXPECT_STREQ(out, c.stored) << c.type << " " << c.length;
  }
  char fixed[5] = "zzzz";
  // HOST_FIXCHAR pads all 4 bytes with blanks; the initializer already put the terminator in the
  // fifth.
  EXPECT_EQ(esql_convert("ab", HOST_CHAR, 0, fixed, HOST_FIXCHAR, 4), 0);
  EXPECT_STREQ(fixed, "ab  ");
  esql_clear_errors(state);
}

TEST_F(EsqlConvert, IntegerVariables) {
  EsqlState *state = esql_current_connection();
  esql_clear_errors(state);
  const int32_t big = 70000;
  int16_t small = 0;
  EXPECT_EQ(esql_convert(&big, HOST_LONG, 4, &small, HOST_SHORT, 2), -1214);
  EXPECT_EQ(sqlca.sqlcode, -1214);
  const int32_t value = 12;
  double real = 0;
  int32_t as_int = 0;
  EXPECT_EQ(esql_convert(&value, HOST_INT, 4, &real, SQL_TYPE_FLOAT, 8), 0);
  EXPECT_EQ(real, 12.0);
  EXPECT_EQ(esql_convert(&value, SQL_TYPE_INTEGER, 4, &as_int, HOST_INT, 4), 0);
  EXPECT_EQ(as_int, 12);
  // An unknown type number is refused on either side, as source here and as target next.
  EXPECT_EQ(esql_convert(&value, 200, 4, &as_int, HOST_INT, 4), -486);
  EXPECT_EQ(esql_convert(&value, HOST_LONG, 4, &as_int, -1, 4), -486);
  esql_clear_errors(state);
}

}  // namespace
