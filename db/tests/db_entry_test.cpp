// The entry layer over the ODBC back end and the SQLite driver, and on the
// native back end.
#include <cstring>
#include <string>

#include "db/db_backend.h"
#include "db/db_stmt.h"
#include "db/tests/odbc_fixture.h"

namespace {

// Each test starts with the ODBC back end selected but not connected, and with a table t holding
// the one row (1, 'x'). The entry layer's calls take no session argument, so its state is shared
// and has to be closed after each test.
class DbEntryTest : public OdbcFixture {
 protected:
  void SetUp() override {
    OdbcFixture::SetUp();
    Configure({"Lite"});
    db_destroy(session);  // the entry layer makes its own
    session = nullptr;
    Sqlite("Lite", "CREATE TABLE t (a INTEGER, b VARCHAR(20)); INSERT INTO t VALUES (1, 'x');");
    char error[256] = {};
    ASSERT_EQ(db_select_backend(DB_BACKEND_ODBC, error, sizeof error), 0) << error;
  }
  void TearDown() override {
    // The layer's session goes first, while the fixture's data source under it is still set up.
    db_close_session();
    OdbcFixture::TearDown();
  }
  std::string Message() {
    char message[256] = {};
    db_get_status(nullptr, nullptr, nullptr, message, sizeof message);
    return message;
  }
  // The buffer holds the five characters of an SQLSTATE and a terminator. Without a handle the
  // status asked for is not tied to one statement.
  std::string EntryState(DbStmtHandle *handle = nullptr) {
    char state[6] = {};
    int32_t native = 0;
    char message[256];
    db_get_status(handle, state, &native, message, sizeof message);
    return state;
  }
};

TEST_F(DbEntryTest, BackEndSwitchWaitsForTheConnection) {
  ASSERT_EQ(db_connect("Lite", nullptr, nullptr, 0), 0);
  char error[256] = {};
  EXPECT_EQ(db_select_backend(DB_BACKEND_NATIVE, error, sizeof error), -1);
  EXPECT_EQ(EntryState(), "08002");
  // Even choosing the back end already in use is refused while connected.
  EXPECT_EQ(db_select_backend(DB_BACKEND_ODBC, error, sizeof error), -1);
  EXPECT_EQ(db_backend_type(), DB_BACKEND_ODBC);
  EXPECT_EQ(db_connect("Lite", nullptr, nullptr, 0), -1);  // one connection at a time
  EXPECT_EQ(db_disconnect(), 0);
  EXPECT_EQ(db_select_backend(DB_BACKEND_NATIVE, error, sizeof error), 0);
  EXPECT_EQ(db_backend_type(), DB_BACKEND_NATIVE);
  EXPECT_EQ(db_connect("stores", nullptr, nullptr, 0), -1);  // no server is listening
  EXPECT_EQ(EntryState(), "08003") << Message();
  // rfind from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(Message().rfind("[VorlaPro][Native] ", 0), 0u) << Message();
}

TEST_F(DbEntryTest, ErrorTexts) {
  struct Case {
    int16_t code;
    const char *state, *message;
  } cases[] = {
      {17, "S1000", "[VorlaPro] The database operation failed"},
      {25, "S1000", "[VorlaPro] The database operation failed"},
      {-1, "S1000", "[VorlaPro] The database operation failed"},
      {10, "IM001", "[VorlaPro] Not supported by the ODBC back end"},
      {16, "S1010", "[VorlaPro] Invalid statement handle"},
  };
  // Codes 17, 25 and -1 share the general text, while 10 and 16 have a state and message of their
  // own.
  for (const Case &c : cases) {
    DbStatus *status = db_error_text(c.code);
    char state[6] = {}, message[256];
    // Only 5 of the 6 zeroed bytes are offered, so the state stays terminated even when all 5 are
    // filled.
    status->GetSqlState(state, 5);
    status->GetMessage(message, sizeof message);
    EXPECT_STREQ(state, c.state) << c.code;
    EXPECT_STREQ(message, c.message) << c.code;
  }
}

TEST_F(DbEntryTest, HandlesTakeTheFirstFreeNumber) {
  ASSERT_EQ(db_connect("Lite", "", "", 0), 0) << Message();
  // Slot 0 stays unused so that the index equals the expected handle number.
  DbStmtHandle *h[5] = {};
  for (int i = 1; i <= 4; i++) ASSERT_EQ(db_stmt_new(&h[i]), 0);
  EXPECT_EQ(h[4]->number, 4);
  db_stmt_free(h[3]);
  DbStmtHandle *again = nullptr;
  ASSERT_EQ(db_stmt_new(&again), 0);
  EXPECT_EQ(again->number, 3);
  // With 1 and 4 both free the lower one is given out, whatever the order of freeing. The handles
  // still open at the end are left to TearDown.
  db_stmt_free(h[1]);
  db_stmt_free(h[4]);
  ASSERT_EQ(db_stmt_new(&again), 0);
  EXPECT_EQ(again->number, 1);
  DbStmtHandle *found = nullptr;
  EXPECT_EQ(db_stmt_find_by_number(9, &found), -2);
  EXPECT_EQ(EntryState(), "S1010");
  EXPECT_EQ(db_stmt_check(reinterpret_cast<DbStmtHandle *>(&found)), -2);
}

TEST_F(DbEntryTest, KeptConnectionStringIsCutToTheBuffer) {
  // The prefix has 13 characters, so 287 letters make a string of exactly 300. The empty password
  // adds nothing to it.
  std::string user(300 - std::strlen("DSN=Lite;UID="), 'u');
  ASSERT_EQ(db_connect("Lite", user.c_str(), "", 0), 0);
  char kept[255];
  // A result of 1 reports the cut: 255 bytes hold 254 characters and the terminator.
  EXPECT_EQ(db_connection_string(kept, sizeof kept), 1);
  EXPECT_EQ(std::strlen(kept), 254u);
  char whole[512];
  EXPECT_EQ(db_connection_string(whole, sizeof whole), 0);
  EXPECT_EQ(std::strlen(whole), 300u);
}

int16_t failing_callback(DbColumnDesc *) { return -1; }

TEST_F(DbEntryTest, PreparedQueriesFetchIntoBoundColumns) {
  ASSERT_EQ(db_connect("Lite", "", "", 0), 0) << Message();
  DbStmtHandle *h = nullptr;
  ASSERT_EQ(db_stmt_new_named(&h, "q1"), 0);
  DbStmtHandle *twin = nullptr;
  // Statement names are compared without regard to case, so Q1 collides with q1.
  EXPECT_EQ(db_stmt_new_named(&twin, "Q1"), -1);
  ASSERT_EQ(db_stmt_prepare(h, "SELECT a, b FROM t"), 0);
  int32_t count = 0;
  DbColumnDesc *columns = nullptr;
  // The descriptors belong to the statement: this pointer is taken before binding, yet the buffers
  // that db_stmt_bind_all sets are read through it below.
  ASSERT_EQ(db_stmt_columns(h, &count, &columns), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(columns[1].name, "b");
  ASSERT_EQ(db_stmt_bind_all(h, 1), 0) << Message();
  ASSERT_EQ(db_stmt_open(h, 0, nullptr), 0);
  ASSERT_EQ(db_stmt_fetch(h, 1, 0), 0);
  int32_t a = 0;
  std::memcpy(&a, columns[0].buffer, sizeof a);
  EXPECT_EQ(a, 1);
  EXPECT_STREQ(static_cast<char *>(columns[1].buffer), "x");
  // 100 means that no row is left, which is not an error; t has only one.
  EXPECT_EQ(db_stmt_fetch(h, 1, 0), 100);
  ASSERT_EQ(db_stmt_close(h), 0);
  // The closed statement opens again without a new prepare. Column b is found as B, and the
  // callback's -1 makes the fetch fail although the row is there.
  ASSERT_EQ(db_stmt_set_fetch_callback(h, "B", failing_callback, 0, "pic"), 0);
  ASSERT_EQ(db_stmt_open(h, 0, nullptr), 0);
  EXPECT_EQ(db_stmt_fetch(h, 1, 0), -1);
  EXPECT_EQ(EntryState(h), "S1000");
  char message[256];
  db_get_status(h, nullptr, nullptr, message, sizeof message);
  EXPECT_STREQ(message, "[VorlaPro] A fetch callback failed");
  EXPECT_EQ(db_stmt_free(h), 0);
}

TEST_F(DbEntryTest, TextRunsWithParameters) {
  ASSERT_EQ(db_connect("Lite", "", "", 0), 0) << Message();
  char b[] = "yy";
  DbColumnDesc parameter = {};
  parameter.buffer_type = DB_VALUE_TEXT;
  parameter.buffer = b;
  // The size counts the terminator and the data length does not: 3 and 2 for "yy".
  parameter.buffer_size = 3;
  parameter.data_length = 2;
  ASSERT_EQ(db_execute_text("INSERT INTO t VALUES (2, ?)", 1, &parameter), 0) << Message();
  double rows = 0;
  DbStmtHandle *h = nullptr;
  ASSERT_EQ(db_stmt_new(&h), 0);
  // The catalog listing makes its own result on the handle, so its columns can be counted without
  // a prepare.
  ASSERT_EQ(db_tables(h, nullptr, "t"), 0);
  int32_t count = 0;
  ASSERT_EQ(db_stmt_column_count(h, &count), 0);
  EXPECT_GE(count, 3);
  ASSERT_EQ(db_row_count(&rows), 0);
  db_stmt_free(h);
}

TEST_F(DbEntryTest, ClosingInsideATransactionFreesEverything) {
  ASSERT_EQ(db_connect("Lite", "", "", 0), 0);
  DbStmtHandle *h = nullptr;
  ASSERT_EQ(db_stmt_new(&h), 0);
  ASSERT_EQ(db_stmt_prepare(h, "SELECT a FROM t"), 0);
  ASSERT_EQ(db_stmt_bind_all(h, 1), 0);
  ASSERT_EQ(db_stmt_open(h, 0, nullptr), 0);
  ASSERT_EQ(db_transaction(0), 0);
  // A disconnect is refused while the transaction is open, but closing the session goes through
  // with the statement still open and bound. TearDown then closes a second time, so closing must
  // also work with no session left.
  EXPECT_EQ(db_disconnect(), -1);    // not inside a transaction
  EXPECT_EQ(db_close_session(), 0);  // the leak checker sees what is left
  EXPECT_EQ(db_backend_type(), DB_BACKEND_NONE);
  EXPECT_EQ(db_stmt_first(), nullptr);
}

TEST_F(DbEntryTest, FixAndAppendText) {
  char text[16] = "a\r\nb\nc";
  // The CR LF pair becomes one CR and the lone LF another, so 6 characters shrink to 5.
  EXPECT_EQ(db_fix_text(text, sizeof text), 5u);
  EXPECT_STREQ(text, "a\rb\rc");
  char out[6];
  char *cursor = out;
  size_t room = sizeof out;
  EXPECT_EQ(db_append_text(&cursor, &room, "abc"), 1);
  // After "abc" 3 of the 6 bytes are left, room for "de" and the terminator. The text is cut there
  // and 0 reports it.
  EXPECT_EQ(db_append_text(&cursor, &room, "defg"), 0);
  EXPECT_STREQ(out, "abcde");
}

}  // namespace
