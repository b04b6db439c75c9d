// Cursors against the stand-in's engine over SQLite: insert cursors that
// buffer their rows (PUT, FLUSH, COMMIT and ROLLBACK), hold cursors
// across the end of a transaction, automatic free, OPEN of a statement
// whose prepare was deferred, names and procedure values, a sequential
// FETCH of a scroll cursor, and the engine's hostile replies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_cursor.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_switches.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/esql/sqli_codes.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/tests/esql_connect_fixture.h"

namespace {

// One integer and one character column of a row to PUT or FETCH.
struct Row {
  int32_t id = 0;
  // Room for the eight characters of a CHAR(8) column and a NUL.
  char name[9] = {};
  int16_t id_null = 0, name_null = 0;
  SqlVariable vars[2] = {};
  SqlDescriptorArea area = {};
  // The variables point at this object's own members, and area at its own array. A copied Row
  // would still read and write the original, so pass it by pointer.
  Row() {
    vars[0].type = HOST_LONG;
    vars[0].length = 4;
    vars[0].data = reinterpret_cast<char *>(&id);
    vars[0].indicator = &id_null;
    vars[1].type = HOST_CHAR;
    vars[1].length = sizeof name;
    vars[1].data = name;
    vars[1].indicator = &name_null;
    area.count = 2;
    area.vars = vars;
  }
};

class EngineCursors : public ConnectFixture {
 protected:
  // Starts a server process on the fixture's directory and connects to it. A second call in one
  // test replaces the process, so whoever calls it again should first close the old connection.
  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-dir", dir_};
    args.insert(args.end(), extra.begin(), extra.end());
    standin_ = std::make_unique<StandinProcess>(args);
    conn_ = open(*standin_, "@standin");
    ASSERT_NE(nullptr, conn_) << esql_sqlcode << " " << standin_->port();
  }
  // A logged database with the table "item".
  void shop() {
    // The log is there for the tests that begin, commit and roll back transactions.
    start();
    ASSERT_EQ(0, esql_execute_immediate("create database shop with log"));
    ASSERT_EQ(0, esql_execute_immediate("create table item (id integer, name char(8))"));
  }
  // Finds or makes the cursor's record by name, so a test may declare the same name again, as
  // count() does with "counter". The text goes in as a list of pieces that ends with a null
  // pointer.
  EsqlStatement *declare(const char *name, const char *text, int flags = 0) {
    EsqlStatement *c = esql_find_statement(name, ESQL_KIND_CURSOR);
    const char *pieces[] = {text, nullptr};
    EXPECT_EQ(0, esql_declare_text(c, name, pieces, nullptr, nullptr, flags));
    return c;
  }
  // An insert cursor for the prepared "insert into item values (?, ?)".
  EsqlStatement *insert_cursor(const char *name, int flags = 0) {
    // Prepares "ins" anew on each call and returns the cursor already open, ready for put(). With
    // STMT_HOLD in flags it outlives a transaction.
    EsqlStatement *s = esql_prepare("ins", "insert into item values (?, ?)");
    EXPECT_NE(nullptr, s);
    EsqlStatement *c = esql_find_statement(name, ESQL_KIND_CURSOR);
    EXPECT_EQ(0, esql_declare_cursor(c, name, s, flags));
    EXPECT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
    return c;
  }
  // Reuses row_ for each call, so a buffered row must have been taken out of it before the next
  // put() overwrites it. Names longer than eight characters are cut by snprintf.
  int put(EsqlStatement *c, int id, const char *name) {
    row_.id = id;
    std::snprintf(row_.name, sizeof row_.name, "%s", name);
    return esql_put(c, &row_.area, nullptr, nullptr, 0);
  }
  int fetch(EsqlStatement *c, Row *into, int direction = FETCH_NEXT) {
    FetchDirectionRecord d = {0, direction, 0};
    return esql_fetch(c, nullptr, &into->area, nullptr, &d);
  }
  // The rows of item and the sum of their ids, counted by the server.
  std::pair<int, int> count() {
    // Asks through a cursor of its own on the same connection. It therefore sees only rows the
    // server has received; those still waiting in an insert cursor's buffer are missing, which is
    // what the tests use it for.
    EsqlStatement *c = declare("counter", "select count(*), sum(id) from item");
    EXPECT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
    Row r;
    int32_t sum = 0;
    // The second variable is turned from the name into an integer that receives the sum.
    r.vars[1].type = HOST_LONG;
    r.vars[1].data = reinterpret_cast<char *>(&sum);
    EXPECT_EQ(0, fetch(c, &r)) << esql_sqlcode;
    EXPECT_EQ(0, esql_close_cursor(c));
    // SUM over no rows is NULL, not 0, so an empty table is recognised by its indicator and
    // reported as {0, 0}.
    return {r.id, r.name_null < 0 ? 0 : sum};
  }
  // SQLI_FETCH of `rows` rows sent by hand: the rows the reply held.
  int raw_fetch(EsqlStatement *c, int rows) {
    SqliStream *st = &esql_current_conn()->stream;
    sqli_put_short(SQLI_STATEMENT_ID, st);
    sqli_put_short(c->stmt_id, st);
    sqli_put_short(SQLI_FETCH, st);
    // The request gives a size in bytes, not a number of rows: two rows of 12 bytes ask for 24.
    // The value is a 16-bit integer, which bounds how many rows can be asked for.
    sqli_put_short(int16_t(rows * c->row_size), st);
    // The position and the counter are reset before the reply is read, so that rows_left
    // afterwards counts this reply alone and first_id() finds its first row at the start of the
    // buffer.
    c->fetch_pos = c->fetch_buf;
    c->rows_left = 0;
    esql_read_reply(c);
    EXPECT_EQ(0, esql_sqlcode);
    return c->rows_left;
  }
  int first_id(const EsqlStatement *c) {
    // An integer lies in the buffer with its highest byte first, so it is put together byte by
    // byte and not read through a pointer.
    const uint8_t *b = c->fetch_buf + c->columns[0].data_offset;
    return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3];
  }
  bool listed(const char *name) {
    // Cursors and prepared statements share this list, so the name alone decides.
    for (StatementNode *n = esql_current_conn()->statements; n != nullptr; n = n->next)
      if (std::strcmp(n->record.name, name) == 0) return true;
    return false;
  }
  std::unique_ptr<StandinProcess> standin_;
  Row row_;
};

TEST_F(EngineCursors, PutBuffersRowsUntilTheBufferIsFullOrFlushed) {
  shop();
  EsqlStatement *c = insert_cursor("ic");
  ASSERT_NE(nullptr, c);
  ASSERT_EQ(12, c->row_size);  // INTEGER 4, CHAR(8) 8
  // 4096 / 12 gives 341 whole rows; the last 4 bytes stay unused.
  const int per_buffer = 4096 / c->row_size;
  // For an insert cursor rows_left counts the free places, so it starts at a full buffer's worth.
  EXPECT_EQ(per_buffer, c->rows_left);
  int sum = 0;
  for (int i = 1; i <= per_buffer + 10; ++i) {
    ASSERT_EQ(0, put(c, i, "pear")) << i;
    sum += i;
  }
  // The full buffer went; ten rows wait.
  int first_batch = per_buffer * (per_buffer + 1) / 2;
  // With 341 rows sent the ids add up to 341 * 342 / 2 = 58311; the rows 342 to 351 are not yet
  // visible to the server.
  EXPECT_EQ(std::make_pair(per_buffer, first_batch), count());
  EXPECT_EQ(0, esql_flush(c));
  // Counts only the rows this FLUSH sent, not all those put so far.
  EXPECT_EQ(10, sqlca.sqlerrd[2]);
  EXPECT_EQ(std::make_pair(per_buffer + 10, sum), count());
  // FLUSH of an empty buffer sends nothing; CLOSE sends what a PUT left.
  EXPECT_EQ(0, esql_flush(c));
  ASSERT_EQ(0, put(c, 1000, "fig"));
  EXPECT_EQ(0, esql_close_cursor(c));
  EXPECT_EQ(std::make_pair(per_buffer + 11, sum + 1000), count());
  // The rows read back as they were put.
  EsqlStatement *q = declare("q", "select id, name from item where id = 1000");
  ASSERT_EQ(0, esql_open_cursor(q, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  Row r;
  ASSERT_EQ(0, fetch(q, &r));
  EXPECT_EQ(1000, r.id);
  // CHAR(8) comes back at its full width, filled with blanks.
  EXPECT_STREQ("fig     ", r.name);
}

TEST_F(EngineCursors, ARowWithALargeObjectGoesAtOnceWithItsChunks) {
  start();
  ASSERT_EQ(0, esql_execute_immediate("create database notes"));
  ASSERT_EQ(0, esql_execute_immediate("create table item (id integer, note text)"));
  EsqlStatement *s = esql_prepare("ins", "insert into item values (?, ?)");
  ASSERT_NE(nullptr, s);
  EsqlStatement *c = esql_find_statement("ic", ESQL_KIND_CURSOR);
  ASSERT_EQ(0, esql_declare_cursor(c, "ic", s, 0));
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  std::string text(3000, 'n');
  // A repeating alphabet, so that a chunk lost or out of place would show in the comparison at the
  // end.
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  Locator in = {};
  in.loctype = LOC_MEMORY;
  in.type = SQL_TYPE_TEXT;
  in.bufsize = int(text.size());
  in.size = int(text.size());
  in.buffer = text.data();
  Row r;
  r.vars[1].type = HOST_LOCATOR;
  // The second variable now points to a locator, which describes where the text lies instead of
  // holding it.
  r.vars[1].data = reinterpret_cast<char *>(&in);
  r.id = 1;
  ASSERT_EQ(0, esql_put(c, &r.area, nullptr, nullptr, 0)) << esql_sqlcode;
  EXPECT_EQ(1, sqlca.sqlerrd[2]);  // sent at once
  // Position at the start of the buffer means that nothing waits: the row did not stay behind
  // after it was sent.
  EXPECT_FALSE(c->fetch_pos > c->fetch_buf);
  in.indicator = -1;  // a NULL value waits in the buffer
  r.id = 2;
  ASSERT_EQ(0, esql_put(c, &r.area, nullptr, nullptr, 0));
  EXPECT_TRUE(c->fetch_pos > c->fetch_buf);
  // Sends the row with the NULL, which the next query then finds as row 2.
  ASSERT_EQ(0, esql_close_cursor(c));
  EsqlStatement *q = declare("q", "select id, note from item order by id");
  ASSERT_EQ(0, esql_open_cursor(q, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  Locator out = {};
  out.loctype = LOC_MEMORY;
  // With -1 the library allocates the buffer for the text itself. It then belongs to this test,
  // which frees it after each fetch.
  out.bufsize = -1;
  Row back;
  back.vars[1].type = HOST_LOCATOR;
  back.vars[1].data = reinterpret_cast<char *>(&out);
  ASSERT_EQ(0, fetch(q, &back)) << esql_sqlcode;
  EXPECT_EQ(1, back.id);
  ASSERT_EQ(3000, out.size);
  EXPECT_EQ(text, std::string(out.buffer, 3000));
  mem_free_and_null(&out.buffer);
  ASSERT_EQ(0, fetch(q, &back));
  EXPECT_EQ(2, back.id);
  // name_null is the indicator of the second variable, whatever it is bound to; here it tells that
  // the note is NULL.
  EXPECT_EQ(-1, back.name_null);
  mem_free_and_null(&out.buffer);
}

TEST_F(EngineCursors, WithoutARowSizePutsAreCounted) {
  shop();
  // No markers: the description has no columns, each PUT only counts.
  EsqlStatement *s = esql_prepare("ins", "insert into item values (7, 'seven')");
  ASSERT_NE(nullptr, s);
  EsqlStatement *c = esql_find_statement("ic", ESQL_KIND_CURSOR);
  ASSERT_EQ(0, esql_declare_cursor(c, "ic", s, 0));
  ASSERT_EQ(0, esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  EXPECT_EQ(0, c->row_size);
  // The values handed over are ignored, as the statement has no markers to take them.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, put(c, i, "unused"));
  EXPECT_EQ(std::make_pair(0, 0), count());
  EXPECT_EQ(0, esql_flush(c));
  EXPECT_EQ(3, sqlca.sqlerrd[2]);
  // The counted PUTs were run three times by the FLUSH, each inserting the literal 7: 3 * 7 = 21.
  EXPECT_EQ(std::make_pair(3, 21), count());
  EXPECT_EQ(0, esql_close_cursor(c));
}

TEST_F(EngineCursors, PutAndFlushRefuseWhatTheyCannotDo) {
  shop();
  EsqlStatement *select = declare("sel", "select id from item");
  ASSERT_EQ(0, esql_open_cursor(select, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  EsqlStatement *c = insert_cursor("ic");
  // This row waits in the buffer while the calls below are refused; the count further down shows
  // that none of them lost or doubled it.
  ASSERT_EQ(0, put(c, 1, "apple"));
  SqlDescriptorArea empty = {};
  Row no_data;
  no_data.vars[1].data = nullptr;
  struct Case {
    const char *what;
    int got, want;
  };
  // The calls run here, in the order of the list, while the array is being filled; the loop after
  // it only compares the results.
  const Case cases[] = {
      {"no cursor", esql_put(nullptr, &row_.area, nullptr, nullptr, 0), -414},
      {"not an insert cursor", esql_put(select, &row_.area, nullptr, nullptr, 0), -488},
      {"no values", esql_put(c, &empty, nullptr, nullptr, 0), -418},
      {"a value without data", esql_put(c, &no_data.area, nullptr, nullptr, 0), -419},
      {"an unknown descriptor", esql_put(c, nullptr, "nodesc", nullptr, 0), -469},
      {"FLUSH of a select cursor", esql_flush(select), -417},
      {"FLUSH of no cursor", esql_flush(nullptr), -404},
  };
  for (const Case &k : cases) EXPECT_EQ(k.want, k.got) << k.what;
  // A value that does not fit its column fails after the buffered row went.
  row_.vars[0].type = HOST_CHAR;
  // Text that is no number cannot become the integer that the column wants.
  row_.vars[0].data = const_cast<char *>("many");
  row_.vars[0].length = 5;
  EXPECT_EQ(-415, esql_put(c, &row_.area, nullptr, nullptr, 0));
  // One row with id 1: the waiting row reached the server although the PUT that pushed it out
  // failed.
  EXPECT_EQ(std::make_pair(1, 1), count());
  EXPECT_EQ(0, esql_close_cursor(c));
  // After CLOSE, PUT and FLUSH give codes of their own for a cursor that is not open, different
  // from those for a wrong or missing cursor.
  EXPECT_EQ(-413, put(c, 2, "plum"));
  EXPECT_EQ(-422, esql_flush(c));
}

TEST_F(EngineCursors, CommitSendsBufferedRowsAndRollbackDropsThem) {
  shop();
  ASSERT_EQ(0, esql_begin_work());
  EsqlStatement *c = insert_cursor("ic");
  ASSERT_EQ(0, put(c, 1, "a"));
  ASSERT_EQ(0, put(c, 2, "b"));
  ASSERT_EQ(0, esql_commit_work());
  EXPECT_EQ(0, c->flags & STMT_OPEN);  // not held: closed by COMMIT
  // Ids 1 and 2 arrived although nobody flushed, so COMMIT must send the buffer before it ends the
  // transaction and closes the cursor.
  EXPECT_EQ(std::make_pair(2, 3), count());
  ASSERT_EQ(0, esql_begin_work());
  c = insert_cursor("ic2", STMT_HOLD);
  ASSERT_EQ(0, put(c, 5, "e"));
  ASSERT_EQ(0, esql_rollback_work());
  EXPECT_NE(0, c->flags & STMT_OPEN);  // held: still open, its rows gone
  EXPECT_FALSE(c->fetch_pos > c->fetch_buf);
  ASSERT_EQ(0, put(c, 7, "g"));
  EXPECT_EQ(0, esql_close_cursor(c));
  // Row 5 is gone for good: 1 + 2 + 7 = 10. The held cursor took row 7 after the rollback without
  // being opened again.
  EXPECT_EQ(std::make_pair(3, 10), count());
}

TEST_F(EngineCursors, HoldCursorsOutliveTheTransaction) {
  shop();
  // More rows than one fetch buffer holds: the later ones come from the
  // server after the transaction ended.
  EsqlStatement *c = insert_cursor("ic");
  const int rows = 400;
  for (int i = 1; i <= rows; ++i) ASSERT_EQ(0, put(c, i, "x"));
  ASSERT_EQ(0, esql_close_cursor(c));
  // 35 stands for COMMIT and 36 for ROLLBACK in this loop; both ends must treat the cursors alike.
  for (int end : {35, 36}) {
    ASSERT_EQ(0, esql_begin_work());
    EsqlStatement *held = declare("held", "select id, name from item order by id", STMT_HOLD);
    EsqlStatement *plain = declare("plain", "select id, name from item order by id");
    ASSERT_EQ(0, esql_open_cursor(held, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
    ASSERT_EQ(0, esql_open_cursor(plain, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
    Row r;
    ASSERT_EQ(0, fetch(held, &r));
    ASSERT_EQ(0, fetch(plain, &r));
    // Makes sure the test means something: with all 399 remaining rows already in the buffer, the
    // held cursor would never have to ask the server again.
    ASSERT_LT(held->rows_left, rows - 1);
    ASSERT_EQ(0, end == 35 ? esql_commit_work() : esql_rollback_work());
    EXPECT_EQ(CURSOR_NOT_OPEN, fetch(plain, &r)) << end;
    // Row 1 was fetched inside the transaction. Each later id must be one more than the last, so a
    // row skipped or repeated at the end of the transaction is caught, and the run must reach 400.
    int last = 1;
    while (fetch(held, &r) == 0) {
      EXPECT_EQ(last + 1, r.id);
      last = r.id;
    }
    EXPECT_EQ(CURSOR_NO_MORE, esql_sqlcode) << end;
    EXPECT_EQ(rows, last) << end;
    // The next pass declares the same name again, so the held cursor must not be left open.
    ASSERT_EQ(0, esql_close_cursor(held));
  }
}

TEST_F(EngineCursors, AutomaticFreeEndsTheCursorAtItsClose) {
  shop();
  // The server has to support automatic free; without this flag the rest of the test would prove
  // nothing.
  ASSERT_NE(0, esql_current_conn()->version_flags & ESQL_SERVER_722);
  EsqlStatement *c = insert_cursor("ic");
  ASSERT_EQ(0, put(c, 4, "d"));
  ASSERT_EQ(0, esql_close_cursor(c));
  EsqlStatement *s = esql_prepare("sel", "select id, name from item");
  ASSERT_NE(nullptr, s);
  EsqlStatement *f = esql_find_statement("freed", ESQL_KIND_CURSOR);
  ASSERT_EQ(0, esql_declare_cursor(f, "freed", s, 0));
  // Has to come before the OPEN, which is where the cursor takes on the flag checked below.
  ASSERT_EQ(0, esql_set_autofree(0, f));
  ASSERT_EQ(0, esql_open_cursor(f, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  EXPECT_NE(0, f->flags & STMT_AUTOFREE_SERVER);
  // Kept now, because the CLOSE frees the record that f points to. Neither f nor s may be used
  // after it.
  const int id = f->stmt_id;
  Row r;
  ASSERT_EQ(0, fetch(f, &r));
  EXPECT_EQ(4, r.id);
  EXPECT_EQ(CURSOR_NO_MORE, fetch(f, &r));
  ASSERT_EQ(0, esql_close_cursor(f));
  // Both records went; the server released the statement with the CLOSE.
  EXPECT_FALSE(listed("freed"));
  EXPECT_FALSE(listed("sel"));
  SqliStream *st = &esql_current_conn()->stream;
  // An OPEN written by hand with the old id: no record is left to go through, and the server's
  // error shows that it has forgotten the statement too.
  sqli_put_short(SQLI_STATEMENT_ID, st);
  sqli_put_short(int16_t(id), st);
  sqli_put_short(SQLI_OPEN, st);
  esql_read_reply(nullptr);
  EXPECT_EQ(-410, esql_sqlcode);
}

TEST_F(EngineCursors, CommitEndsAnAutomaticallyFreedCursorWithItsStatement) {
  shop();
  EsqlStatement *c = insert_cursor("ic");
  ASSERT_EQ(0, put(c, 4, "d"));
  ASSERT_EQ(0, esql_close_cursor(c));
  ASSERT_EQ(0, esql_begin_work());
  // The cursor's CLOSE frees its statement, the entry after it in the list.
  EsqlStatement *s = esql_prepare("sel", "select id, name from item");
  ASSERT_NE(nullptr, s);
  EsqlStatement *f = esql_find_statement("freed", ESQL_KIND_CURSOR);
  ASSERT_EQ(0, esql_declare_cursor(f, "freed", s, 0));
  ASSERT_EQ(0, esql_set_autofree(0, f));
  ASSERT_EQ(0, esql_open_cursor(f, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  ASSERT_NE(0, f->flags & STMT_AUTOFREE_SERVER);
  Row r;
  ASSERT_EQ(0, fetch(f, &r));
  // COMMIT closes this cursor while it goes through the connection's list, and that one close
  // removes two entries, the cursor and the statement after it. A pointer to the next entry saved
  // before the close would point to freed memory.
  ASSERT_EQ(0, esql_commit_work());
  EXPECT_FALSE(listed("freed"));
  EXPECT_FALSE(listed("sel"));
  EXPECT_EQ(std::make_pair(1, 4), count());
}

TEST_F(EngineCursors, OpenPreparesADeferredStatementInTheSameBatch) {
  shop();
  EsqlStatement *c = insert_cursor("ic");
  ASSERT_EQ(0, put(c, 9, "nine"));
  ASSERT_EQ(0, esql_close_cursor(c));
  ASSERT_EQ(0, esql_set_deferred_prepare(1));
  EsqlStatement *s = esql_prepare("late", "select id, name from item");
  ASSERT_NE(nullptr, s);
  // -1 stands until the server has given an id: the prepare has only been noted so far.
  EXPECT_EQ(-1, s->stmt_id);
  EXPECT_NE(0, s->flags & STMT_DEFERRED);
  EsqlStatement *d = esql_find_statement("dc", ESQL_KIND_CURSOR);
  ASSERT_EQ(0, esql_declare_cursor(d, "dc", s, 0));
  ASSERT_EQ(0, esql_open_cursor(d, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0)) << esql_sqlcode;
  EXPECT_GT(d->stmt_id, 0);
  // The OPEN carries out the prepare, and the id it brings is stored in both records, so that the
  // statement can be used again later.
  EXPECT_EQ(d->stmt_id, s->stmt_id);
  EXPECT_EQ(2, d->stmt_type);
  Row r;
  ASSERT_EQ(0, fetch(d, &r));
  EXPECT_EQ(9, r.id);
  EXPECT_EQ(CURSOR_NO_MORE, fetch(d, &r));
  // Opened again, the statement lends its id: nothing is prepared anew.
  ASSERT_EQ(0, esql_close_cursor(d));
  const int id = s->stmt_id;
  ASSERT_EQ(0, esql_open_cursor(d, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  // The same id as before the second OPEN, so the statement was not prepared a second time.
  EXPECT_EQ(id, d->stmt_id);
  ASSERT_EQ(0, fetch(d, &r));
  EXPECT_EQ(9, r.id);
  ASSERT_EQ(0, esql_set_deferred_prepare(0));
}

TEST_F(EngineCursors, NamesAndProcedureValuesReachTheEngine) {
  shop();
  EsqlStatement *s = esql_prepare("ins", "insert into item values (?, ?)");
  ASSERT_NE(nullptr, s);
  row_.id = 77;
  std::snprintf(row_.name, sizeof row_.name, "kiwi");
  const char *names[] = {"id", "name"};
  SqliStream *st = &esql_current_conn()->stream;
  // The message is built by hand in the order it is sent: statement id, names, values, then
  // EXECUTE. Nothing comes back before esql_read_reply(), which is why the error code is checked
  // only after it.
  sqli_put_short(SQLI_STATEMENT_ID, st);
  sqli_put_short(s->stmt_id, st);
  ASSERT_EQ(0, esql_put_names(names, 2));
  ASSERT_EQ(0, esql_put_procedure_values(&row_.area, nullptr, 0));
  sqli_put_short(SQLI_EXECUTE, st);
  esql_read_reply(s);
  EXPECT_EQ(0, esql_sqlcode);
  EXPECT_EQ(1, sqlca.sqlerrd[2]);
  EXPECT_EQ(std::make_pair(1, 77), count());
}

TEST_F(EngineCursors, SequentialFetchOfAScrollCursorGoesOnFromTheCurrentRow) {
  shop();
  EsqlStatement *c = insert_cursor("ic");
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(0, put(c, i, "s"));
  ASSERT_EQ(0, esql_close_cursor(c));
  EsqlStatement *sc = declare("sc", "select id, name from item order by id", STMT_SCROLL);
  ASSERT_EQ(0, esql_open_cursor(sc, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0));
  // SQLI_FETCH serves the kept rows one buffer after the other.
  EXPECT_EQ(2, raw_fetch(sc, 2));
  EXPECT_EQ(1, first_id(sc));
  EXPECT_EQ(0, sc->flags & STMT_DONE);
  EXPECT_EQ(2, raw_fetch(sc, 2));
  EXPECT_EQ(3, first_id(sc));
  // Asks for 300 rows, 3600 bytes, when only row 5 is left. Only this reply, which reaches the
  // end, sets STMT_DONE.
  EXPECT_EQ(1, raw_fetch(sc, 300));
  EXPECT_EQ(5, first_id(sc));
  EXPECT_NE(0, sc->flags & STMT_DONE);
}

TEST_F(EngineCursors, HostileRepliesGiveTheProtocolErrorAndEndTheConnection) {
  for (const char *hostile : {"tuples", "offsets", "list", "chunk"}) {
    SCOPED_TRACE(hostile);
    esql_clear_errors(state_);
    start({"-hostile", hostile});
    // Each round gets a database of its own, such as "htuples", because all the servers work in
    // the same directory and a repeated name would clash.
    ASSERT_EQ(0, esql_execute_immediate((std::string("create database h") + hostile).c_str()));
    ASSERT_EQ(0, esql_execute_immediate("create table item (id integer, note text)"));
    // This one row is doubled seven times by the statements below, which makes 128 rows.
    ASSERT_EQ(0, esql_execute_immediate("insert into item values (1, 'long note')"));
    // More rows than a fetch buffer holds.
    for (int i = 0; i < 7; ++i)
      ASSERT_EQ(0, esql_execute_immediate("insert into item select id + 200, note from item"));
    int got = 0;
    // A bad list shows in the reply to the database listing; the other three show while a cursor
    // is opened or read.
    if (std::strcmp(hostile, "list") == 0) {
      const char *names[4] = {};
      char area[256];
      int count = 0;
      got = esql_list_databases(&count, names, 4, area, sizeof area);
    } else {
      EsqlStatement *c = declare("hc", "select id, note from item");
      // If the OPEN already fails, the fetch loop below is skipped and its code is the one that is
      // checked.
      got = esql_open_cursor(c, nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0);
      Locator loc = {};
      loc.loctype = LOC_MEMORY;
      loc.bufsize = -1;
      Row r;
      r.vars[1].type = HOST_LOCATOR;
      r.vars[1].data = reinterpret_cast<char *>(&loc);
      while (got == 0) got = fetch(c, &r);
      mem_free_and_null(&loc.buffer);
    }
    EXPECT_EQ(-408, got);
    // The connection the statements ran on has ended.
    const EsqlConnection *ran_on = esql_current_conn();
    // The connection counts as ended either when there is no current one or when its stream has
    // been taken down while the record remains.
    EXPECT_TRUE(ran_on == nullptr || ran_on->stream.ctl.ascid == nullptr);
    // The client's side is closed before its server process is stopped, and both are gone before
    // the next round starts a new pair.
    close_current();
    standin_.reset();
  }
}

}  // namespace
