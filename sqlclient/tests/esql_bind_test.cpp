/*
 * Checks the bytes that host variables and SQL values become when they are sent, and the counting
 * of parameter markers in statement text. The writer hands its output to a callback that collects
 * it in a vector, which the tests compare with literal bytes. An item is three big-endian 16-bit
 * words (type, indicator, precision) followed by the value, which a null leaves out. Sending a
 * descriptor area also updates the current connection's count of pending large objects, so the
 * fixture requires that connection to exist.
 */
#include "sqlclient/esql/esql_bind.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_markers.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/tests/message_files_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds to what is already there, so a test that writes more than once clears the vector in
// between. The 0 returned tells the writer that all went well.
int append(void *context, const void *bytes, int count) {
  auto *out = static_cast<Bytes *>(context);
  const auto *p = static_cast<const uint8_t *>(bytes);
  out->insert(out->end(), p, p + count);
  return 0;
}

class EsqlBind : public MessageFiles {
 protected:
  void SetUp() override {
    MessageFiles::SetUp();
    ASSERT_NE(esql_current_connection(), nullptr);
  }
  Bytes bytes;
  EsqlWriter writer{&bytes, append};
};

// The type word is 2, the indicator -1 is 0xFFFF and the precision is 0; the 7 in the variable
// must not appear.
TEST_F(EsqlBind, NullIntegerIsSixBytes) {
  int32_t value = 7;
  int16_t indicator = -1;
  SqlVariable v = {};
  v.type = HOST_LONG;
  v.data = reinterpret_cast<char *>(&value);
  v.indicator = &indicator;
  ASSERT_EQ(esql_put_host_value(&v, HOST_LONG, 4, -1, &writer), 0);
  EXPECT_EQ(bytes, (Bytes{0, 2, 0xFF, 0xFF, 0, 0}));
}

TEST_F(EsqlBind, ItemsOfHostVariables) {
  int16_t s = -2;
  int32_t l = 0x01020304;
  char text[] = "abc";  // odd: padded
  char fixed[] = "abcd";
  SqlDecimal d = {};
  sqlval_decimal_from_int(12, &d);
  // Character data and decimals carry a length word, and odd data gets a zero byte after it that
  // the length does not count: "abc" goes as 3, the letters and a 0. The decimal 12 is two bytes,
  // 0xC1 and a single base-100 digit.
  const struct {
    int type;
    int length;
    void *data;
    Bytes expected;
  } cases[] = {
      {HOST_SHORT, 2, &s, {0, 1, 0, 0, 5, 0, 0xFF, 0xFE}},
      {HOST_LONG, 4, &l, {0, 2, 0, 0, 0x0A, 0, 1, 2, 3, 4}},
      {HOST_DATE, 4, &l, {0, 7, 0, 0, 0x0A, 0, 1, 2, 3, 4}},
      {HOST_STRING, 10, text, {0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 0}},
      {HOST_CHAR, 2, text, {0, 0, 0, 0, 0, 0, 0, 2, 'a', 'b'}},  // cut to the length
      {HOST_FIXCHAR, 4, fixed, {0, 0, 0, 0, 0, 0, 0, 4, 'a', 'b', 'c', 'd'}},
      {HOST_DECIMAL, 0x0500, &d, {0, 5, 0, 0, 5, 0, 0, 2, 0xC1, 12}},
  };
  for (const auto &c : cases) {
    bytes.clear();
    SqlVariable v = {};
    v.type = int16_t(c.type);
    v.length = int16_t(c.length);
    v.data = static_cast<char *>(c.data);
    ASSERT_EQ(esql_put_host_value(&v, c.type, c.length, 0, &writer), 0) << c.type;
    EXPECT_EQ(bytes, c.expected) << c.type;
  }
}

// The type sent is the locator's own, not that of the host variable. After the six header bytes
// comes a descriptor of 56 bytes, zero but for the flag in its byte 39.
TEST_F(EsqlBind, LocatorSendsItsTypeAndValueFlag) {
  Locator locator = {};
  locator.type = SQL_TYPE_TEXT;
  locator.oflags = LOC_VALUE_FLAG;
  SqlVariable v = {};
  v.type = HOST_LOCATOR;
  v.data = reinterpret_cast<char *>(&locator);
  ASSERT_EQ(esql_put_host_value(&v, HOST_LOCATOR, 64, 0, &writer), 0);
  ASSERT_EQ(bytes.size(), 6u + 56u);
  EXPECT_EQ(bytes[1], SQL_TYPE_TEXT);
  for (size_t i = 6; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i == 6 + 39 ? 0x10 : 0) << i;
}

TEST_F(EsqlBind, AreaWritesCodeCountAndCountsLargeObjects) {
  int32_t value = 1;
  Locator locator = {};
  locator.type = SQL_TYPE_BYTE;
  int16_t indicators[2] = {0, 0};
  SqlVariable vars[2] = {};
  vars[0].type = HOST_LONG;
  vars[0].data = reinterpret_cast<char *>(&value);
  vars[0].indicator = &indicators[0];
  vars[1].type = HOST_LOCATOR;
  vars[1].data = reinterpret_cast<char *>(&locator);
  vars[1].indicator = &indicators[1];
  SqlDescriptorArea area = {};
  area.count = 2;
  area.vars = vars;
  ASSERT_EQ(esql_put_values(SQLI_BIND, &area, nullptr, 0, &writer), 0);
  // The message code 5 comes first, then the count of 2 items. Of the two, only the locator counts
  // as pending.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0, 5, 0, 2}));
  EXPECT_EQ(esql_current_connection()->pending, 1);
  bytes.clear();
  // An empty area writes nothing, not even the code, yet it must still reset the pending count
  // left by the call before.
  area.count = 0;
  ASSERT_EQ(esql_put_values(SQLI_BIND, &area, nullptr, 0, &writer), 0);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(esql_current_connection()->pending, 0);
}

TEST_F(EsqlBind, ValuesKeepTheirOwnWords) {
  SqlValue values[2] = {};
  values[0].type = SQL_TYPE_SMALLINT;
  values[0].precision = 0x0500;
  values[0].integer = 0x10007;  // the low 16 bits go
  values[1].type = SQL_TYPE_FLOAT;
  values[1].indicator = -1;
  // A single word, 2, precedes these items, where a bind has two. The smallint keeps its precision
  // 0x0500 and goes as 7; the null float keeps type 3 and ends after its header.
  ASSERT_EQ(esql_put_values(SQLI_PROCEDURE_VALUES, nullptr, values, 2, &writer), 0);
  EXPECT_EQ(bytes, (Bytes{0, 2, 0, 1, 0, 0, 5, 0, 0, 7, 0, 3, 0xFF, 0xFF, 0, 0}));
}

TEST_F(EsqlBind, FloatsGoAsDecimalsUnderWarn4) {
  SqlValue value = {};
  value.type = SQL_TYPE_FLOAT;
  value.dbl = 1.5;
  ASSERT_EQ(esql_put_value(&value, 1, &writer), 0);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), (Bytes{0, 5}));
  // 1.5 becomes the base-100 digits 1 and 50 behind 0xC1: three bytes, then one of padding. The
  // indicator and precision words are not compared.
  EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.end()), (Bytes{0, 3, 0xC1, 1, 50, 0}));
}

TEST_F(EsqlBind, OversizedDecimalIsSentAndKeptAsNull) {
  SqlValue value = {};
  value.type = SQL_TYPE_DECIMAL;
  // One digit more than the structure holds. The call still succeeds, but the caller's value is
  // changed: its indicator becomes -1, matching the null that was sent.
  value.decimal.digit_count = SQLVAL_DECIMAL_DIGITS + 1;
  ASSERT_EQ(esql_put_value(&value, 0, &writer), 0);
  EXPECT_EQ(bytes, (Bytes{0, 5, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(value.indicator, -1);
}

TEST_F(EsqlBind, MarkersOutsideQuotesAndComments) {
  const struct {
    std::vector<const char *> pieces;
    int count;
  } cases[] = {
      {{"select * from t where a = '?' and b = ?"}, 1},
      {{"select ? -- a ? here\n, ?"}, 2},
      {{"select { ? } ?"}, 1},
      {{"select \"?'\" , ?"}, 1},
      {{"insert into t values (?, ", "?)"}, 2},
      {{"select 'a", "?' , ?"}, 1},  // a quote stays open into the next piece
      {{"select {'} ?"}, 1},         // a quote inside a comment opens nothing
      {{""}, 0},
  };
  for (const auto &c : cases) {
    // The cases are constant, so a copy takes the null pointer that ends the list of pieces.
    std::vector<const char *> pieces = c.pieces;
    pieces.push_back(nullptr);
    EXPECT_EQ(esql_count_markers(pieces.data()), c.count) << c.pieces[0];
  }
}

TEST_F(EsqlBind, CharValuesPassOutsideAnAnsiDatabase) {
  // There is no NUL here, so only text_length bounds the text; looking for a terminator would read
  // past the four bytes.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  SqlValue value = {};
  value.type = HOST_CHAR;
  value.text = unterminated;
  value.text_length = 4;
  EXPECT_EQ(esql_check_char_values(nullptr, &value, 1), 0);
}

}  // namespace
