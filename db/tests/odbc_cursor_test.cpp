// ODBC statements and result sets over iODBC and the SQLite driver.
#include "db/odbc_cursor.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "db/odbc_connection.h"
#include "db/tests/odbc_fixture.h"
#include "foundation/datetime.h"

namespace {

// Runs statements, bindings, fetches and catalog calls against a small SQLite table that SetUp
// fills with two rows before connecting. A test normally prepares the shared cursor, binds columns
// or parameters by index from 0, opens or executes it, then fetches into its own local variables.
// Results are checked three ways: the return value, the SQLSTATE and message of the last call, and
// the stored rows as Count reads them through a separate cursor. Binding types are bare numbers,
// and the same number means the same kind for columns and parameters.
class OdbcCursorTest : public OdbcFixture {
 protected:
  void SetUp() override {
    OdbcFixture::SetUp();
    Configure({"Lite"});
    // SQLite does not pad CHAR, so 'ab' is stored with its eight blanks by hand to give the
    // trimming something to do. 'cd' is stored bare, which lets later tests match it with a plain
    // comparison. The columns not named here stay NULL.
    Sqlite("Lite",
           "CREATE TABLE t (name CHAR(10), price NUMERIC(8,2), born DATE, stamp TIMESTAMP, "
           "data BLOB, note TEXT);"
           "INSERT INTO t (name, price) VALUES ('ab        ', 1.5);"
           "INSERT INTO t (name, price) VALUES ('cd', 2.5);");
    connection = session->NewConnection();
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(connection->Connect("Lite", "", "", 0), 0) << Message();
    cursor = connection->NewCursor();
    ASSERT_NE(cursor, nullptr);
  }
  void TearDown() override {
    db_destroy(connection);  // its cursors with it
    OdbcFixture::TearDown();
  }
  // Counts through a cursor of its own, so the test's prepared statement and bindings stay as they
  // are. `where` is appended as it stands; an empty string counts the whole table.
  int32_t Count(const char *where) {
    DbCursor *counter = connection->NewCursor();
    std::string sql = std::string("SELECT COUNT(*) FROM t ") + where;
    EXPECT_EQ(counter->Prepare("", sql.c_str()), 0);
    // Starting at -1 keeps a failed fetch from passing for a count of 0.
    int32_t value = -1, size = 4, length = 0;
    void *target = &value;
    EXPECT_EQ(counter->BindColumn(0, 3, &target, &size, &length, 0), 0);
    EXPECT_EQ(counter->Open(), 0);
    EXPECT_EQ(counter->Fetch(1, 0), 0);
    db_destroy(counter);
    return value;
  }

  DbConnection *connection = nullptr;
  DbCursor *cursor = nullptr;
};

TEST_F(OdbcCursorTest, FetchesTrimmedTextAndStopsAtTheEnd) {
  ASSERT_EQ(cursor->Prepare("", "SELECT name, price FROM t ORDER BY name"), 0);
  int16_t count = 0;
  ASSERT_EQ(cursor->ColumnCount(&count), 0);
  EXPECT_EQ(count, 2);
  char name[32];
  int32_t name_size = sizeof name, name_length = 0;
  // BindColumn takes the address of a pointer, so each buffer needs a pointer variable that lives
  // as long as the fetches.
  void *name_target = name;
  double price = 0;
  int32_t price_size = 8, price_length = 0;
  void *price_target = &price;
  ASSERT_EQ(cursor->BindColumn(0, 1, &name_target, &name_size, &name_length, 0), 0);
  ASSERT_EQ(cursor->BindColumn(1, 5, &price_target, &price_size, &price_length, 0), 0);
  // The result has only columns 0 and 1, yet binding index 5 is accepted and does not disturb the
  // fetches below.
  EXPECT_EQ(cursor->BindColumn(5, 5, &price_target, &price_size, &price_length, 0), 0);
  EXPECT_EQ(cursor->BindColumn(0, 6, &name_target, &name_size, &name_length, 0), -1);
  EXPECT_EQ(State(), "S1000");
  EXPECT_NE(Message().find("Unsupported column type, or no buffer"), std::string::npos);
  // Column 0 is bound again after the refused type, so the fetches below rest on a valid binding.
  ASSERT_EQ(cursor->BindColumn(0, 1, &name_target, &name_size, &name_length, 0), 0);
  EXPECT_EQ(cursor->Fetch(1, 0), -1);  // not open yet
  EXPECT_EQ(State(), "S1010");
  EXPECT_NE(Message().find("The statement is not open"), std::string::npos);
  ASSERT_EQ(cursor->Open(), 0) << Message();
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_STREQ(name, "ab");
  // The length is that of the stored value, 10 with its blanks, while the buffer holds the trimmed
  // "ab".
  EXPECT_EQ(name_length, 10);
  EXPECT_DOUBLE_EQ(price, 1.5);
  // The refused direction does not move the cursor: the next forward fetch still gets the second
  // row.
  EXPECT_EQ(cursor->Fetch(2, 0), -1);  // a forward-only cursor
  EXPECT_EQ(State(), "S1106");
  EXPECT_NE(Message().find("Invalid fetch direction"), std::string::npos);
  ASSERT_EQ(cursor->Fetch(1, 0), 0);
  EXPECT_STREQ(name, "cd");
  // A success after a refusal says success again, not the refusal.
  EXPECT_EQ(State(), "00000");
  EXPECT_EQ(Message().find("Invalid fetch direction"), std::string::npos) << Message();
  // The end of the rows is no error: the result and native code are 100 while the state stays
  // 00000.
  EXPECT_EQ(cursor->Fetch(1, 0), 100);
  DbStatus status;
  session->CopyStatus(&status);
  EXPECT_EQ(status.NativeCode(), 100);
  EXPECT_EQ(State(), "00000");
}

TEST_F(OdbcCursorTest, ColumnQuestions) {
  int16_t answer = 0;
  EXPECT_EQ(cursor->ColumnType(0, &answer), -1);  // not prepared
  EXPECT_EQ(State(), "S1010");
  EXPECT_NE(Message().find("The statement is not prepared"), std::string::npos);
  ASSERT_EQ(cursor->Prepare("", "SELECT name, stamp, price FROM t"), 0);
  // Exactly "name" and its terminator, so the name must fit without a byte to spare.
  char name[5];
  ASSERT_EQ(cursor->ColumnName(0, name, sizeof name), 0);
  EXPECT_STREQ(name, "name");
  // The TIMESTAMP column answers 12 here, and the CHAR column below answers -1.
  ASSERT_EQ(cursor->ColumnLastField(1, &answer), 0);
  EXPECT_EQ(answer, 12);
  ASSERT_EQ(cursor->ColumnLastField(0, &answer), 0);
  EXPECT_EQ(answer, -1);
  // Three columns are numbered 0 to 2, so 3 is the first index out of range.
  EXPECT_EQ(cursor->ColumnScale(3, &answer), -1);
  EXPECT_EQ(State(), "S1000");
  EXPECT_NE(Message().find("General error"), std::string::npos);
}

TEST_F(OdbcCursorTest, ParametersBindByType) {
  ASSERT_EQ(cursor->Prepare("", "INSERT INTO t (name, price, born, stamp) VALUES (?, ?, ?, ?)"), 0);
  char name[] = "ef";
  double price = 3.25;
  // The arguments run day, month, year: this is 5 January 1999, which Count looks for below as
  // '1999-01-05'.
  double born = date_to_serial(5, 1, 1999);
  // The time of day is a fraction of a day: 04:05:06.5 is 14706.5 seconds, divided by 86400.
  double stamp = date_to_serial(3, 2, 2001) + (4 * 3600 + 5 * 60 + 6.5) / 86400.0;
  // Four markers take indexes 0 to 3, so index 4 is refused with S1093; the unknown type 19 below
  // gets S1003 instead.
  EXPECT_EQ(cursor->BindParameter(4, 1, name, 3, 2, 0, 0, 0), -1);
  EXPECT_EQ(State(), "S1093");
  EXPECT_EQ(cursor->BindParameter(0, 19, name, 3, 2, 0, 0, 0), -1);
  EXPECT_EQ(State(), "S1003");
  ASSERT_EQ(cursor->BindParameter(0, 1, name, 3, 2, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->BindParameter(1, 5, &price, 8, 8, 0, 0, 0), 0);
  // A length of -1 binds NULL. The next binding of the same marker must replace it completely, or
  // the first Count below would find no row.
  ASSERT_EQ(cursor->BindParameter(2, 7, &born, 8, -1, 0, 0, 0), 0);  // NULL first
  ASSERT_EQ(cursor->BindParameter(2, 7, &born, 8, 8, 0, 0, 0), 0);   // then a date
  ASSERT_EQ(cursor->BindParameter(3, 15, &stamp, 8, 8, 3, 0, 0), 0);
  ASSERT_EQ(cursor->Execute(), 0) << Message();
  EXPECT_EQ(Count("WHERE name = 'ef' AND price = 3.25 AND born = '1999-01-05'"), 1);
  // The pattern leaves the end open because the scale of 3 may write more digits after the .5.
  EXPECT_EQ(Count("WHERE stamp LIKE '2001-02-03 04:05:06.5%'"), 1);
  EXPECT_EQ(cursor->Open(), -1);  // an INSERT has no result columns
  EXPECT_EQ(State(), "S1000");
  EXPECT_NE(Message().find("The statement returns no rows"), std::string::npos);
}

TEST_F(OdbcCursorTest, DatesAndTimesComeBackAsSerials) {
  Sqlite("Lite",
         "UPDATE t SET born = '1900-01-01', stamp = '2001-02-03 18:00:00' WHERE name = 'cd'");
  ASSERT_EQ(cursor->Prepare("", "SELECT born, stamp, note FROM t WHERE name = 'cd'"), 0);
  double born = 0, stamp = 0;
  // Both doubles take 8 bytes and can share one size variable; the lengths are separate because
  // each column reports its own.
  int32_t size = 8, born_length = 0, stamp_length = 0, note_length = 0;
  void *born_target = &born, *stamp_target = &stamp;
  char note[4] = "xyz";
  void *note_target = note;
  int32_t note_size = sizeof note;
  ASSERT_EQ(cursor->BindColumn(0, 7, &born_target, &size, &born_length, 0), 0);
  ASSERT_EQ(cursor->BindColumn(1, 15, &stamp_target, &size, &stamp_length, 0), 0);
  ASSERT_EQ(cursor->BindColumn(2, 1, &note_target, &note_size, &note_length, 0), 0);
  ASSERT_EQ(cursor->Open(), 0);
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  // Serial 2 is 1 January 1900, so day 1 falls on 31 December 1899. The 0.75 below is 18 of 24
  // hours.
  EXPECT_DOUBLE_EQ(born, 2.0);
  EXPECT_DOUBLE_EQ(stamp, date_to_serial(3, 2, 2001) + 0.75);
  EXPECT_EQ(note_length, -1);  // NULL leaves the buffer alone
  EXPECT_STREQ(note, "xyz");
}

TEST_F(OdbcCursorTest, LongValuesGoToMemoryAndFiles) {
  std::string blob(10000, '\0');
  // Multiplying by 7 runs through all 256 byte values, zeros and line ends included, so a text
  // conversion or a stop at a zero byte would show in the comparison.
  for (size_t i = 0; i < blob.size(); i++) blob[i] = static_cast<char>(i * 7);
  std::string in_name = dir + "/in.bin", out_name = dir + "/out.bin";
  std::ofstream(in_name, std::ios::binary) << blob;
  ASSERT_EQ(cursor->Prepare("", "UPDATE t SET data = ?, note = ? WHERE name = 'cd'"), 0);
  std::string text(5000, 'n');
  // Type 11 passes a file's name and the file's contents become the value; type 10 below passes
  // the memory itself with its length of 5000.
  ASSERT_EQ(cursor->BindParameter(0, 11, in_name.data(), -1, -1, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->BindParameter(1, 10, text.data(), 0, 5000, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->Execute(), 0) << Message();
  ASSERT_EQ(cursor->Prepare("", "SELECT data, note FROM t WHERE name = 'cd'"), 0);
  void *file_target = out_name.data();
  int32_t file_size = -1, file_length = 0;
  void *block = nullptr;
  int32_t block_size = 0, block_length = 0;
  ASSERT_EQ(cursor->BindColumn(0, 11, &file_target, &file_size, &file_length, 0), 0);
  // With no block, size 0 and a last argument of 1, the cursor allocates the memory itself and
  // writes its address and size back. The size ends at 5001: the 5000 characters and a terminator.
  ASSERT_EQ(cursor->BindColumn(1, 10, &block, &block_size, &block_length, 1), 0);
  ASSERT_EQ(cursor->Open(), 0);
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_EQ(file_length, 10000);
  std::ifstream out(out_name, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, blob);
  EXPECT_EQ(block_length, 5000);
  EXPECT_EQ(block_size, 5001);
  EXPECT_EQ(std::string(static_cast<char *>(block)), text);  // the cursor frees it
}

TEST_F(OdbcCursorTest, LongTextIntoAFileGetsNoLineEnds) {
  std::string text(5000, 'n');
  // In SQLite's printf the precision of %c repeats the character, so this stores the same 5000
  // characters as `text`.
  Sqlite("Lite", "UPDATE t SET note = printf('%.5000c', 'n') WHERE name = 'cd'");
  ASSERT_EQ(cursor->Prepare("", "SELECT note FROM t WHERE name = 'cd'"), 0);
  std::string out_name = dir + "/note.txt";
  void *target = out_name.data();
  int32_t size = -1, length = 0;
  ASSERT_EQ(cursor->BindColumn(0, 12, &target, &size, &length, 0), 0);
  ASSERT_EQ(cursor->Open(), 0);
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_EQ(length, 5000);
  // Reading in binary mode keeps any added line end visible in the comparison.
  std::ifstream out(out_name, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, text);
}

TEST_F(OdbcCursorTest, AMissingParameterFileIsRefused) {
  ASSERT_EQ(cursor->Prepare("", "UPDATE t SET data = ?"), 0);
  std::string name = dir + "/none.bin";
  // A missing file is found when the parameter is bound, before anything is executed.
  EXPECT_EQ(cursor->BindParameter(0, 11, name.data(), -1, -1, 0, 0, 0), -1);
  EXPECT_EQ(Message(), "[VorlaPro][ODBC] The file could not be opened");
}

TEST_F(OdbcCursorTest, AFileGoneAtExecutionCancelsTheStatement) {
  std::string name = dir + "/gone.bin";
  std::ofstream(name, std::ios::binary) << std::string(100, 'x');
  ASSERT_EQ(cursor->Prepare("", "UPDATE t SET data = ?"), 0);
  ASSERT_EQ(cursor->BindParameter(0, 11, name.data(), -1, -1, 0, 0, 0), 0);
  // The file exists at binding and is gone at execution, so the failure must come from Execute,
  // with the same message as a failed binding.
  std::remove(name.c_str());
  EXPECT_EQ(cursor->Execute(), -1);
  EXPECT_EQ(Message(), "[VorlaPro][ODBC] The file could not be opened");
  // SetUp leaves data NULL in both rows, so a count of 0 shows that no row was changed, not even
  // with an empty value.
  EXPECT_EQ(Count("WHERE data IS NOT NULL"), 0);
}

TEST_F(OdbcCursorTest, RollbackUndoesAndCommitKeeps) {
  // Transaction takes 0 to begin, 1 to commit and 2 to roll back. The first round deletes both
  // rows and gets them back; the second deletes one and keeps that, leaving 1.
  ASSERT_EQ(connection->Transaction(0), 0);
  ASSERT_EQ(cursor->Prepare("", "DELETE FROM t"), 0);
  ASSERT_EQ(cursor->Execute(), 0);
  ASSERT_EQ(connection->Transaction(2), 0) << Message();
  EXPECT_EQ(Count(""), 2);
  ASSERT_EQ(connection->Transaction(0), 0);
  ASSERT_EQ(cursor->Prepare("", "DELETE FROM t WHERE name = 'cd'"), 0);
  ASSERT_EQ(cursor->Execute(), 0);
  int32_t rows = 0;
  ASSERT_EQ(cursor->RowCount(&rows), 0);
  EXPECT_EQ(rows, 1);
  ASSERT_EQ(connection->Transaction(1), 0);
  EXPECT_EQ(Count(""), 1);
}

TEST_F(OdbcCursorTest, CatalogsAnswerWithResultSets) {
  DbCursor *tables = connection->Tables(nullptr, nullptr, nullptr);
  ASSERT_NE(tables, nullptr) << Message();
  char name[64];
  int32_t size = sizeof name, length = 0;
  void *target = name;
  // Index 2 is the table name, the third column of an ODBC table list.
  ASSERT_EQ(tables->BindColumn(2, 1, &target, &size, &length, 0), 0);
  // The refusal leaves the catalog cursor usable: the binding made before it still receives the
  // name after Open.
  EXPECT_EQ(tables->Declare("c1", 1, 0), -1);  // a catalog result cannot scroll
  EXPECT_EQ(State(), "S1106");
  EXPECT_NE(Message().find("This statement cannot scroll"), std::string::npos);
  ASSERT_EQ(tables->Open(), 0);
  ASSERT_EQ(tables->Fetch(1, 0), 0);
  EXPECT_STREQ(name, "t");
  DbCursor *columns = connection->Columns(nullptr, nullptr, "t");
  ASSERT_NE(columns, nullptr);
  db_destroy(columns);
  db_destroy(tables);
}

TEST_F(OdbcCursorTest, DriverErrorsCarryTheDriversText) {
  int16_t result = cursor->Prepare("", "SELECT * FROM nowhere");
  // A driver may report the missing table at Prepare or only at Execute, so either is accepted as
  // long as the text comes through.
  if (result >= 0) result = cursor->Execute();
  EXPECT_LT(result, 0);
  EXPECT_NE(Message().find("no such table"), std::string::npos) << Message();
  double rows = 0, cost = 0;
  // Estimate answers -3 here, not the -1 of a refused call.
  EXPECT_EQ(cursor->Estimate(&rows, &cost), -3);
}

}  // namespace
