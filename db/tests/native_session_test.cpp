// The native session and connection against the stand-in server: opening
// a database by name, the names and texts that are refused before
// anything is sent, the kept connection string, direct statements, the
// statuses made from sqlca, and the database list.
#include "db/native_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/db_backend.h"
#include "db/native_esql.h"
#include "db/tests/native_standin_fixture.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sqlclient/esql/esql_connlist.h"

namespace {

class NativeSession : public NativeStandin {
 protected:
  std::string Message() const {
    DbStatus status;
    connection->CopyStatus(&status);
    char text[256];
    status.GetMessage(text, sizeof text);
    return text;
  }
  std::string State(const DbReporter *object) const {
    DbStatus status;
    object->CopyStatus(&status);
    // The buffer is one byte longer than the size passed on, so the last zero ends the string even
    // if all five characters are filled.
    char state[6] = {};
    status.GetSqlState(state, 5);
    return state;
  }
};

TEST_F(NativeSession, OpeningReachesTheServerThroughTheImplicitConnection) {
  StandinProcess standin;
  write_table(standin);
  // A user and password are refused before the server is reached.
  EXPECT_EQ(-1, connection->Connect("stores", "bob", "secret", 0));
  EXPECT_EQ(DB_ERR_CREDENTIALS_UNUSED, Code());
  EXPECT_EQ(-1, connection->Connect("stores", nullptr, nullptr, 0));
  // The stand-in's engine holds no database of that name.
  EXPECT_EQ(-329, Code());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // rest of the message is left open.
  EXPECT_EQ(0, Message().rfind("[VorlaPro][Native] -329: ", 0)) << Message();
  EXPECT_EQ(0, connection->IsConnected());
  EXPECT_EQ(1, esql_is_implicit(esql_current_connection()));
  // The string is kept although the open failed, and the caller owns the copy and frees it.
  char *kept = connection->ConnectionString();
  ASSERT_NE(nullptr, kept);
  EXPECT_STREQ("DSN=stores", kept);
  mem_free_and_null(&kept);
}

TEST_F(NativeSession, NamesAndLongTextsAreRefusedBeforeSending) {
  StandinProcess standin;
  write_table(standin);
  // "database \"...\"" around the name: 11 characters.
  const std::string longest(259 - 11, 'd'), too_long(260 - 11, 'd');
  // code is what sqlca must hold; status_code is what the connection's status must hold where the
  // two differ, and 0 means they agree.
  struct Case {
    std::string name;
    int32_t code;
    int32_t status_code;
  };
  // A name of 248 characters makes a text of 259, which still reaches the server and gets -329.
  // One of 249 makes 260 and is refused with 12 in the status.
  const Case cases[] = {
      {"a\"b", NESQL_BAD_NAME, 0},
      {"a\"; drop table x; \"", NESQL_BAD_NAME, 0},
      {"line\nbreak", NESQL_BAD_NAME, 0},
      {too_long, NESQL_TEXT_TOO_LONG, 12},
      {longest, -329, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.size());
    EXPECT_EQ(-1, connection->Connect(c.name.c_str(), nullptr, nullptr, 0));
    EXPECT_EQ(c.code, sqlca.sqlcode);
    if (c.status_code != 0) {
      EXPECT_EQ(c.status_code, Code());
    } else {
      EXPECT_EQ(c.code, Code());
    }
  }
}

TEST_F(NativeSession, DirectStatementsThatOpenADatabaseAreRefused) {
  StandinProcess standin;
  write_table(standin);
  EXPECT_EQ(-1, session->ExecuteDirect("database stores"));
  DbStatus status;
  session->CopyStatus(&status);
  EXPECT_EQ(3, status.NativeCode());
  // This has to be checked before the next statement, which does go to the server.
  EXPECT_EQ(nullptr, esql_current_conn());  // nothing was sent
  // Other statements go to the server, which has no such database.
  EXPECT_EQ(-1, session->ExecuteDirect("drop database stores"));
  session->CopyStatus(&status);
  EXPECT_EQ(-329, status.NativeCode());
}

TEST_F(NativeSession, AnswersWithoutTheServer) {
  EXPECT_EQ(-3, connection->SetAutoCommit(1));
  EXPECT_EQ(10, Code());
  int32_t value = 0;
  EXPECT_EQ(-3, connection->SetOption(102, &value, 4, 3));
  EXPECT_EQ(-1, connection->SetOption(999, &value, 4, 3));
  EXPECT_EQ(9, Code());
  char text[8] = {};
  int32_t kind = 0;
  EXPECT_EQ(0, connection->GetDbInfo(7, text, sizeof text, &kind));
  EXPECT_STREQ("\"", text);
  EXPECT_EQ(1, kind);
  // One byte has no room for the quote and its terminator, so the call fails instead of cutting
  // the text.
  EXPECT_EQ(-1, connection->GetDbInfo(7, text, 1, &kind));
  EXPECT_EQ(9, Code());
  EXPECT_EQ(0, connection->NumberedText(42, text, sizeof text));
  EXPECT_STREQ("42", text);
  // "123" needs four bytes. With three, the text is cut to "12" plus its terminator, and the
  // result is 1 with native code 12, not a failure.
  EXPECT_EQ(1, connection->NumberedText(123, text, 3));
  EXPECT_STREQ("12", text);
  EXPECT_EQ(12, Code());
  EXPECT_EQ(-1, connection->NumberedText(0, text, sizeof text));
  EXPECT_EQ(15, Code());
  char *from = nullptr, *where = nullptr;
  // The second table gets the "outer" keyword and the condition comes back separately; both texts
  // are the caller's to free.
  EXPECT_EQ(0, connection->OuterJoinText("a", "b", "a.x = b.x", &from, &where));
  EXPECT_STREQ("outer b", from);
  EXPECT_STREQ("a.x = b.x", where);
  mem_free_and_null(&from);
  mem_free_and_null(&where);
}

TEST_F(NativeSession, StatusesFromSqlca) {
  struct Case {
    int32_t code;
    const char *warnings;
    const char *errm;
    int16_t result;
    const char *state;
  };
  // A code of 0 becomes result 1 once a warning flag is set, 100 passes through with state 00000,
  // and negative codes become -1 with a state of their own. The last row's percent signs must be
  // taken as plain text, never as a format.
  const Case cases[] = {
      {0, "        ", "", 0, "00000"},     {100, "        ", "", 100, "00000"},
      {0, "W W     ", "", 1, "01000"},     {-217, "        ", "col", -1, "S0022"},
      {-255, "        ", "", -1, "25000"}, {-201, "        ", "%s%n%d", -1, "08003"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    // sqlca is global, so it is cleared to keep one row's flags and text out of the next.
    sqlca = {};
    sqlca.sqlcode = c.code;
    std::memcpy(sqlca.sqlwarn, c.warnings, 8);
    std::strcpy(sqlca.sqlerrm, c.errm);
    EXPECT_EQ(c.result, connection->StatusFromSqlca());
    EXPECT_EQ(c.state, State(connection));
    EXPECT_EQ(c.code, Code());
  }
  // The warning text is chosen by the first flag among sqlwarn1 to 5.
  sqlca = {};
  // The flags set are sqlwarn0 and sqlwarn2; the first does not count for the choice, so sqlwarn2
  // picks message 4705.
  std::memcpy(sqlca.sqlwarn, "W W     ", 8);
  connection->StatusFromSqlca();
  EXPECT_EQ(msg_cstr(4705), Message());
}

TEST_F(NativeSession, TwoHundredDatabasesTakeASecondRound) {
  std::string reply = "001a";
  char name[16];
  for (int i = 0; i < 200; ++i) {
    // Each name is a length of 4 and four ASCII bytes in hex. For i = 137 the sum is 0x64313337,
    // "d137"; the 12 digits and terminator fit the buffer.
    std::snprintf(name, sizeof name, "0004%08x",
                  0x64303030 + (i / 100) * 0x10000 + (i / 10 % 10) * 0x100 + i % 10);
    reply += name;
  }
  reply += "0000000c";
  StandinProcess standin({"-reply", reply});
  write_table(standin);
  set("DBPATH", "//standin");
  int32_t count = 0;
  char **names = nullptr;
  EXPECT_EQ(0, session->ListDatabases(&count, &names));
  ASSERT_EQ(200, count);
  EXPECT_STREQ("d000@standin", names[0]);
  EXPECT_STREQ("d199@standin", names[199]);
  // The names are freed before the array, which holds the only pointers to them.
  for (int32_t i = 0; i < count; ++i) mem_free_and_null(&names[i]);
  mem_free_and_null(&names);
}

}  // namespace
