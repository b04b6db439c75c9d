// The database statement run from scripts on the SQLite driver: connect,
// prepare and execute with parameters, cursors fetched into variables,
// arrays and cells, describing, transactions and the reported errors.
#include "db/db_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/db_hooks.h"
#include "db/tests/db_end_to_end.h"
#include "foundation/tests/pstr_util.h"
#include "script/name_registry.h"
#include "sheet/cell_storage.h"
#include "sheet/picture_names.h"
#include "shell/cursor.h"

namespace {

// A clock that moves on 0.3 seconds at every reading, and the shapes shown.
int32_t busy_clock_now;
std::vector<int> busy_shapes;
int32_t busy_clock() { return busy_clock_now += 30; }
void busy_record(int kind) { busy_shapes.push_back(kind); }

// What the statement handed the platform, in order.
std::string platform_log;
void log_begin() { platform_log += "begin;"; }
int log_end() { return platform_log += "end;", 0; }
int log_progress(int event, void *) {
  return platform_log += "progress " + std::to_string(event) + ";", 0;
}
void log_setting(int32_t n) { platform_log += "setting " + std::to_string(n) + ";"; }
int log_text_a(const char *text) { return platform_log += std::string("a ") + text + ";", 0; }
int log_text_b(const char *text) { return platform_log += std::string("b ") + text + ";", 0; }
int refuse_object(RegistryNode *, const uint8_t *, int32_t) { return 0; }

class DbCommandTest : public DbEndToEndTest {
 protected:
  void SetUp() override {
    DbScriptTest::SetUp();
    dir_ = odbc_test_sources({"Lite"});
    ASSERT_FALSE(dir_.empty());
    Sqlite(
        "CREATE TABLE t (a INTEGER, b VARCHAR(20), c DOUBLE);"
        "INSERT INTO t VALUES (1, 'one', 1.5); INSERT INTO t VALUES (2, 'two', NULL);"
        "INSERT INTO t VALUES (3, 'three', 3.5); CREATE TABLE e (a INTEGER);");
  }
  void TearDown() override {
    DbEndToEndTest::TearDown();
    odbc_test_clean(dir_);
  }

  void Sqlite(const std::string &sql) const { odbc_test_sqlite(dir_ + "/Lite.db", sql); }

  // Runs `text` after choosing ODBC and connecting; gives what A1 then
  // holds (-1 when it does not compile).
  double Run(const std::string &text, bool connect = true) {
    return RunScript(connect ? "SQL BACKEND 2\rSQL CONNECT \"Lite\"\r" + text : text);
  }

  std::string dir_;
};

TEST_F(DbCommandTest, FetchesOneRowIntoVariables) {
  EXPECT_EQ(Run("DECLARE x, y\r"
                "SQL CURSOR \"k\" AS \"SELECT a, c FROM t WHERE a = 3\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH NEXT FROM \"k\" INTO x, y\r"
                "PUT x * 100 + y * 10 INTO A1"),
            335);
  EXPECT_EQ(pending_error.last_code, 0);
  EXPECT_EQ(db_entry.last_status, 0);
}

TEST_F(DbCommandTest, PreparedStatementsTakeParametersAndTypes) {
  EXPECT_EQ(Run("SQL PREPARE \"ins\" AS \"INSERT INTO t VALUES (?, ?, ?)\"\r"
                "SQL EXECUTE \"ins\" USING 7, \"seven\", \"7.25\" TYPES 5, \"text\", \"NUMBER\"\r"
                "DECLARE x\r"
                "SQL CURSOR \"k\" AS \"SELECT c FROM t WHERE a = 7 AND b = 'seven'\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH NEXT FROM \"k\" INTO x\r"
                "PUT x INTO A1"),
            7.25);
  EXPECT_EQ(pending_error.last_code, 0);
}

TEST_F(DbCommandTest, AllRowsIntoAnArray) {
  EXPECT_EQ(Run("DECLARE r[1, 1]\r"
                "SQL CURSOR \"k\" AS \"SELECT a, c FROM t ORDER BY a\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH ALL FROM \"k\" INTO r\r"
                "PUT arraysize(r, 1) * 100 + arraysize(r, 2) * 10 + r[3, 1] INTO A1"),
            323);
  EXPECT_EQ(db_entry.last_status, 0);
}

TEST_F(DbCommandTest, AnEmptyResultIsNotFound) {
  EXPECT_EQ(Run("DECLARE r[1, 1]\r"
                "SQL CURSOR \"k\" AS \"SELECT a FROM e\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH ALL FROM \"k\" INTO r\r"
                "PUT 5 INTO A1"),
            5);
  EXPECT_EQ(db_entry.last_status, 100);
  EXPECT_EQ(pending_error.last_code, 0);
  Run("SQL NOTFOUND ON\rDECLARE r[1, 1]\r"
      "SQL CURSOR \"k\" AS \"SELECT a FROM e\"\r"
      "SQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO r\r");
  EXPECT_EQ(pending_error.last_code, 46);
}

TEST_F(DbCommandTest, CountedRowsEndWithNotFoundWhenShort) {
  EXPECT_EQ(Run("DECLARE r[1, 1]\r"
                "SQL CURSOR \"k\" AS \"SELECT a FROM t\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH ROWS 5 FROM \"k\" INTO r\r"
                "PUT arraysize(r, 1) INTO A1"),
            3);
  EXPECT_EQ(db_entry.last_status, 100);
}

TEST_F(DbCommandTest, ArgumentErrorsStopTheCommand) {
  struct Case {
    const char *fetch;
    int error;
  };
  const Case cases[] = {
      {"SQL FETCH ABSOLUTE 0 FROM \"k\" INTO x", 16},
      {"SQL FETCH ROWS 0 FROM \"k\" INTO x", 12},
  };
  for (const Case &c : cases) {
    Run(std::string("DECLARE x\rSQL CURSOR \"k\" AS \"SELECT a FROM t\"\rSQL OPEN \"k\"\r") +
        c.fetch);
    EXPECT_EQ(pending_error.last_code, c.error) << c.fetch;
  }
  // Mode 8 has no word of its own: it is refused before the cursor is read.
  pending_error = PendingError{};
  const uint8_t mode_eight[] = {50, 8};
  EXPECT_EQ(db_command(mode_eight), 0);
  EXPECT_EQ(pending_error.last_code, 3);
}

TEST_F(DbCommandTest, CursorNamesAreChecked) { ExpectCursorNamesChecked("Lite"); }

TEST_F(DbCommandTest, ASecondDeclareIsRefused) {
  Run("SQL PREPARE \"s\" AS \"SELECT a FROM t\"\r"
      "SQL DECLARE \"k1\" FOR \"s\"\r"
      "SQL DECLARE \"k2\" FOR \"s\"\r");
  EXPECT_EQ(pending_error.last_code, 44);
  EXPECT_NE(shown_.find("already has a cursor"), std::string::npos) << shown_;
  EXPECT_EQ(db_entry.last_status, -1);
}

TEST_F(DbCommandTest, BackEndThreeIsRefusedWithStatusZero) {
  db_entry.last_status = 7;
  Run("SQL BACKEND 3\r", false);
  EXPECT_EQ(pending_error.last_code, 16);
  EXPECT_EQ(db_entry.last_status, 0);
  EXPECT_EQ(db_entry.backend, DB_BACKEND_NONE);
}

TEST_F(DbCommandTest, RunWithoutAConnectionSaysSo) {
  Run("SQL BACKEND 2\rSQL RUN \"SELECT 1\"\r", false);
  EXPECT_EQ(pending_error.last_code, 44);
  EXPECT_NE(shown_.find("There is no current connection"), std::string::npos) << shown_;
}

TEST_F(DbCommandTest, NoBackEndRefusesEverythingElse) {
  Run("SQL CONNECT \"Lite\"\r", false);
  EXPECT_EQ(pending_error.last_code, 1870);
}

TEST_F(DbCommandTest, DescribesColumnsIntoAnArrayItOwns) {
  EXPECT_EQ(Run("DECLARE d\r"
                "SQL PREPARE \"s\" AS \"SELECT a, b FROM t\"\r"
                "SQL DESCRIBE \"s\" INTO d\r"
                "SQL DESCRIBE \"s\" INTO d\r"
                "PUT arraysize(d, 1) * 10 + arraysize(d, 2) + dbisnull(d[1, 1]) INTO A1"),
            27);
  EXPECT_EQ(pending_error.last_code, 0);
}

// A connection string, text, number and date parameters, a fetch into a
// cell range, and a rolled back and a committed change.
TEST_F(DbCommandTest, OneScriptEndToEnd) {
  Sqlite("CREATE TABLE d (n INTEGER, s VARCHAR(10), w DATE);");
  const std::string text =
      "SQL BACKEND 2\r"
      "SQL DRIVER \"DSN=Lite;\"\r"
      "SQL BEGIN\r"
      "SQL RUN \"INSERT INTO d VALUES (?, ?, ?)\" USING 1, \"a\", 36000 TYPES 5, 1, \"date\"\r"
      "SQL ROLLBACK\r"
      "SQL BEGIN\r"
      "SQL RUN \"INSERT INTO d VALUES (?, ?, ?)\" USING 2, \"b\", 36000 TYPES 5, 1, \"date\"\r"
      "SQL COMMIT\r"
      "SQL CURSOR \"k\" AS \"SELECT n, w FROM d\"\r"
      "SQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO B1..C2\r"
      "SQL CLOSE \"k\"\r"
      "SQL DISCONNECT\r"
      "PUT 1 INTO A1";
  EXPECT_EQ(Run(text, false), 1);
  EXPECT_EQ(pending_error.last_code, 0);
  EXPECT_EQ(Cell(0, 1), 2);
  EXPECT_EQ(Cell(0, 2), 36000);
  EXPECT_EQ(Cell(1, 1), 0);
}

// A connection string reaches the driver as written, whether or not it
// ends in ";".
TEST_F(DbCommandTest, ConnectionStringsNeedNoFinalSemicolon) {
  for (const char *text : {"DSN=Lite", "DSN=Lite;", "Timeout=1000;DSN=Lite"}) {
    pending_error = PendingError{};
    EXPECT_EQ(Run(std::string("SQL BACKEND 2\rSQL DRIVER \"") + text +
                      "\"\rDECLARE x\rSQL CURSOR \"k\" AS \"SELECT a FROM t WHERE a = 3\"\r"
                      "SQL OPEN \"k\"\rSQL FETCH NEXT FROM \"k\" INTO x\rSQL DISCONNECT\r"
                      "PUT x INTO A1",
                  false),
              3)
        << text << shown_;
    EXPECT_EQ(pending_error.last_code, 0) << text;
  }
}

TEST_F(DbCommandTest, TheWholeRoadInOneScript) {
  RunEndToEnd({"Lite", "BLOB", "TIMESTAMP", false, "no such table: nowhere"}, dir_);
}

// A fetch asks for the busy cursor at every row: a long one shows it once
// the cursor's delay has passed, a short one never does.
TEST_F(DbCommandTest, LongFetchesShowTheBusyCursor) {
  Sqlite("INSERT INTO t SELECT a + 3, b, c FROM t; INSERT INTO t SELECT a + 6, b, c FROM t;");
  ASSERT_EQ(Run("SQL CURSOR \"k\" AS \"SELECT a FROM t\"\rSQL OPEN \"k\"\rPUT 1 INTO A1"), 1);
  const CursorOps saved = cursor_ops;
  cursor_ops = {busy_clock, busy_record};
  struct Case {
    const char *fetch;
    bool shown;
  };
  const Case cases[] = {
      {"SQL FETCH NEXT FROM \"k\" INTO x", false},
      {"SQL FETCH ALL FROM \"k\" INTO x", true},
  };
  for (const Case &c : cases) {
    set_cursor_kind(CURSOR_ARROW);  // a shape of a window: the busy cursor waits
    busy_shapes.clear();
    Run(std::string("DECLARE x[1, 1]\r") + c.fetch, false);
    EXPECT_EQ(pending_error.last_code, 0) << c.fetch;
    EXPECT_EQ(busy_shapes.empty(), !c.shown) << c.fetch;
    EXPECT_EQ(std::count(busy_shapes.begin(), busy_shapes.end(), CURSOR_BUSY),
              static_cast<long>(busy_shapes.size()))
        << c.fetch;
  }
  cursor_ops = saved;
  set_cursor_kind(CURSOR_NORMAL);
}

// The platform gets the statement's own words, brackets opening and
// fetching, and is the connection's monitor callback.
TEST_F(DbCommandTest, ThePlatformSeesItsWordsOpensFetchesAndTheMonitor) {
  const DbHooks saved = db_hooks;
  db_hooks.busy_begin = log_begin;
  db_hooks.busy_end = log_end;
  db_hooks.progress = log_progress;
  db_hooks.db_setting = log_setting;
  db_hooks.db_text_a = log_text_a;
  db_hooks.db_text_b = log_text_b;
  platform_log.clear();
  EXPECT_EQ(Run("SQL PLATFORM 3\rSQL ENVIRONMENT \"x\" TO \"y\"\rSQL ENVIRONMENT \"z\"\r"
                "DECLARE n\rSQL CURSOR \"k\" AS \"SELECT a FROM t\"\rSQL OPEN \"k\"\r"
                "SQL FETCH NEXT FROM \"k\" INTO n\rPUT n INTO A1"),
            1);
  db_hooks = saved;
  EXPECT_EQ(pending_error.last_code, 0);
  EXPECT_EQ(platform_log, "setting 3;a x;b y;a z;begin;end;begin;end;");
  ASSERT_NE(db_entry.session->CurrentConnection(), nullptr);
  EXPECT_EQ(db_entry.session->CurrentConnection()->Monitor()->Callback(), log_progress);
  // Bytes the platform's decoder refuses make no named object.
  db_hooks.object_decode = refuse_object;
  Run("DECLARE x\rSQL CURSOR \"j\" AS \"SELECT b FROM t\"\r"
      "SQL BIND \"j\" COLUMN \"b\" OBJECT \"obj\"\rSQL OPEN \"j\"\r"
      "SQL FETCH NEXT FROM \"j\" INTO x\r",
      false);
  db_hooks = saved;
  EXPECT_EQ(pending_error.last_code, 44);
  EXPECT_NE(shown_.find("A fetch callback failed"), std::string::npos) << shown_;
  EXPECT_EQ(name_registry_find(pstr_temp("obj")), nullptr);
}

// A long text column bound to a file is written there at the fetch; the
// column's value is the length written.
TEST_F(DbCommandTest, ColumnsBoundToFiles) {
  Sqlite("CREATE TABLE big (id INTEGER, body TEXT); INSERT INTO big VALUES (1, 'payload');");
  const std::string file = dir_ + "/body.txt";
  EXPECT_EQ(Run("DECLARE n\r"
                "SQL CURSOR \"k\" AS \"SELECT body FROM big\"\r"
                "SQL BIND \"k\" COLUMN \"body\" FILE \"" +
                file +
                "\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH NEXT FROM \"k\" INTO n\r"
                "PUT n INTO A1"),
            7);
  EXPECT_EQ(pending_error.last_code, 0);
  std::ifstream in(file);
  std::string body;
  std::getline(in, body);
  EXPECT_EQ(body, "payload");
}

// A text parameter typed BLOB names the file whose bytes are sent; the
// column bound to a file gets them back whole.
TEST_F(DbCommandTest, FileParametersAndBlobColumnsRoundTrip) {
  Sqlite("CREATE TABLE bin (data BLOB);");
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 31 + 7);
  const std::string in = dir_ + "/in.bin", out = dir_ + "/out.bin";
  std::ofstream(in, std::ios::binary) << bytes;
  EXPECT_EQ(Run("DECLARE n\r"
                "SQL RUN \"INSERT INTO bin VALUES (?)\" USING \"" +
                in +
                "\" TYPES \"BLOB\"\r"
                "SQL CURSOR \"k\" AS \"SELECT data FROM bin\"\r"
                "SQL BIND \"k\" COLUMN \"data\" FILE \"" +
                out +
                "\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH NEXT FROM \"k\" INTO n\r"
                "PUT n INTO A1"),
            70000);
  EXPECT_EQ(pending_error.last_code, 0);
  std::ifstream written(out, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(written)),
                         std::istreambuf_iterator<char>());
  EXPECT_EQ(back, bytes);
}

// Catalog cursors: the tables (t, e) and the columns of t.
TEST_F(DbCommandTest, CatalogCursors) {
  EXPECT_EQ(Run("DECLARE n, m\r"
                "SQL TABLES \"tabs\"\r"
                "SQL OPEN \"tabs\"\r"
                "SQL FETCH ALL FROM \"tabs\" INTO n\r"
                "SQL COLUMNS \"t\" AS \"cols\"\r"
                "SQL OPEN \"cols\"\r"
                "SQL FETCH ALL FROM \"cols\" INTO m\r"
                "PUT arraysize(n, 1) * 10 + arraysize(m, 1) INTO A1"),
            23);
  EXPECT_EQ(pending_error.last_code, 0);
}

// The cell store keeps no NULL: the cell becomes blank.
TEST_F(DbCommandTest, NullReachesACell) {
  Run("PUT 9 INTO B1\rSQL CURSOR \"k\" AS \"SELECT c FROM t WHERE a = 2\"\r"
      "SQL OPEN \"k\"\r"
      "SQL FETCH NEXT FROM \"k\" INTO B1\r"
      "PUT dbisnull(dbnull()) INTO A1");
  EXPECT_EQ(Cell(0, 0), 1);
  cell_lookup(doc_, 0, 0, 1);
  EXPECT_EQ(cell_kind(cell_lookup_state.image.state), CELL_BLANK);
}

TEST_F(DbCommandTest, DriverErrorsComeAsErrorFortyFour) {
  ExpectDriverError(
      "SQL BACKEND 2\rSQL CONNECT \"Lite\"\rSQL RUN \"INSERT INTO nowhere VALUES (1)\"\r",
      "no such table: nowhere");
}

// The native back end's own functions fail under ODBC in a script as in
// a formula: the cell holds error 44, the status is -3.
TEST_F(DbCommandTest, NativeOnlyFunctionsPutErrorFortyFour) {
  for (const char *call : {"dbsqlca()", "dbmessage(100)"}) {
    Run(std::string("PUT 9 INTO A1\rPUT ") + call + " INTO A1");
    cell_lookup(doc_, 0, 0, 0);
    const CellImage &image = cell_lookup_state.image;
    ASSERT_EQ(cell_kind(image.state), CELL_ERROR) << call;
    EXPECT_EQ(image.value.error, 44) << call;
    EXPECT_EQ(db_entry.last_status, -3) << call;
  }
}

// INTO CELLS takes texts naming ranges of the current document; a text
// that names none stops the command before anything is fetched.
TEST_F(DbCommandTest, FetchesIntoCellsNamedByTexts) {
  EXPECT_EQ(Run("DECLARE where\r"
                "where = \"C1\"\r"
                "SQL CURSOR \"k\" AS \"SELECT a, b FROM t ORDER BY a\"\r"
                "SQL OPEN \"k\"\r"
                "SQL FETCH ALL FROM \"k\" INTO CELLS \"B1..B3\", where & \"..C3\"\r"
                "PUT 1 INTO A1"),
            1);
  EXPECT_EQ(pending_error.last_code, 0);
  EXPECT_EQ(Cell(0, 1), 1);
  EXPECT_EQ(Cell(2, 1), 3);
  cell_lookup(doc_, 0, 1, 2);
  EXPECT_NE(cell_kind(cell_lookup_state.image.state), CELL_BLANK);
  Run("SQL CURSOR \"j\" AS \"SELECT a FROM t\"\rSQL OPEN \"j\"\r"
      "SQL FETCH NEXT FROM \"j\" INTO CELLS \"no such place\"\r");
  EXPECT_EQ(pending_error.last_code, 64);
}

// A large-object column bound to a named picture or object: each fetch
// replaces the entry; a name in use refuses the binding, bytes that are no
// image fail the fetch.
TEST_F(DbCommandTest, ColumnsBoundToNamedPicturesAndObjects) {
  const std::string xpm = "/* XPM */\nstatic char *x[] = {\"1 1 1 1\",\"a c #ff0000\",\"a\"};\n";
  std::string hex;
  for (unsigned char c : xpm) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  Sqlite(
      "CREATE TABLE pics (id INTEGER, img BLOB);"
      "INSERT INTO pics VALUES (1, X'" +
      hex +
      "');"
      "INSERT INTO pics VALUES (2, CAST('not an image' AS BLOB));");
  // A script binding the column of a new cursor to `target`, then
  // fetching `rows` rows, on the one connection.
  int cursors = 0;
  auto bind = [&](const std::string &target, int rows) {
    const std::string k = "\"k" + std::to_string(++cursors) + "\"";
    std::string text = "DECLARE n\rSQL CURSOR " + k + " AS \"SELECT img FROM pics ORDER BY id\"\r" +
                       "SQL BIND " + k + " COLUMN \"img\" " + target + "\r" + "SQL OPEN " + k +
                       "\r";
    for (int i = 0; i < rows; i++) text += "SQL FETCH NEXT FROM " + k + " INTO n\r";
    return Run("PUT 0 INTO A1\r" + text + "PUT 1 INTO A1", cursors == 1);
  };
  EXPECT_EQ(bind("PICTURE \"dbpic\"", 1), 1);
  EXPECT_EQ(pending_error.last_code, 0);
  const NamedPicture *entry = picture_lookup(pstr_temp("dbpic"));
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->picture, nullptr);
  EXPECT_EQ(from_pstr(entry->path), "(database)");
  bind("PICTURE \"dbpic\"", 0);
  EXPECT_EQ(pending_error.last_code, 1550);
  picture_unregister(pstr_temp("dbpic"));
  bind("PICTURE \"other\"", 2);
  EXPECT_EQ(pending_error.last_code, 44) << "bytes that are no image fail the fetch";
  ASSERT_NE(picture_lookup(pstr_temp("other")), nullptr) << "the first row's picture stays";
  picture_unregister(pstr_temp("other"));

  EXPECT_EQ(bind("OBJECT \"blob\"", 1), 1);
  EXPECT_EQ(pending_error.last_code, 0);
  const RegistryEntry *object = name_registry_find(pstr_temp("blob"));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(from_pstr(registry_entry_second(object)), "(database)");
  EXPECT_EQ(registry_entry_object(object)->words[0], static_cast<int32_t>(xpm.size()));
  bind("OBJECT \"blob\"", 0);
  EXPECT_EQ(pending_error.last_code, 1550);
  name_registry_remove(pstr_temp("blob"));

  // File names that cannot be: refused before the column is bound.
  const char *refused[][2] = {{"FILE \"a\"\"b\"", "a\"b cannot be the file"},
                              {"FILE \"\"", " cannot be the file"}};
  for (const auto &r : refused) {
    shown_.clear();
    bind(r[0], 0);
    EXPECT_EQ(pending_error.last_code, 138) << r[0];
    EXPECT_NE(shown_.find(r[1]), std::string::npos) << shown_;
  }
}

// The catalog words beside TABLES and COLUMNS, and the words this
// platform takes and ignores.
TEST_F(DbCommandTest, MoreCatalogCursorsAndIgnoredWords) {
  EXPECT_EQ(Run("DECLARE n\r"
                "SQL TYPEINFO AS \"types\"\r"
                "SQL OPEN \"types\"\r"
                "SQL FETCH ALL FROM \"types\" INTO n\r"
                "SQL KEYS \"t\" AS \"keys\"\r"
                "SQL STATISTICS \"t\" AS \"stats\"\r"
                "SQL PLATFORM 3\r"
                "SQL ENVIRONMENT \"a\" TO \"b\"\r"
                "SQL IDLE\r"
                "SQL YIELD\r"
                "PUT arraysize(n, 1) > 0 INTO A1\r"
                "SQL RELEASE"),
            1);
  EXPECT_EQ(pending_error.last_code, 0);
  EXPECT_EQ(db_entry.last_status, 0);
}

// A parameter's type is a number, or a type name in any case: each name
// gives its own code, and a text naming no type gives none.
TEST_F(DbCommandTest, TypeNamesGiveTheirCodes) {
  struct Case {
    const char *name;
    int code;
  } cases[] = {
      {"TEXT", 1},       {"number", 5},       {"Binary", 11},        {"BLOB", 11},   {"CLOB", 12},
      {"TIMESTAMP", 15}, {"DAYINTERVAL", 16}, {"MONTHINTERVAL", 17}, {"TYPE18", 18}, {"TYPE19", 19},
      {"TIME", 21},      {"TYPE20", 20},      {"date", 7},           {"DATES", -1},  {"", -1},
      {"TYPE21", -1},
  };
  for (const Case &c : cases) {
    ValueRecord v{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(val_set_text_copy(&v, c_to_pstr(c.name, buf)), 1);
    EXPECT_EQ(db_type_code(&v), c.code) << c.name;
    val_clear(&v);
  }
  ValueRecord number{};
  number.number = 15;
  EXPECT_EQ(db_type_code(&number), 15);
}

}  // namespace
