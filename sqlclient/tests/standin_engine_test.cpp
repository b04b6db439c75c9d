// The stand-in's engine over the message stream: requests written item by
// item, replies read field by field: database statements with their
// warning bits, descriptions from declared types, execution, cursors with
// tuples in the stored forms, scroll fetches, large objects, the catalog
// views, the probe as a gateway answers it, the hostile switches, and
// texts in the code set of the client's database locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/tests/child_process.h"
#include "sqlclient/tests/esql_connect_fixture.h"
#include "sqlclient/tests/standin/standin_stmt_types.h"
#include "sqlclient/values/sqlval_decimal.h"

namespace {

struct Column {
  int name_offset, offset, type, length;
};

// The names arrive as one run of zero-terminated strings, and a column's name_offset points into
// it: for columns "c" and "s" the run is c, zero, s, zero, and the second name starts at 2.
struct Description {
  int type = -1, id = -1, row_size = 0;
  std::vector<Column> columns;
  std::string names;
};

class Engine : public ConnectFixture {
 protected:
  // Extra switches follow the directory on the command line. Since the directory stays the same, a
  // second start within a test sees the databases the first one left. The stream pointer borrows
  // from the connection and must be set anew after it closes.
  void start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-dir", dir_};
    args.insert(args.end(), extra.begin(), extra.end());
    standin_ = std::make_unique<StandinProcess>(args);
    EsqlConnection *conn = open(*standin_, "@standin");
    ASSERT_NE(nullptr, conn);
    s_ = &conn->stream;
  }
  // Keeps the low 16 bits, so -1 and 0xFFFF look the same on the wire.
  void put(int v) { sqli_put_short(static_cast<int16_t>(v), s_); }
  // A request of one string; PREPARE has the count of its markers first.
  void text(int code, const std::string &t) {
    put(code);
    // Sent as 0 even for statements with question marks; the tests that bind values give the count
    // along with the values.
    if (code == 2) put(0);
    sqli_put_string(t.data(), static_cast<int>(t.size()), s_);
  }
  void eot() {
    put(SQLI_EOT);
    ASSERT_EQ(0, sqli_flush(s_));
  }
  int get() { return sqli_get_short(s_); }
  int32_t get_long() { return sqli_get_long(s_); }
  std::string get_string() {
    int n = get();
    std::string out(static_cast<size_t>(n < 0 ? 0 : n), '\0');
    sqli_get_padded(out.data(), n, s_);
    return out;
  }
  // An error reply: its code; the batch's end is read.
  int error() {
    EXPECT_EQ(SQLI_ERROR, get());
    int code = get();
    get();
    get();
    // Kept for tests that check the text as well as the code. The two shorts before it are dropped
    // just to stay in step with the stream.
    last_text_ = get_string();
    EXPECT_EQ(SQLI_EOT, get());
    return code;
  }
  // Reads a whole DONE but leaves the SQLI_EOT to the caller. The last two numbers are dropped
  // here; the serial test reads them itself, because the final one holds the serial value.
  void done(int warnings, int rows) {
    EXPECT_EQ(15, get());
    EXPECT_EQ(warnings, get());
    EXPECT_EQ(rows, get_long());
    get_long();
    get_long();
  }
  Description description() {
    Description d;
    EXPECT_EQ(8, get());
    d.type = get();
    d.id = get();
    get_long();
    d.row_size = get();
    int count = get();
    int names = get();
    // Each field has its own statement because the order of the reads is the order on the wire;
    // gathering them into one call's arguments would leave that order open.
    for (int i = 0; i < count; ++i) {
      Column c;
      c.name_offset = get();
      c.offset = get();
      c.type = get();
      c.length = get();
      d.columns.push_back(c);
    }
    d.names.resize(static_cast<size_t>(names));
    sqli_get_padded(d.names.data(), names, s_);
    return d;
  }
  // Expects success: a description, then the end of the batch. A test that expects the prepare
  // itself to be refused has to write its batch by hand, as the gateway test does.
  Description prepare(const std::string &t) {
    text(2, t);
    put(22);
    put(49);
    eot();
    Description d = description();
    EXPECT_EQ(SQLI_EOT, get());
    return d;
  }
  // Prepares and executes: the warnings and rows of its DONE.
  void run(const std::string &t, int warnings = 0, int rows = 0) {
    // Every run prepares anew and uses the id from the description, so statements prepared earlier
    // in the test keep theirs.
    Description d = prepare(t);
    ASSERT_GT(d.id, 0) << t;
    put(4);
    put(d.id);
    put(7);
    put(11);
    eot();
    done(warnings, rows);
    EXPECT_EQ(SQLI_EOT, get()) << t;
  }
  void shop() {
    run("create database shop with log", 0x05);
    run("create table item (id integer not null, name char(5), price decimal(8,2), "
        "sold date, note varchar(10), weight float)");
  }
  // Opens a cursor on a prepared statement.
  void open_cursor(int id, bool scroll = false) {
    put(4);
    put(id);
    text(3, "c1");
    // Goes between the cursor's name and the open, and only for a scroll cursor. The answer to a
    // successful open is nothing but the end of the batch.
    if (scroll) put(24);
    put(6);
    eot();
    EXPECT_EQ(SQLI_EOT, get());
  }
  // Collects tuples until another code arrives. That code is already consumed, so it is kept in
  // next_, and the caller checks it and reads whatever belongs to it.
  std::vector<std::vector<uint8_t>> tuples(int row_size) {
    std::vector<std::vector<uint8_t>> rows;
    int code = 0;
    while ((code = get()) == 14) {
      EXPECT_EQ(0, get());
      int n = get();
      EXPECT_EQ(row_size, n);
      std::vector<uint8_t> row(static_cast<size_t>(n));
      sqli_get_padded(row.data(), n, s_);
      rows.push_back(row);
    }
    next_ = code;
    return rows;
  }
  std::unique_ptr<StandinProcess> standin_;
  SqliStream *s_ = nullptr;
  std::string last_text_;
  int next_ = 0;
};

// Reads n bytes with the highest first: 00 00 AF C8 gives 45000. All four bytes of a negative
// number are needed to get its sign back.
int be(const std::vector<uint8_t> &row, int at, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | row[static_cast<size_t>(at + i)];
  return v;
}

TEST_F(Engine, DatabaseStatementsReportTheirWarningBits) {
  struct Case {
    std::vector<std::string> switches;
    const char *create;
    int warnings;
  };
  // The bits add up: 0x01 for a log, 0x02 for ANSI mode, and 0x04, which is absent under the
  // -basic switch. A logged ANSI database therefore gives 0x07, and a logged one under -basic only
  // 0x01.
  const Case cases[] = {
      {{}, "create database a", 0x04},
      {{}, "create database a with log", 0x05},
      {{}, "create database a with log mode ansi", 0x07},
      {{"-basic"}, "create database a with log", 0x01},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.create);
    start(c.switches);
    Description d = prepare(c.create);
    EXPECT_EQ(STMT_CREATE_DATABASE, d.type);
    EXPECT_TRUE(d.columns.empty());
    put(4);
    put(d.id);
    put(7);
    eot();
    done(c.warnings, 0);
    EXPECT_EQ(SQLI_EOT, get());
    run("close database");
    // SQLI_DATABASE opens it again with the same bits.
    text(36, "a");
    put(0);
    eot();
    done(c.warnings, 0);
    EXPECT_EQ(SQLI_EOT, get());
    run("close database");
    // The next case creates the same name in the same directory and would get -330 if this one
    // were still there.
    run("drop database a");
    close_current();
    standin_.reset();
  }
}

TEST_F(Engine, RefusesMissingAndExistingDatabases) {
  start();
  // Preparing succeeds even though the database is missing; the refusal comes only when the
  // statement is executed.
  prepare("database nosuch");
  put(4);
  // Counts on the first statement of a session getting the id 1.
  put(1);
  put(7);
  eot();
  EXPECT_EQ(-329, error());
  run("create database here", 0x04);
  Description d = prepare("create database here");
  put(4);
  put(d.id);
  put(7);
  eot();
  EXPECT_EQ(-330, error());
  // A name with a quote, a semicolon and a blank is answered like a missing database.
  text(36, "a\"; drop");
  put(0);
  eot();
  EXPECT_EQ(-329, error());
}

TEST_F(Engine, DescribesColumnsFromTheirDeclaredTypes) {
  start();
  run("create database types", 0x04);
  run("create table t (c char(10) not null, s smallint, i integer, f float, r smallfloat, "
      "d decimal(8,2), g decimal(5), sr serial, dt date, m money, b byte, x text, "
      "v varchar(20,4), dy \"datetime year to fraction(3)\", iv \"interval day(3) to second\", "
      "n nchar(3), nv nvarchar(7))");
  Description d = prepare("select * from t");
  EXPECT_EQ(STMT_SELECT, d.type);
  struct Want {
    int type, length, size;
  };
  // 0x100 in the type marks NOT NULL. A decimal's length is digits times 256 plus scale, with 255
  // for no scale, and it is stored in one byte plus one for each pair of digits: 8 digits take 5
  // bytes, 5 take 4, and the 16 of a plain money take 9. The datetime has 17 digits and takes 10
  // bytes, the interval has 9 and takes 6. A varchar has its reserve in the high byte and takes
  // one byte more than its maximum, for the length.
  const Want want[] = {
      {0x100, 10, 10},
      {1, 2, 2},
      {2, 4, 4},
      {3, 8, 8},
      {4, 4, 4},
      {5, 8 << 8 | 2, 5},
      {5, 5 << 8 | 255, 4},
      {6, 4, 4},
      {7, 4, 4},
      {8, 16 << 8 | 2, 9},
      {11, 56, 56},
      {12, 56, 56},
      {13, 4 << 8 | 20, 21},
      {10, 17 << 8 | 0x0D, 10},
      {14, 9 << 8 | 0x4A, 6},
      {15, 3, 3},
      {16, 7, 8},
  };
  ASSERT_EQ(std::size(want), d.columns.size());
  // Columns lie back to back with no alignment: s starts at 10, i at 12 and f at 16, and the whole
  // row comes to 214 bytes.
  int offset = 0;
  for (size_t i = 0; i < d.columns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].type, d.columns[i].type);
    EXPECT_EQ(want[i].length, d.columns[i].length);
    EXPECT_EQ(offset, d.columns[i].offset);
    offset += want[i].size;
  }
  EXPECT_EQ(offset, d.row_size);
  EXPECT_EQ(0, d.columns[0].name_offset);
  EXPECT_STREQ("s", d.names.c_str() + d.columns[1].name_offset);
  EXPECT_STREQ("nv", d.names.c_str() + d.columns[16].name_offset);
  // Statement types come from the shared table.
  EXPECT_EQ(STMT_INSERT, prepare("insert into t (i) values (?)").type);
  // Leading blanks, and in the next line a comment in braces, are passed over before the first
  // word is matched.
  EXPECT_EQ(STMT_DELETE, prepare("  delete from t").type);
  EXPECT_EQ(STMT_UPDATE, prepare("{ note } update t set i = 1").type);
}

TEST_F(Engine, InsertsBoundValuesAndFetchesThemInStoredForms) {
  start();
  shop();
  Description ins = prepare("insert into item values (?, ?, ?, ?, ?, ?)");
  EXPECT_EQ(STMT_INSERT, ins.type);
  put(4);
  put(ins.id);
  // Starts the bound values, with their count next. Each value is a type, a null indicator, a
  // precision and then the data in that type's form; an indicator of -1 means no data follows.
  put(5);
  put(6);
  put(2), put(0), put(0x0A00), sqli_put_long(7, s_);
  put(0), put(0), put(0), sqli_put_string("ab", 2, s_);
  SqlDecimal price = {};
  ASSERT_EQ(0, sqlval_decimal_from_text("12.5", 4, &price));
  put(5), put(0), put(8 << 8 | 2), sqli_put_decimal(&price, s_);
  put(7), put(0), put(0x0A00), sqli_put_long(45000, s_);
  put(13), put(-1), put(0);  // NULL
  put(3), put(0), put(0), sqli_put_double(2.25, s_);
  put(7);
  eot();
  done(0, 1);
  EXPECT_EQ(SQLI_EOT, get());

  Description sel = prepare("select * from item");
  ASSERT_EQ(6u, sel.columns.size());
  EXPECT_EQ(0x100 | 2, sel.columns[0].type);
  open_cursor(sel.id);
  put(4);
  put(sel.id);
  put(9);
  put(4096);
  eot();
  auto rows = tuples(sel.row_size);
  ASSERT_EQ(1u, rows.size());
  // The DONE is read by hand from here, since tuples has already consumed its code.
  EXPECT_EQ(15, next_);
  EXPECT_EQ(0, get());
  EXPECT_EQ(1, get_long());
  get_long();
  get_long();
  EXPECT_EQ(SQLI_EOT, get());
  // The offsets follow from the declared sizes: id takes 4 bytes, name 5, price 5, sold 4, and
  // note 11 with its length byte. So name starts at 4, price at 9, sold at 14, note at 18 and
  // weight at 29.
  const std::vector<uint8_t> &row = rows[0];
  EXPECT_EQ(7, be(row, 0, 4));
  // A char column comes back filled with blanks to its declared length.
  EXPECT_EQ(0, std::memcmp(row.data() + 4, "ab   ", 5));
  SqlDecimal back = {};
  sqlval_decimal_from_stored(&back, row.data() + 9, 5);
  EXPECT_EQ(0, sqlval_decimal_compare(&price, &back));
  EXPECT_EQ(45000, be(row, 14, 4));
  EXPECT_EQ(1, row[18]);  // a NULL VARCHAR: length 1, a zero byte
  EXPECT_EQ(0, row[19]);
  double weight = 0;
  // Copied as it stands: the float is in the machine's own byte order, unlike the integers, which
  // have their highest byte first.
  std::memcpy(&weight, row.data() + 29, 8);
  EXPECT_EQ(2.25, weight);
}

TEST_F(Engine, FetchSendsWhatTheBufferHoldsAndDoneAtTheEnd) {
  start();
  shop();
  for (int i = 1; i <= 3; ++i)
    run("insert into item (id) values (" + std::to_string(i) + ")", 0, 1);
  Description sel = prepare("select id from item order by id");
  ASSERT_EQ(4, sel.row_size);
  open_cursor(sel.id);
  // A buffer of 8 bytes holds two rows of 4. The first fetch therefore ends with no DONE, and the
  // second brings the one row left and then the DONE.
  put(4), put(sel.id), put(9), put(8);
  eot();
  EXPECT_EQ(2u, tuples(4).size());
  EXPECT_EQ(SQLI_EOT, next_);
  put(4), put(sel.id), put(9), put(8);
  eot();
  auto last = tuples(4);
  ASSERT_EQ(1u, last.size());
  EXPECT_EQ(3, be(last[0], 0, 4));
  EXPECT_EQ(15, next_);
  get(), get_long(), get_long(), get_long();
  EXPECT_EQ(SQLI_EOT, get());
  // Closed, the cursor fetches nothing.
  put(4), put(sel.id), put(10);
  eot();
  EXPECT_EQ(SQLI_EOT, get());
  put(4), put(sel.id), put(9), put(8);
  eot();
  EXPECT_EQ(-400, error());
}

TEST_F(Engine, ScrollFetchesSendTheRowsAndTheirPosition) {
  start();
  shop();
  for (int i = 1; i <= 5; ++i)
    run("insert into item (id) values (" + std::to_string(i) + ")", 0, 1);
  Description sel = prepare("select id from item order by id");
  open_cursor(sel.id, true);
  struct Case {
    int direction, position;
    std::vector<int> ids;
  };
  // The cases share one cursor, so their order matters. From rows 2 and 3, direction 1 goes on to
  // 4 and 5, and direction 2 goes back to the two rows before 4. Direction 4 gives the last row
  // alone, position 9 lies past the five rows and gives none, and direction 3 starts again at the
  // first.
  const Case cases[] = {
      {6, 2, {2, 3}}, {1, 0, {4, 5}}, {2, 0, {2, 3}}, {4, 0, {5}}, {6, 9, {}}, {3, 0, {1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.direction);
    put(4), put(sel.id), put(23), put(c.direction), sqli_put_long(c.position, s_), put(8);
    eot();
    auto rows = tuples(4);
    ASSERT_EQ(c.ids.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(c.ids[i], be(rows[i], 0, 4));
    if (c.ids.empty()) {
      EXPECT_EQ(15, next_);
      get(), get_long(), get_long(), get_long();
    } else {
      EXPECT_EQ(25, next_);
      // The position of the first row sent. It can be compared with the id because the rows were
      // numbered 1 to 5 in the cursor's order.
      EXPECT_EQ(c.ids[0], get_long());
    }
    EXPECT_EQ(SQLI_EOT, get());
  }
}

TEST_F(Engine, TransactionsNeedALoggedDatabase) {
  start();
  run("create database plain", 0x04);
  put(35);
  eot();
  EXPECT_EQ(-256, error());
  // Creating a database also makes it the current one: the request refused above now succeeds with
  // no further database statement.
  run("create database logged with log", 0x05);
  put(35);
  eot();
  done(0, 0);
  EXPECT_EQ(SQLI_EOT, get());
  put(84);
  eot();
  EXPECT_EQ(84, get());
  EXPECT_EQ(1, get());
  EXPECT_EQ(SQLI_EOT, get());
  put(20), put(0);
  eot();
  done(0, 0);
  EXPECT_EQ(SQLI_EOT, get());
}

TEST_F(Engine, LargeObjectsTravelInChunks) {
  start();
  run("create database blobs", 0x04);
  run("create table b (id integer, data byte)");
  Description ins = prepare("insert into b values (?, ?)");
  std::string value(1500, 'x');
  // A different last byte shows whether the tail of the second chunk arrives in its place.
  value[1499] = 'y';
  put(4), put(ins.id), put(5), put(2);
  put(2), put(0), put(0x0A00), sqli_put_long(1, s_);
  uint8_t descriptor[56] = {};
  // The bound value is only a descriptor of 56 bytes. The content follows after all the values, in
  // chunks of at most 1024 bytes, here 1024 and 476, and a chunk of length 0 ends it before the
  // execute.
  put(11), put(0), put(0), sqli_put_bytes(descriptor, 56, s_);
  put(41), put(1);
  put(39), put(1024), sqli_put_bytes(value.data(), 1024, s_);
  put(39), put(476), sqli_put_bytes(value.data() + 1024, 476, s_);
  put(39), put(0);
  put(7);
  eot();
  done(0, 1);
  EXPECT_EQ(SQLI_EOT, get());
  Description sel = prepare("select data from b");
  open_cursor(sel.id);
  put(4), put(sel.id), put(9), put(4096);
  eot();
  auto rows = tuples(56);
  ASSERT_EQ(1u, rows.size());
  // In a fetched descriptor, bytes 12 to 15 hold the object's size.
  EXPECT_EQ(1500, be(rows[0], 12, 4));
  get(), get_long(), get_long(), get_long();
  EXPECT_EQ(SQLI_EOT, get());
  // Sending the fetched descriptor back asks for the content, which comes in the same kind of
  // chunks and ends with an empty one.
  put(38);
  sqli_put_bytes(rows[0].data(), 56, s_);
  eot();
  std::string back;
  for (int code = get(); code == 39; code = get()) {
    int n = get();
    if (n == 0) break;
    EXPECT_LE(n, 1024);
    std::string piece(static_cast<size_t>(n), '\0');
    sqli_get_padded(piece.data(), n, s_);
    back += piece;
  }
  EXPECT_EQ(value, back);
  EXPECT_EQ(SQLI_EOT, get());
}

TEST_F(Engine, CatalogViewsDescribeTheTables) {
  start();
  run("create database cat", 0x04);
  run("create table parts (id integer not null, name varchar(30), code char(4), "
      "primary key (code desc))");
  Description d =
      prepare("select tabname, owner, tabid, tabtype from systables where tabid >= 100");
  ASSERT_EQ(4u, d.columns.size());
  EXPECT_EQ(2, d.columns[2].type);
  open_cursor(d.id);
  put(4), put(d.id), put(9), put(4096);
  eot();
  auto rows = tuples(d.row_size);
  ASSERT_EQ(1u, rows.size());
  const std::vector<uint8_t> &row = rows[0];
  EXPECT_EQ(5, row[0]);
  EXPECT_EQ(0, std::memcmp(row.data() + 1, "parts", 5));
  EXPECT_EQ(100, be(row, d.columns[2].offset, 4));
  // The one-letter type is sent as a varchar, so the letter stands behind a length byte.
  EXPECT_EQ('T', row[static_cast<size_t>(d.columns[3].offset + 1)]);
  get(), get_long(), get_long(), get_long();
  EXPECT_EQ(SQLI_EOT, get());

  d = prepare(
      "select c.colname, c.coltype, c.collength from syscolumns c where c.tabid = 100 "
      "order by c.colno");
  open_cursor(d.id);
  put(4), put(d.id), put(9), put(4096);
  eot();
  rows = tuples(d.row_size);
  ASSERT_EQ(3u, rows.size());
  // 0x102 is integer, 2, with the 0x100 of NOT NULL, the same number a description gives.
  EXPECT_EQ(0x102, be(rows[0], d.columns[1].offset, 4));
  EXPECT_EQ(13, be(rows[1], d.columns[1].offset, 4));
  EXPECT_EQ(30, be(rows[1], d.columns[2].offset, 4));
  get(), get_long(), get_long(), get_long();
  EXPECT_EQ(SQLI_EOT, get());

  d = prepare("select part1, part2, idxtype from sysindexes where tabid = 100");
  open_cursor(d.id);
  put(4), put(d.id), put(9), put(4096);
  eot();
  rows = tuples(d.row_size);
  ASSERT_EQ(1u, rows.size());
  // An index part is the column's number, negative when descending: code is the third column, so
  // -3. An unused part is 0.
  EXPECT_EQ(-3, static_cast<int32_t>(be(rows[0], 0, 4)));  // descending
  EXPECT_EQ(0, be(rows[0], 4, 4));
  get(), get_long(), get_long(), get_long();
  EXPECT_EQ(SQLI_EOT, get());
  // The owner of a name is dropped before SQLite sees it.
  EXPECT_EQ(STMT_SELECT, prepare("select rowid from someone.parts").type);
  EXPECT_EQ(STMT_SELECT, prepare("select * from \"someone\".parts").type);
}

TEST_F(Engine, AGatewayRefusesTheProbeWithItsTag) {
  start({"-gateway", "GWO"});
  run("create database gw", 0x04);
  text(2, "select tabid from systables where tabid = 1");
  // Written by hand because prepare would wait for a description, while here the reply is an error
  // whose text begins with the tag from the command line.
  put(22);
  eot();
  EXPECT_EQ(-29054, error());
  EXPECT_EQ("GWO09400", last_text_);
}

TEST_F(Engine, HostileSwitchesSpoilTheirReplies) {
  start({"-hostile", "list"});
  put(26);
  eot();
  EXPECT_EQ(26, get());
  // The count comes back as a signed short, -1, so it is cast before the comparison.
  EXPECT_EQ(0xFFFF, static_cast<uint16_t>(get()));
  close_current();
  standin_.reset();

  start({"-hostile", "tuples"});
  run("create database h", 0x04);
  run("create table t (i integer)");
  for (int i = 0; i < 4; ++i) run("insert into t values (1)", 0, 1);
  Description d = prepare("select i from t");
  open_cursor(d.id);
  // Room for two rows of 4 bytes, yet three arrive. The table has four rows so that a surplus one
  // is there to send.
  put(4), put(d.id), put(9), put(8);
  eot();
  EXPECT_EQ(3u, tuples(4).size());
  EXPECT_EQ(SQLI_EOT, next_);
  close_current();
  standin_.reset();

  start({"-hostile", "offsets"});
  run("create database o", 0x04);
  run("create table t (i integer)");
  d = prepare("select i from t");
  ASSERT_EQ(1u, d.columns.size());
  // The four bytes of the integer would end past the row, and its name would start at or past the
  // end of the names.
  EXPECT_GT(d.columns[0].offset + 4, d.row_size);
  EXPECT_GE(d.columns[0].name_offset, static_cast<int>(d.names.size()));
}

}  // namespace

namespace {

TEST_F(Engine, SerialColumnsTakeTheNextNumber) {
  start();
  run("create database serials", 0x04);
  run("create table s (id serial, n integer)");
  for (int expected = 1; expected <= 2; ++expected) {
    // A 0 given for the serial column asks for the next number, so the same statement stores 1 and
    // then 2.
    Description d = prepare("insert into s values (0, 5)");
    put(4), put(d.id), put(7), put(11);
    eot();
    EXPECT_EQ(15, get());
    EXPECT_EQ(0, get());
    EXPECT_EQ(1, get_long());
    EXPECT_EQ(0, get_long());
    EXPECT_EQ(expected, get_long());
    EXPECT_EQ(SQLI_EOT, get());
  }
}

}  // namespace

namespace {

// Texts in the code set of the database locale the client names, the
// files in UTF-8: the expected bytes on the wire of "café", of "é ß €"
// and of the column name "été".
struct WireTexts {
  const char *cafe, *euro_row, *column;
};

class EngineCharset : public Engine {
 protected:
  // Statement texts and values go in, values and column names come out in
  // the wire's set; the file keeps UTF-8, as written by sqlite3 too.
  void check(const WireTexts &w) {
    start();
    run("create database t", 0x04);
    run("create table u (n integer, s varchar(20))");
    run(std::string("insert into u values (1, '") + w.cafe + "')", 0, 1);
    Description ins = prepare("insert into u values (2, ?)");
    put(4), put(ins.id), put(5), put(1);
    put(13), put(0), put(0), sqli_put_string(w.cafe, static_cast<int>(std::strlen(w.cafe)), s_);
    put(7);
    eot();
    done(0, 1);
    EXPECT_EQ(SQLI_EOT, get());
    // This row goes straight into the database file, past the engine, so it shows the conversion
    // on the way out by itself.
    const std::string sql = "sqlite3 '" + dir_ +
                            "/t.db' \"INSERT INTO u VALUES (3, '\xc3\xa9 \xc3\x9f \xe2\x82\xac')\"";
    ASSERT_EQ(0, std::system(sql.c_str()));
    Description sel =
        prepare(std::string("select s as \"") + w.column + "\", hex(s) from u order by n");
    EXPECT_EQ(std::string(w.column) + '\0' + "hex(s)" + '\0', sel.names);
    open_cursor(sel.id);
    put(4), put(sel.id), put(9), put(4096);
    eot();
    auto rows = tuples(sel.row_size);
    ASSERT_EQ(3u, rows.size());
    const char *const texts[] = {w.cafe, w.cafe, w.euro_row};
    // What hex(s) must give, whatever the wire's set: C3A9 for é, C39F for ß and E282AC for the
    // euro sign. The first two rows match only if the engine converted the incoming bytes to
    // UTF-8.
    const char *const stored[] = {"636166C3A9", "636166C3A9", "C3A920C39F20E282AC"};
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(texts[i], varchar(rows[i], sel.columns[0].offset)) << "row " << i + 1;
      EXPECT_EQ(stored[i], varchar(rows[i], sel.columns[1].offset)) << "row " << i + 1;
    }
  }
  // The first byte is the length, and the text follows without a terminator.
  static std::string varchar(const std::vector<uint8_t> &row, int at) {
    const auto *text = reinterpret_cast<const char *>(row.data() + at);
    return std::string(text + 1, static_cast<size_t>(row[static_cast<size_t>(at)]));
  }
};

// The default locale's ISO 8859-1 lacks the euro sign: "?".
TEST_F(EngineCharset, TextsTravelInTheDefaultLocalesCodeSet) {
  // In ISO 8859-1 é is the one byte E9, so "café" has 4 bytes on the wire and 5 in the file. A hex
  // escape runs on over any hex digits behind it; the blank and the "t" here end it.
  check({"caf\xe9", "\xe9 \xdf ?", "\xe9t\xe9"});
}

// A UTF-8 database locale takes every character whole. The client's
// locale is set once a process: the case runs in a fresh one.
TEST_F(EngineCharset, TextsTravelWholeInAUtf8DatabaseLocale) {
  if (std::getenv("VORLA_FRESH_CASE") == nullptr) {
    // Without the variable, the test only starts itself again by name, so the string must change
    // whenever the test is renamed.
    EXPECT_TRUE(holds_in_fresh_run("EngineCharset.TextsTravelWholeInAUtf8DatabaseLocale"));
    return;
  }
  set("DB_LOCALE", "en_US.utf8");
  check({"caf\xc3\xa9", "\xc3\xa9 \xc3\x9f \xe2\x82\xac", "\xc3\xa9t\xc3\xa9"});
}

}  // namespace

namespace {

// A database locale whose code set the engine cannot convert to its
// files' UTF-8 (EUC-JP) opens no database, rather than storing its bytes
// as they come.
TEST_F(Engine, ADatabaseLocaleWithoutAConversionOpensNoDatabase) {
  if (std::getenv("VORLA_FRESH_CASE") == nullptr) {
    EXPECT_TRUE(holds_in_fresh_run("Engine.ADatabaseLocaleWithoutAConversionOpensNoDatabase"));
    return;
  }
  set("DB_LOCALE", "ja_JP.ujis");
  start();
  // The connection and the prepare still succeed under this locale; the refusal comes when the
  // statement is executed.
  Description d = prepare("create database t");
  put(4), put(d.id), put(7);
  eot();
  EXPECT_EQ(-23104, error());
}

}  // namespace
