// The ODBC session and connection over iODBC and the SQLite driver.
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "db/db_datetime.h"
#include "db/db_hooks.h"
#include "db/odbc_connection.h"
#include "db/odbc_table.h"
#include "db/tests/odbc_fixture.h"
#include "foundation/datetime.h"
#include "foundation/startup_globals.h"
#include "foundation/tests/mem_sweep.h"
#include "platform/dynload.h"

namespace {

using OdbcSessionTest = OdbcFixture;

TEST_F(OdbcSessionTest, NoDataSourcesGive100) {
  Configure({});
  int32_t count = -1;
  // Any non-null address would do: it is never followed, and together with the -1 it proves that
  // the call itself stores 0 and null.
  char **names = reinterpret_cast<char **>(&count);
  EXPECT_EQ(session->ListDatabases(&count, &names), 100);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);
}

TEST_F(OdbcSessionTest, SourcesComeInReverseOrder) {
  Configure({"A", "B", "C"});
  int32_t count = 0;
  char **names = nullptr;
  ASSERT_EQ(session->ListDatabases(&count, &names), 0);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(names[0], "C");
  EXPECT_STREQ(names[1], "B");
  EXPECT_STREQ(names[2], "A");
  // The caller owns the list: each name is freed first, then the array that holds them.
  for (int i = 0; i < count; i++) mem_free_and_null(&names[i]);
  mem_free_and_null(&names);
}

TEST_F(OdbcSessionTest, DirectExecutionIsNotOffered) {
  Configure({});
  EXPECT_EQ(session->BackendType(), 2);
  EXPECT_EQ(session->ExecuteDirect("select 1"), -1);
  EXPECT_EQ(State(), "S1000");
  // The first bracket is the name given to SetAppName, the second names the back end.
  EXPECT_EQ(Message(), "[VorlaPro][ODBC] Direct execution is not offered by ODBC");
}

TEST_F(OdbcSessionTest, ANewSessionFillsTheTableAgain) {
  Configure({});
  EXPECT_EQ(odbc_functions.filled, 1);
  auto *second = db_new<OdbcSession>();
  EXPECT_EQ(second->Initialize(), 0);  // finds the table filled
  db_destroy(second);
  // The table is shared by the sessions, and filled is a flag, not a count of them: destroying the
  // second session clears it while the fixture's session still exists.
  EXPECT_EQ(odbc_functions.filled, 0);
  auto *third = db_new<OdbcSession>();
  EXPECT_EQ(third->Initialize(), 0);
  EXPECT_EQ(odbc_functions.filled, 1);
  db_destroy(third);
}

// A driver manager without one of the entry points the table needs counts
// as none; once it has them all, the same session starts.
TEST_F(OdbcSessionTest, ADriverManagerMissingAnEntryPointIsTold) {
  Configure({});
  db_destroy(session);  // the last session: the table is emptied
  // The replacement must be in place before Initialize and after the table is emptied, since a
  // filled table is not looked up again. It hides SQLTransact alone and passes other names to the
  // real lookup.
  odbc_functions.lookup = [](void *library, const char *name) {
    return std::strcmp(name, "SQLTransact") == 0 ? nullptr : platform_dl_symbol(library, name);
  };
  // Built by hand because MakeSession asserts that Initialize succeeds. The message hook and the
  // application name are set first, as the expected error text needs both.
  session = db_new<OdbcSession>();
  session->SetMessageHook(odbc_test_message);
  session->SetAppName("VorlaPro");
  EXPECT_EQ(session->Initialize(), -1);
  EXPECT_EQ(State(), "S1000");
  EXPECT_EQ(Message(),
            "[VorlaPro][ODBC] The ODBC driver manager (libiodbc.so.2) could not be loaded");
  // The lookup is global, so it is cleared for later tests too; null means the ordinary lookup.
  odbc_functions.lookup = nullptr;
  EXPECT_EQ(session->Initialize(), 0);
}

TEST_F(OdbcSessionTest, ConnectByNameKeepsTheGivenParts) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Monitor()->CanCancel(), 0);  // nothing is known before connecting
  ASSERT_EQ(c->Connect("Lite", "", "", 0), 0) << Message();
  EXPECT_EQ(c->IsConnected(), 1);
  char *kept = c->ConnectionString();
  // The empty user and password leave no UID or PWD part behind.
  EXPECT_STREQ(kept, "DSN=Lite");
  mem_free_and_null(&kept);
  EXPECT_EQ(c->Monitor()->CanCancel(), 0);  // the SQLite driver runs synchronously
  EXPECT_EQ(c->Disconnect(), 0);
  ASSERT_EQ(c->Connect("Lite", "me", "secret", 0), 0) << Message();
  kept = c->ConnectionString();
  EXPECT_STREQ(kept, "DSN=Lite;UID=me;PWD=***");
  mem_free_and_null(&kept);
  // Destroyed while still connected: the session's count must drop without a call to Disconnect.
  db_destroy(c);
  EXPECT_EQ(session->ConnectedCount(), 0);
}

TEST_F(OdbcSessionTest, DriverConnectMasksThePassword) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_NE(c, nullptr);
  // A positive result is success with a warning, so only negative ones fail.
  ASSERT_GE(c->DriverConnect("Lite", 0), 0) << Message();  // a bare name is a data source
  EXPECT_EQ(c->Disconnect(), 0);
  // The braces keep the semicolon inside the password; a mask that stopped at the first semicolon
  // would leave "b}" in the kept text.
  std::string text =
      "DRIVER=" + std::string(kSqliteDriver) + ";Database=" + Database("x") + ";PWD={a;b}";
  ASSERT_GE(c->DriverConnect(text.c_str(), 0), 0) << Message();
  char *kept = c->ConnectionString();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::strstr(kept, "a;b"), nullptr) << kept;
  EXPECT_NE(std::strstr(kept, "PWD=***"), nullptr) << kept;
  mem_free_and_null(&kept);
  db_destroy(c);
}

TEST_F(OdbcSessionTest, APromptWithoutADialogFailsWithAMessage) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->DriverConnect("DSN=Unknown", 1), -1);
  // Only the presence of a message is checked, not its wording.
  EXPECT_FALSE(Message().empty());
  EXPECT_EQ(c->IsConnected(), 0);
  db_destroy(c);
}

// A key counts only at the start of the text or after a semicolon, in either letter case, and its
// spelling is kept, so "aPWD=x" stays as it is. In "{x}};y}" the doubled brace stands for one
// brace of the value, which therefore ends at the brace after y. Text between a closing brace and
// the next semicolon is masked too, and an empty value still becomes "***".
TEST_F(OdbcSessionTest, MaskingFindsEveryPasswordForm) {
  struct Case {
    const char *text, *kept;
  } cases[] = {
      {"DSN=a;PWD=x", "DSN=a;PWD=***"},
      {"pwd=x;UID=u", "pwd=***;UID=u"},
      {"DSN=a;Password={x;y}z;UID=u", "DSN=a;Password=***;UID=u"},
      {"DSN=a;PWD={x}};y};UID=u", "DSN=a;PWD=***;UID=u"},
      {"DSN=a;PWD=", "DSN=a;PWD=***"},
      {"DSN=aPWD=x", "DSN=aPWD=x"},
  };
  for (const Case &c : cases) {
    char *kept = odbc_mask_password(c.text, "PWD=");
    EXPECT_STREQ(kept, c.kept) << c.text;
    mem_free_and_null(&kept);
  }
}

// A statement log may hold passwords and data: only its owner reads it.
TEST_F(OdbcSessionTest, StatementLogsAreTheOwnersAlone) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_EQ(c->Connect("Lite", "", "", 0), 0);
  char *const saved = startup_globals.start_dir;
  std::string start = dir;
  // start_dir is a plain pointer to a writable text, so it borrows this local copy and must be put
  // back before the copy goes.
  startup_globals.start_dir = start.data();
  // Under this mask a file created with the usual 0666 would come out as 0644, so 0600 below shows
  // that the log sets its own mode, whatever mask the tests run under.
  const mode_t mask = umask(022);
  EXPECT_EQ(c->SetLogFlags(1), 0) << Message();
  umask(mask);
  startup_globals.start_dir = saved;
  struct stat st {};
  ASSERT_EQ(stat((dir + "/odbcsql.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  db_destroy(c);
}

TEST_F(OdbcSessionTest, TransactionStateIsChecked) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_EQ(c->Connect("Lite", "", "", 0), 0);
  // 0 begins a transaction, 1 commits it and 2 ends it the other way. Ending one that was never
  // begun, or beginning a second, is refused.
  EXPECT_EQ(c->Transaction(1), -1);
  EXPECT_EQ(State(), "25000");
  EXPECT_EQ(c->Transaction(0), 0);
  EXPECT_EQ(c->Transaction(0), -1);
  EXPECT_EQ(c->Disconnect(), -1);  // not inside a transaction
  EXPECT_EQ(c->Transaction(2), 0);
  // Starts at 0 so that the 1 must come from the call: once the transaction ends, autocommit is on
  // again.
  int16_t autocommit = 0;
  EXPECT_EQ(c->GetAutoCommit(&autocommit), 0);
  EXPECT_EQ(autocommit, 1);
  EXPECT_EQ(c->Transaction(5), -1);
  EXPECT_EQ(State(), "S1012");
  db_destroy(c);
}

TEST_F(OdbcSessionTest, LiteralTexts) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_NE(c, nullptr);
  char buf[64];
  double date = date_to_serial(5, 1, 1999);
  ASSERT_EQ(c->LiteralText(&date, 7, -1, -1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "{ d '1999-1-5' }");
  // Ten bytes hold nine characters and the closing zero. A cut literal still returns 0; only the
  // state 01004 tells of it.
  ASSERT_EQ(c->LiteralText(&date, 7, -1, -1, buf, 10), 0);
  EXPECT_STREQ(buf, "{ d '1999");
  EXPECT_EQ(State(), "01004");
  // The fraction counts hundred-thousandths of a second, so 5000 is .05. Type 13 takes this
  // struct, while 7, 15 and 21 take a serial in a double.
  DbDateTime stamp = {0, 12, 2001, 2, 3, 4, 5, 6, 5000, 2};
  ASSERT_EQ(c->LiteralText(&stamp, 13, -1, -1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "{ ts '2001-2-3 4:5:6.05' }");
  double time = (9 * 3600 + 5 * 60 + 30) / 86400.0;
  ASSERT_EQ(c->LiteralText(&time, 21, -1, -1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "{ t '9:5:30' }");
  double moment = date_to_serial(4, 7, 1998) + time;
  // The moment has a time of day, but with 0 and 4 in place of the two -1 the literal stops at the
  // day and takes the date form.
  ASSERT_EQ(c->LiteralText(&moment, 15, 0, 4, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "{ d '1998-7-4' }");
  DbDateTime middle = {2, 8, 0, 1, 2, 3, 4, 0, 0, 0};
  // A known text goes in first, to show that a refused value writes nothing to the buffer.
  std::strcpy(buf, "unchanged");
  EXPECT_EQ(c->LiteralText(&middle, 13, -1, -1, buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "unchanged");
  EXPECT_EQ(State(), "S1009");
  EXPECT_EQ(c->LiteralText(&date, 5, -1, -1, buf, sizeof buf), -1);
  db_destroy(c);
}

// The kind tells how an answer is stored: 1 for text, 2 for a two-byte and 3 for a four-byte
// integer. SetOption takes the same numbers.
TEST_F(OdbcSessionTest, OptionsAndInformation) {
  Configure({"Lite"});
  DbConnection *c = session->NewConnection();
  ASSERT_EQ(c->Connect("Lite", "", "", 0), 0);
  char text[256];
  int32_t kind = 0;
  ASSERT_EQ(c->GetInfo(SQL_DBMS_NAME, text, sizeof text, &kind), 0);
  EXPECT_EQ(kind, 1);
  int16_t capable = 0;
  ASSERT_EQ(c->GetInfo(46, &capable, sizeof capable, &kind), 0);
  EXPECT_EQ(kind, 2);
  int32_t isolation = 0;
  ASSERT_EQ(c->GetInfo(26, &isolation, sizeof isolation, &kind), 0);
  EXPECT_EQ(kind, 3);
  char small[8];
  // Unlike LiteralText, a text option that does not fit is a failure, though under the same state
  // 01004.
  EXPECT_EQ(c->GetOption(SQL_OPT_TRACEFILE, small, sizeof small, &kind), -1);
  EXPECT_EQ(State(), "01004");
  // The option is a four-byte integer, so two bytes are refused and not filled in part.
  EXPECT_EQ(c->GetOption(SQL_AUTOCOMMIT, small, 2, &kind), -1);
  int32_t off = 0;
  EXPECT_EQ(c->SetOption(SQL_AUTOCOMMIT, &off, sizeof off, 3), 0);
  int16_t autocommit = 1;
  EXPECT_EQ(c->GetAutoCommit(&autocommit), 0);
  EXPECT_EQ(autocommit, 0);
  EXPECT_EQ(c->SetLogFlags(4), -1);
  EXPECT_EQ(State(), "S1009");
  EXPECT_EQ(c->SetLogFlags(0), 0);
  ASSERT_EQ(c->NumberedText(10, text, sizeof text), 0);
  EXPECT_STREQ(text, "CHAR(10)");
  // Four bytes hold "CHA" and the closing zero; the result 1 marks the cut.
  EXPECT_EQ(c->NumberedText(10, text, 4), 1);
  EXPECT_STREQ(text, "CHA");
  EXPECT_EQ(c->NumberedText(0, text, sizeof text), -1);
  int16_t answer = 0;
  ASSERT_EQ(c->GetDbInfo(4, &answer, sizeof answer, &kind), 0);
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(c->GetDbInfo(1, &answer, sizeof answer, &kind), -1);
  EXPECT_EQ(State(), "S1096");
  char *from = nullptr, *where = nullptr;
  ASSERT_EQ(c->OuterJoinText("a", "b", "a.x = b.x", &from, &where), 0);
  EXPECT_STREQ(from, "{ oj a LEFT OUTER JOIN b ON a.x = b.x }");
  // The escape carries the whole join, so the condition part is empty; it is still an allocated
  // text, not null, and the caller frees both.
  EXPECT_STREQ(where, "");
  mem_free_and_null(&from);
  mem_free_and_null(&where);
  db_destroy(c);
}

// Each allocation of an operation failing in turn: the failed operation
// says the memory ran out, under the state of its kind.
TEST_F(OdbcSessionTest, MemoryRunningOutIsReportedAsSuch) {
  Configure({"Lite", "Other"});
  DbConnection *c = session->NewConnection();
  ASSERT_EQ(c->Connect("Lite", "", "", 0), 0);
  // The connecting cases need an object that is not connected at the start of each run, while c
  // stays connected for the cursor and the join.
  DbConnection *spare = session->NewConnection();
  struct Case {
    const char *what;
    const char *state;
    std::function<int()> run;  // 1: done (and undone)
  };
  // Each run returns 1 only after releasing what it made, so that the next run starts from the
  // same state; 0 means that the operation failed.
  const Case cases[] = {
      {"data sources", "S1000",
       [&] {
         int32_t count = 0;
         char **names = nullptr;
         if (session->ListDatabases(&count, &names) != 0) return 0;
         for (int i = 0; i < count; i++) mem_free_and_null(&names[i]);
         mem_free_and_null(&names);
         return 1;
       }},
      {"a connection", "S1000",
       [&] {
         DbConnection *made = session->NewConnection();
         db_destroy(made);
         return made != nullptr ? 1 : 0;
       }},
      {"a cursor", "S1001",
       [&] {
         DbCursor *made = c->NewCursor();
         db_destroy(made);
         return made != nullptr ? 1 : 0;
       }},
      {"an outer join", "S1001",
       [&] {
         char *from = nullptr, *where = nullptr;
         if (c->OuterJoinText("a", "b", "a.x = b.x", &from, &where) != 0) return 0;
         mem_free_and_null(&from);
         mem_free_and_null(&where);
         return 1;
       }},
      {"a connection by name", "S1001",
       [&] { return spare->Connect("Other", "", "", 0) == 0 && spare->Disconnect() == 0; }},
      {"a connection by text", "S1001",
       [&] { return spare->DriverConnect("DSN=Other", 0) == 0 && spare->Disconnect() == 0; }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    const long runs = mem_sweep(false, k.run, [&](int result) {
      EXPECT_EQ(result, 0);
      // Connections and cursors report through the session's status too, so one place serves every
      // case.
      EXPECT_EQ(State(), k.state);
      EXPECT_EQ(Message(), "[VorlaPro][ODBC] Memory allocation failure");
    });
    // Without this, a sweep that made no run would pass with nothing checked.
    EXPECT_GT(runs, 0);
  }
  db_destroy(spare);
  db_destroy(c);
}

}  // namespace
