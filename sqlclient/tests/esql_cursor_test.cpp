// Cursors over a connection to the stand-in, each batch compared byte
// for byte: DECLARE again with the same or another text, FETCH from the
// buffer and from the server, the scroll window's ABSOLUTE 0, RELATIVE 0
// and PRIOR, OPTOFC's one batch, CLOSE and FREE, and hostile replies.
#include "sqlclient/esql/esql_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/tests/esql_wire_fixture.h"

namespace {

constexpr int kId = 5;
constexpr int kFetchSize = 4096;

// The description of "select a from t": one INTEGER column.
WireBytes description(int type = 2) {
  WireBytes w;
  w.u16(SQLI_DESCRIPTION).u16(type).u16(kId).u32(0).u16(4).u16(1).u16(2);
  w.u16(0).u16(0).u16(2).u16(4);  // name at 0, data at 0, INTEGER, length 4
  w.raw(std::string("a\0", 2));
  return w;
}

// Rows first to last, then DONE when `done`, then the end.
WireBytes rows(int first, int last, bool done, int position = 0) {
  WireBytes w;
  for (int v = first; v <= last; ++v) w.u16(SQLI_TUPLE).u16(0).u16(4).u32(v);
  if (position != 0) w.u16(SQLI_ROW_POSITION).u32(position);
  if (done) w.u16(SQLI_DONE).u16(0).u32(0).u32(0).u32(0);
  return w.u16(SQLI_EOT);
}

WireBytes end() { return WireBytes().u16(SQLI_EOT); }

// The batch that sends the cursor's text.
WireBytes text_batch(const std::string &text) {
  WireBytes w;
  w.u16(SQLI_COMMAND).u16(0).str(text).u16(SQLI_DESCRIBE).u16(SQLI_PREPARE_END).u16(SQLI_EOT);
  return w;
}

// Its OPEN: id, name, marks, OPEN.
WireBytes open_batch(const std::string &name, const std::vector<int> &marks, int open = SQLI_OPEN) {
  WireBytes w;
  w.u16(SQLI_STATEMENT_ID).u16(kId).u16(SQLI_CURSOR_NAME).str(name);
  for (int m : marks) w.u16(m);
  return w.u16(open);
}

WireBytes append(WireBytes a, const WireBytes &b) { return a.raw(b.bytes); }

class Cursors : public WireFixture {
 protected:
  EsqlStatement *declare(const char *name, const char *text, int flags = 0) {
    EsqlStatement *c = esql_find_statement(name, ESQL_KIND_CURSOR);
    const char *pieces[] = {text, nullptr};
    EXPECT_EQ(0, esql_declare_text(c, name, pieces, nullptr, nullptr, flags));
    return c;
  }
  int fetch(EsqlStatement *c, int direction = FETCH_NEXT, int position = 0) {
    value_ = -1;
    SqlVariable v = {};
    v.type = HOST_LONG;
    v.length = 4;
    v.data = reinterpret_cast<char *>(&value_);
    v.indicator = &indicator_;
    SqlDescriptorArea out = {};
    out.count = 1;
    out.vars = &v;
    FetchDirectionRecord d = {position, direction, 0};
    return esql_fetch(c, nullptr, &out, nullptr, &d);
  }
  int32_t value_ = -1;
  int16_t indicator_ = 0;
};

TEST_F(Cursors, DeclaredAgainWithTheSameTextStaysOpen) {
  StandinProcess standin =
      replying({append(description(), end()), end(), end(), append(description(), end()), end()});
  ASSERT_NE(nullptr, open_traced(standin));
  EsqlStatement *c = declare("c1", "select a from t");
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  EXPECT_NE(0, c->flags & STMT_OPEN);
  const std::vector<uint8_t> opened = sent();
  // The same text and flags: nothing is sent, the cursor stays open.
  declare("c1", "select a from t   ");
  EXPECT_EQ(opened, sent());
  EXPECT_NE(0, c->flags & STMT_OPEN);
  // Another text closes it first, giving up its server statement.
  declare("c1", "select b from t");
  EXPECT_EQ(0, c->flags & STMT_OPEN);
  EXPECT_EQ(-1, c->stmt_id);
  WireBytes expected = text_batch("select a from t");
  expected.raw(open_batch("c1", {}).u16(SQLI_EOT).bytes);
  expected.u16(SQLI_STATEMENT_ID).u16(kId).u16(SQLI_CLOSE).u16(SQLI_RELEASE).u16(SQLI_EOT);
  EXPECT_EQ(expected.bytes, sent());
  // Other scroll or hold flags close it too.
  EXPECT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  declare("c1", "select b from t", STMT_SCROLL);
  EXPECT_EQ(0, c->flags & STMT_OPEN);
  EXPECT_NE(0, c->flags & STMT_SCROLL);
}

TEST_F(Cursors, SequentialFetchAsksOnlyWhenTheBufferIsEmpty) {
  StandinProcess standin =
      replying({append(description(), end()), end(), rows(1, 2, false), rows(3, 3, true), end()});
  ASSERT_NE(nullptr, open_traced(standin));
  EsqlStatement *c = declare("c2", "select a from t");
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  const size_t before = sent().size();
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(1, value_);
  ASSERT_EQ(0, fetch(c));  // from the buffer
  EXPECT_EQ(2, value_);
  const WireBytes one_fetch =
      WireBytes().u16(SQLI_STATEMENT_ID).u16(kId).u16(SQLI_FETCH).u16(kFetchSize).u16(SQLI_EOT);
  EXPECT_EQ(before + one_fetch.bytes.size(), sent().size());
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(3, value_);
  // DONE came: the end is answered without a message.
  EXPECT_EQ(CURSOR_NO_MORE, fetch(c));
  EXPECT_EQ(CURSOR_NO_MORE, fetch(c));
  EXPECT_EQ(before + 2 * one_fetch.bytes.size(), sent().size());
  // A sequential cursor takes NEXT only.
  EXPECT_EQ(CURSOR_NOT_SCROLL, fetch(c, FETCH_PRIOR));
  EXPECT_EQ(0, esql_close_cursor(c));
  EXPECT_EQ(CURSOR_NOT_OPEN, fetch(c));
}

TEST_F(Cursors, ScrollFetchesInsideTheWindowStayLocal) {
  // Rows 1 to 3 arrive with NEXT; PRIOR right after a batch asks the
  // server, which sends rows 1 and 2: the last of them is delivered.
  StandinProcess standin = replying({append(description(), end()), end(), rows(1, 3, false, 1),
                                     rows(4, 6, false, 4), rows(1, 2, false, 1), end()});
  ASSERT_NE(nullptr, open_traced(standin));
  EsqlStatement *c = declare("c3", "select a from t", STMT_SCROLL);
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(1, value_);
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(2, value_);
  const size_t before = sent().size();
  EXPECT_EQ(CURSOR_NO_MORE, fetch(c, FETCH_ABSOLUTE, 0));
  ASSERT_EQ(0, fetch(c, FETCH_RELATIVE, 0));
  EXPECT_EQ(2, value_);
  ASSERT_EQ(0, fetch(c, FETCH_PRIOR));
  EXPECT_EQ(1, value_);
  ASSERT_EQ(0, fetch(c, FETCH_ABSOLUTE, 3));
  EXPECT_EQ(3, value_);
  EXPECT_EQ(before, sent().size());  // all from the buffer
  // Past the window: the server.
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(4, value_);
  ASSERT_EQ(0, fetch(c, FETCH_PRIOR));
  EXPECT_EQ(2, value_);
  WireBytes expected;
  for (int direction : {FETCH_NEXT, FETCH_PRIOR}) {
    expected.u16(SQLI_STATEMENT_ID).u16(kId).u16(SQLI_SCROLL_FETCH).u16(direction).u32(0);
    expected.u16(kFetchSize).u16(SQLI_EOT);
  }
  const std::vector<uint8_t> all = sent();
  EXPECT_EQ(expected.bytes, std::vector<uint8_t>(all.begin() + long(before), all.end()));
  EXPECT_EQ(1, c->window_first);
  EXPECT_EQ(2, c->window_last);
}

TEST_F(Cursors, OptimizedOpenGoesWithTheFirstFetch) {
  StandinProcess standin = replying({append(description(), end()), rows(1, 2, true), end()});
  EsqlConnection *conn = open_traced(standin);
  ASSERT_NE(nullptr, conn);
  conn->optofc = 1;
  conn->version_flags = ESQL_SERVER_6;
  EsqlStatement *c = declare("c4", "select a from t");
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 1));
  EXPECT_EQ(1, c->open_state);
  const std::vector<uint8_t> prepared = sent();
  EXPECT_EQ(text_batch("select a from t").bytes, prepared);
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(1, value_);
  EXPECT_EQ(2, c->open_state);
  WireBytes batch = open_batch("c4", {}, SQLI_OPEN_OPTIMIZED);
  batch.u16(SQLI_STATEMENT_ID).u16(kId).u16(SQLI_FETCH).u16(kFetchSize).u16(SQLI_EOT);
  std::vector<uint8_t> all = sent();
  EXPECT_EQ(batch.bytes, std::vector<uint8_t>(all.begin() + long(prepared.size()), all.end()));
  ASSERT_EQ(0, fetch(c));
  EXPECT_EQ(2, value_);
  EXPECT_EQ(3, c->open_state);
  EXPECT_EQ(CURSOR_NO_MORE, fetch(c));
  // CLOSE forgets the held state; a cursor never opened cannot be fetched.
  EXPECT_EQ(0, esql_close_cursor(c));
  EXPECT_EQ(0, c->open_state);
  EXPECT_EQ(CURSOR_NOT_OPEN, fetch(c));
}

TEST_F(Cursors, ErrorsOfTheOperations) {
  StandinProcess standin = replying({append(description(7), end()), end()});
  ASSERT_NE(nullptr, open_traced(standin));
  FetchDirectionRecord next = {0, FETCH_NEXT, 0};
  EXPECT_EQ(CURSOR_NO_RECORD, esql_open_cursor(nullptr, nullptr, nullptr, nullptr, 0, 0, 0));
  EXPECT_EQ(CURSOR_NO_RECORD, esql_fetch(nullptr, nullptr, nullptr, nullptr, &next));
  EXPECT_EQ(CURSOR_NO_RECORD, esql_close_cursor(nullptr));
  EsqlStatement *s = esql_find_statement("s1", ESQL_KIND_STATEMENT);
  EsqlStatement *c = esql_find_statement("c5", ESQL_KIND_CURSOR);
  EXPECT_EQ(CURSOR_NOT_PREPARED, esql_declare_cursor(c, "c5", s, 0));
  EXPECT_EQ(CURSOR_NO_RECORD, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, 0, 0));
  EXPECT_EQ(CURSOR_NO_DESCRIPTOR,
            esql_open_cursor(declare("c5", "delete from t"), nullptr, "nodesc", nullptr, 0, 0, 0));
  // A statement that returns no rows cannot be fetched.
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  EXPECT_EQ(CURSOR_NO_ROWS_STATEMENT, fetch(c));
  EXPECT_EQ(0, esql_free(c));
}

// CURRENT before any row was fetched, and an insert cursor opened with
// values of its own, are refused before anything is sent.
TEST_F(Cursors, CurrentWithoutARowAndAnInsertCursorWithUsing) {
  StandinProcess standin =
      replying({append(description(), end()), end(), append(description(6), end())});
  ASSERT_NE(nullptr, open_traced(standin));
  EsqlStatement *c = declare("c7", "select a from t", STMT_SCROLL);
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  const size_t before = sent().size();
  EXPECT_EQ(CURSOR_NO_CURRENT, fetch(c, FETCH_CURRENT));
  EXPECT_EQ(before, sent().size());
  EsqlStatement *insert = declare("c8", "insert into t values (?)");
  EXPECT_EQ(CURSOR_INSERT_USING,
            esql_open_cursor(insert, nullptr, nullptr, nullptr, 0, OPEN_USING, 0));
}

// A database in ANSI mode refuses what others let pass: CLOSE of a cursor
// that is not open, and a second OPEN held back for the first FETCH.
TEST_F(Cursors, AnAnsiModeDatabaseRefusesWhatOthersLetPass) {
  struct Case {
    int16_t ansi;
    int close, second_open;
  } cases[] = {{0, 0, 0}, {1, CURSOR_NOT_OPEN_ANSI, CURSOR_SECOND_OPEN}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.ansi);
    StandinProcess standin = replying({append(description(), end())});
    EsqlConnection *conn = open_traced(standin);
    ASSERT_NE(nullptr, conn);
    conn->warn2 = k.ansi;
    conn->optofc = 1;
    conn->version_flags = ESQL_SERVER_6;
    EsqlStatement *c = declare("c9", "select a from t");
    EXPECT_EQ(k.close, esql_close_cursor(c));
    ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 1));
    EXPECT_EQ(1, c->open_state);
    EXPECT_EQ(k.second_open, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 1));
    EXPECT_EQ(0, esql_free(c));
    close_current();
  }
}

// Two variables for the one column: the column is delivered and a warning
// set; a database in ANSI mode also fails the FETCH.
TEST_F(Cursors, MoreVariablesThanColumnsFailOnlyInAnsiMode) {
  for (int16_t ansi : {0, 1}) {
    SCOPED_TRACE(ansi);
    StandinProcess standin =
        replying({append(description(), end()), end(), rows(7, 7, true), end()});
    EsqlConnection *conn = open_traced(standin);
    ASSERT_NE(nullptr, conn);
    conn->warn2 = ansi;
    EsqlStatement *c = declare("c10", "select a from t");
    ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
    int32_t values[2] = {-1, -1};
    SqlVariable v[2] = {};
    for (int i = 0; i < 2; ++i) {
      v[i].type = HOST_LONG;
      v[i].length = 4;
      v[i].data = reinterpret_cast<char *>(&values[i]);
    }
    SqlDescriptorArea out = {};
    out.count = 2;
    out.vars = v;
    FetchDirectionRecord next = {0, FETCH_NEXT, 0};
    EXPECT_EQ(ansi != 0 ? -485 : 0, esql_fetch(c, nullptr, &out, nullptr, &next));
    EXPECT_EQ(7, values[0]);
    EXPECT_EQ(-1, values[1]);
    EXPECT_EQ('W', sqlca.sqlwarn[3]);
    EXPECT_EQ(0, esql_free(c));
    close_current();
  }
}

TEST_F(Cursors, HostileRowsGiveTheProtocolError) {
  // A tuple whose size differs from the description's row is refused.
  WireBytes bad_size;
  bad_size.u16(SQLI_TUPLE).u16(0).u16(6).u32(1).u16(0).u16(SQLI_EOT);
  StandinProcess standin = replying({append(description(), end()), end(), bad_size});
  ASSERT_NE(nullptr, open_traced(standin));
  EsqlStatement *c = declare("c6", "select a from t");
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  EXPECT_GT(0, fetch(c));
  EXPECT_EQ(-1, value_);
}

}  // namespace
