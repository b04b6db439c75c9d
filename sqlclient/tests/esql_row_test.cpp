/*
 * Checks how the bytes of a fetched row become host variables and how a statement's columns are
 * described in descriptor areas. The fixture builds one row of two columns and a statement record
 * that points at the fixture's own arrays. A test changes row bytes, column entries or counts and
 * then calls the converter. Results show in the returned code, the variables, their indicators and
 * the sqlca warnings. Errors are cleared during set-up so that a warning seen later belongs to the
 * test's own call.
 */
#include "sqlclient/esql/esql_row.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/tests/message_files_fixture.h"

namespace {

// A row of CHAR(5) "ab   " at 0 and INTEGER at 6.
class EsqlRow : public MessageFiles {
 protected:
  void SetUp() override {
    MessageFiles::SetUp();
    ASSERT_NE(esql_current_connection(), nullptr);
    esql_clear_errors(esql_current_connection());
    std::memcpy(row, "ab   ", 5);
    // The INTEGER is stored high byte first: 00 00 01 02 is 0x0102, or 258. Byte 5 is a gap
    // between the two columns.
    row[6] = 0, row[7] = 0, row[8] = 0x01, row[9] = 0x02;
    statement.column_count = 2;
    statement.columns = columns;
    statement.row_size = sizeof row;
    statement.fetch_pos = row;
    statement.names = names;
    statement.names_size = sizeof names;
  }
  SqlVariable Var(int type, int length, void *data, int16_t *indicator) {
    SqlVariable v = {};
    v.type = int16_t(type);
    v.length = int16_t(length);
    v.data = static_cast<char *>(data);
    v.indicator = indicator;
    return v;
  }

  uint8_t row[10] = {};
  char names[8] = {'n', 'a', 'm', 'e', 0, 'i', 'd', 0};
  // An entry starts with the offset of its name in names, then the offset of its value in the row.
  // For the second column these are 5, just past "name" and its zero, and 6.
  ColumnDesc columns[2] = {{0, 0, SQL_TYPE_CHAR, 5, 1}, {5, 6, SQL_TYPE_INTEGER, 4, 0}};
  EsqlStatement statement = {};
};

TEST_F(EsqlRow, CharIntoStringLosesTrailingBlanks) {
  char text[11] = {};
  int32_t number = 0;
  // Starting at 9 lets the zeros expected below prove that the indicators were written.
  int16_t indicators[2] = {9, 9};
  SqlVariable vars[2] = {Var(HOST_STRING, 10, text, &indicators[0]),
                         Var(HOST_LONG, 4, &number, &indicators[1])};
  ASSERT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 0), 0);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(number, 0x0102);
  EXPECT_EQ(indicators[0], 0);
  EXPECT_EQ(indicators[1], 0);
}

// HOST_CHAR with length 3 has room for two characters and the ending zero. The indicator then gets
// 5, the length of the whole column value, so a caller can tell how much was cut.
TEST_F(EsqlRow, ShortRoomTruncatesAndWarns) {
  char text[3] = {};
  int16_t indicator = 0;
  SqlVariable var = Var(HOST_CHAR, 3, text, &indicator);
  statement.column_count = 1;
  ASSERT_EQ(esql_row_to_host(&statement, 1, &var, nullptr, 0, 0), 0);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(indicator, 5);
  EXPECT_EQ(sqlca.sqlwarn[1], 'W');
}

// A count mismatch is a warning in sqlwarn[3], not a failure. Conversion ends with the second
// column, so the third variable keeps its 77.
TEST_F(EsqlRow, MoreVariablesThanColumnsConvertsTheColumns) {
  char text[11] = {};
  int32_t number = 0, spare = 77;
  SqlVariable vars[3] = {Var(HOST_STRING, 10, text, nullptr), Var(HOST_LONG, 4, &number, nullptr),
                         Var(HOST_LONG, 4, &spare, nullptr)};
  ASSERT_EQ(esql_row_to_host(&statement, 3, vars, nullptr, 0, 0), 0);
  EXPECT_EQ(sqlca.sqlwarn[3], 'W');
  EXPECT_EQ(number, 0x0102);
  EXPECT_EQ(spare, 77);
}

// The last argument decides what a NULL without an indicator does: with 1 the call fails with
// -467, with 0 it succeeds. Where there is an indicator it becomes -1 and the call returns 0.
TEST_F(EsqlRow, NullsNeedAnIndicatorWhenAsked) {
  row[0] = 0;  // NULL CHAR
  const int32_t null = INT32_MIN;
  // INT32_MIN is the stored form of a NULL INTEGER, 80 00 00 00 with the high byte first, so the
  // other three bytes are zero.
  row[6] = uint8_t(uint32_t(null) >> 24), row[7] = row[8] = row[9] = 0;
  char text[11] = "x";
  int32_t number = 5;
  int16_t indicators[2] = {};
  SqlVariable vars[2] = {Var(HOST_STRING, 10, text, &indicators[0]),
                         Var(HOST_LONG, 4, &number, &indicators[1])};
  ASSERT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 1), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(indicators[0], -1);
  EXPECT_EQ(indicators[1], -1);
  vars[0].indicator = nullptr;
  EXPECT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 1), -467);
  EXPECT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 0), 0);
}

// A VARCHAR(4) column in the first five bytes: NULL is a length byte 1
// followed by a zero byte; an empty text has length 0.
TEST_F(EsqlRow, VarcharNullByItsStoredForm) {
  columns[0] = {0, 0, SQL_TYPE_VARCHAR, 4, 1};
  statement.column_count = 1;
  struct Case {
    uint8_t stored[5];
    const char *text;
    int16_t indicator;
  };
  // The first and last cases share length byte 1 and differ in the byte after it, so the length
  // alone cannot tell a NULL.
  const Case cases[] = {
      {{1, 0, 0, 0, 0}, "", -1},
      {{0, 0, 0, 0, 0}, "", 0},
      {{2, 'h', 'i', 0, 0}, "hi", 0},
      {{1, 'x', 0, 0, 0}, "x", 0},
  };
  for (const Case &c : cases) {
    std::memcpy(row, c.stored, sizeof c.stored);
    // The old text shows whether the result gets its ending zero: "hi" copied without one would
    // read "hink".
    char text[6] = "junk";
    int16_t indicator = 9;
    SqlVariable var = Var(HOST_VARCHAR, 5, text, &indicator);
    ASSERT_EQ(esql_row_to_host(&statement, 1, &var, nullptr, 0, 1), 0) << c.text;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(indicator, c.indicator) << c.text;
  }
}

TEST_F(EsqlRow, BadRowsAndVariablesAreRefused) {
  int32_t number = 0;
  SqlVariable vars[2] = {Var(HOST_STRING, 10, nullptr, nullptr),
                         Var(HOST_LONG, 4, &number, nullptr)};
  EXPECT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 0), -402);
  char text[11];
  vars[0].data = text;
  // Four bytes from offset 8 would end at 12, but the row has 10.
  columns[1].data_offset = 8;  // past the row's end
  EXPECT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 0), -408);
  columns[1].data_offset = 6;
  columns[1].type = SQL_TYPE_BYTE;
  statement.row_size = 6 + 56;
  uint8_t wide[62] = {};
  statement.fetch_pos = wide;
  EXPECT_EQ(esql_row_to_host(&statement, 2, vars, nullptr, 0, 0), -608);
}

// A named area needs at least one entry for each column: one entry for two columns gives -479,
// while three are enough and count becomes 2.
TEST_F(EsqlRow, DescribeIntoNamedAndNewAreas) {
  ASSERT_EQ(esql_allocate_descriptor("rowd", 1), 0);
  EXPECT_EQ(esql_describe_into_descriptor(&statement, "rowd"), -479);
  ASSERT_EQ(esql_deallocate_descriptor("rowd"), 0);
  ASSERT_EQ(esql_allocate_descriptor("rowd", 3), 0);
  ASSERT_EQ(esql_describe_into_descriptor(&statement, "rowd"), 0);
  SqlDescriptorArea *area = esql_find_descriptor("rowd");
  EXPECT_EQ(area->count, 2);
  EXPECT_STREQ(area->vars[0].name, "name");
  EXPECT_EQ(area->vars[1].type, SQL_TYPE_INTEGER | 0x100);
  ASSERT_NE(area->vars[1].data, nullptr);
  EXPECT_EQ(esql_describe_into_descriptor(&statement, "nosuch"), -469);
  EXPECT_EQ(esql_deallocate_descriptor("rowd"), 0);

  SqlDescriptorArea *fresh = nullptr;
  ASSERT_EQ(esql_describe_new_area(&statement, &fresh), 0);
  EXPECT_EQ(fresh->count, 2);
  EXPECT_STREQ(fresh->vars[1].name, "id");
  // The name is not copied but points into the statement's names, so it must not be used after
  // they are gone.
  EXPECT_EQ(fresh->vars[1].name, names + 5);
  EXPECT_EQ(fresh->vars[0].data, nullptr);
  mem_free_and_null(&fresh);
}

}  // namespace
