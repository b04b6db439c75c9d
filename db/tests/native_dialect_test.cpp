/*
 * Checks how select_database_class picks a DbServerKind for a connection, and how the chosen kind
 * then behaves. The choice rests on the warning characters left in sqlca and on the fake server's
 * answers to probe statements, so a test scripts the server first and calls Select afterwards. The
 * kind then answers questions about names, versions, isolation, literals and the catalog, and
 * reports its errors through the connection's status. Statements and labels are looked up by
 * number in the core message file, which must be loaded before anything else.
 */
#include "db/native_dialect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/db_datetime.h"
#include "db/native_catalog.h"
#include "db/tests/native_fake_server.h"
#include "foundation/pstring.h"

namespace {

// Stands in for the session's error texts: it keeps just the number, so Code() can read it back.
// The status is static because its address is returned, and the next error overwrites it.
DbStatus *record_code(int16_t code) {
  static DbStatus status;
  status.Set("HY000", code, "");
  return &status;
}

const char *message(uint16_t n) { return msg_cstr(n); }

// The session owns the connection added to it, so only the kind and the session are destroyed, the
// kind first while its connection still exists.
class NativeDialect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    session = db_new<FakeSession>();
    session->SetMessageHook(message);
    session->SetErrorTextCallback(record_code);
    connection = db_new<FakeConnection>(session);
    session->AddConnection(connection);
    fake_set_code(0);
  }
  void TearDown() override {
    db_destroy(kind);
    db_destroy(session);
  }
  // The database statement's warnings, then the probe.
  int16_t Select(const char *warnings) {
    // The code is reset first and the warnings are written last, so the selection sees exactly
    // these four characters. Blanks throughout give a basic server or a gateway; the tests that
    // get a full server set the last one to W.
    fake_set_code(0);
    std::memcpy(sqlca.sqlwarn, warnings, 4);
    return select_database_class(&kind, connection, fake_server_ops());
  }
  // A kind has no status of its own here: its errors are read from the connection.
  int32_t Code() const {
    DbStatus status;
    connection->CopyStatus(&status);
    return status.NativeCode();
  }
  std::string Info(uint16_t type) {
    char text[64] = {};
    int32_t answer = 0;
    // A cut text answers 1 and passes this check; only negative answers fail. Answer kind 1 means
    // text, 2 a 16-bit and 3 a 32-bit number.
    EXPECT_GE(kind->GetInfo(type, text, sizeof text, &answer), 0) << type;
    EXPECT_EQ(answer, 1);
    return text;
  }
  FakeServer &server() { return connection->server; }

  FakeSession *session = nullptr;
  FakeConnection *connection = nullptr;
  DbServerKind *kind = nullptr;
};

TEST_F(NativeDialect, UnknownGatewayTagCannotConnect) {
  // This probe code marks a gateway, and the start of the message names which one. With an unknown
  // tag the selection fails and leaves kind null.
  server().probe_code = -29054;
  server().probe_errm = "XYZ09ABC";
  EXPECT_EQ(Select("    "), -3);
  EXPECT_EQ(kind, nullptr);
  EXPECT_EQ(Code(), 10);
  EXPECT_EQ(server().log.front(), std::string("immediate ") + msg_cstr(4737));
}

TEST_F(NativeDialect, GatewaysByTag) {
  const struct {
    const char *errm;
    uint16_t label;
    uint16_t dbms;
    int16_t name_length;
    const char *version;
  } cases[] = {
      {"GWO07A12", 4713, 4722, 18, "7.A12"},
      {"GWS10xyz", 4714, 4723, 10, "10.xyz"},
  };
  for (const auto &c : cases) {
    // Select stores a new kind in the pointer, so the previous one is destroyed first. The null
    // matters if Select fails, as TearDown would otherwise destroy the old kind twice.
    db_destroy(kind);
    kind = nullptr;
    server().probe_code = -29054;
    server().probe_errm = c.errm;
    ASSERT_EQ(Select("    "), 0) << c.errm;
    EXPECT_STREQ(kind->Label(), msg_cstr(c.label));
    EXPECT_STREQ(kind->DbmsName(), msg_cstr(c.dbms));
    EXPECT_EQ(kind->MaxNameLength(), c.name_length);
    EXPECT_EQ(kind->Transactions(), 1);
    EXPECT_EQ(kind->Isolation(), DB_ISOLATION_REPEATABLE_READ);
    EXPECT_EQ(Info(38), "N");
    EXPECT_EQ(Info(18), c.version);
    // A gateway refuses literals before looking at its arguments, so the null value and null
    // buffer do no harm.
    EXPECT_EQ(kind->LiteralText(nullptr, 7, 0, 4, nullptr, 0), -3);
    EXPECT_EQ(Code(), 10);
    EXPECT_EQ(kind->SetOptionFlags(2), -3);
    EXPECT_EQ(kind->Catalog()->IsAvailable(), 1);  // seven columns described
  }
}

TEST_F(NativeDialect, BasicServerIsolation) {
  ASSERT_EQ(Select("    "), 0);
  EXPECT_NE(dynamic_cast<BasicServerKind *>(kind), nullptr);
  EXPECT_EQ(dynamic_cast<FullServerKind *>(kind), nullptr);
  // The selection has logged its own probes; clearing them lets the empty log below prove that
  // level 1 sends nothing.
  server().log.clear();
  EXPECT_EQ(kind->SetIsolation(1), 0);
  EXPECT_TRUE(server().log.empty());
  EXPECT_EQ(kind->SetIsolation(2), -3);
  EXPECT_EQ(Code(), 10);
  // Level 2 is known but unsupported (-3, code 10), while level 3 is an error (-1, code 15);
  // callers can tell the two apart.
  EXPECT_EQ(kind->SetIsolation(3), -1);
  EXPECT_EQ(Code(), 15);
  EXPECT_EQ(Info(38), "Y");
  EXPECT_EQ(Info(29), "\"");
  EXPECT_STREQ(kind->Label(), msg_cstr(4710));
}

TEST_F(NativeDialect, FullServerRunsCursorStability) {
  // The server's version is the first value of the query whose text is message 4776; the major
  // version is the number before the point.
  server().first_values[msg_cstr(4776)] = "9.40";
  ASSERT_EQ(Select(" WWW"), 0);
  auto *full = dynamic_cast<FullServerKind *>(kind);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->MajorVersion(), 9);
  EXPECT_EQ(full->FeatureLevel(), 2);
  EXPECT_EQ(Info(38), "Y");
  EXPECT_EQ(Info(18), "9.40");
  server().log.clear();
  EXPECT_EQ(kind->SetIsolation(DB_ISOLATION_CURSOR_STABILITY), 0);
  EXPECT_EQ(server().log, std::vector<std::string>{"isolation 3"});
  EXPECT_EQ(kind->Isolation(), DB_ISOLATION_CURSOR_STABILITY);
  server().log.clear();
  EXPECT_EQ(kind->SetIsolation(DB_ISOLATION_CURSOR_STABILITY), 0);
  EXPECT_TRUE(server().log.empty());  // already current
  EXPECT_EQ(kind->SetIsolation(4), -3);
}

TEST_F(NativeDialect, FullServerTextsByVersionAndLevel) {
  const struct {
    const char *version;
    bool level1;
    bool level2;
    int level;
    uint16_t label;
    uint16_t dbms;
  } cases[] = {
      {"5.01", false, false, 0, 4711, 4718}, {"5.01", true, false, 1, 4715, 4719},
      {"7.30", false, false, 0, 4712, 4720}, {"7.30", true, true, 2, 4716, 4721},
      {"9.40", true, true, 2, 4712, 4720},   {"10.00", false, false, 0, 4712, 4720},
  };
  for (const auto &c : cases) {
    db_destroy(kind);
    kind = nullptr;
    server().first_values[msg_cstr(4776)] = c.version;
    // The feature level is found by preparing two statements: one that is refused, here with -201,
    // shows that the server lacks the feature.
    server().prepare_codes[msg_cstr(4796)] = c.level1 ? 0 : -201;
    server().prepare_codes[msg_cstr(4797)] = c.level2 ? 0 : -201;
    ASSERT_EQ(Select(" W W"), 0);
    auto *full = static_cast<FullServerKind *>(kind);
    EXPECT_EQ(full->FeatureLevel(), c.level) << c.version;
    EXPECT_STREQ(kind->Label(), msg_cstr(c.label)) << c.version;
    EXPECT_STREQ(kind->DbmsName(), msg_cstr(c.dbms)) << c.version;
  }
}

TEST_F(NativeDialect, NoAutocommitGetsARollbackAtOnce) {
  server().first_values[msg_cstr(4776)] = "9.40";
  ASSERT_EQ(Select("  WW"), 0);
  EXPECT_EQ(kind->AutoCommit(), 0);
  EXPECT_EQ(kind->Transactions(), 1);
  EXPECT_EQ(kind->Isolation(), DB_ISOLATION_REPEATABLE_READ);
  // The one rollback is sent during the selection itself, before the caller has run anything.
  EXPECT_EQ(connection->transactions, std::vector<int16_t>{2});
}

TEST_F(NativeDialect, CatalogProbeWithTheWrongColumnsGivesNoCatalog) {
  server().describe_columns = 7;  // a basic builder expects 5
  ASSERT_EQ(Select("    "), 0);
  // A failed catalog probe does not fail the selection. The catalog is then an object that refuses
  // each request, so callers need no null check on Catalog() but must expect a null result from
  // Tables.
  EXPECT_NE(dynamic_cast<NoCatalogResult *>(kind->Catalog()), nullptr);
  EXPECT_EQ(kind->Catalog()->Tables(connection, nullptr, "", "", ""), nullptr);
  EXPECT_EQ(Code(), 10);
}

TEST_F(NativeDialect, InformationAnswersAndSizes) {
  server().first_values[msg_cstr(4776)] = "9.40";
  server().first_values[msg_cstr(4775)] = "tester  ";
  ASSERT_EQ(Select(" W W"), 0);
  // The scripted user name has two trailing blanks, which are trimmed.
  EXPECT_EQ(Info(47), "tester");
  EXPECT_EQ(Info(2), "stores@srv");
  EXPECT_EQ(Info(16), "stores");
  int16_t s = 0;
  int32_t i = 0;
  int32_t answer = 0;
  EXPECT_EQ(kind->GetInfo(30, &s, sizeof s, &answer), 0);
  EXPECT_EQ(s, 18);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(kind->GetInfo(72, &i, sizeof i, &answer), 0);
  EXPECT_EQ(i, 139);
  EXPECT_EQ(answer, 3);
  // A number cannot be cut to fit: two bytes for a 32-bit answer are an error, unlike the short
  // text buffer below, which is filled with 3 characters and a NUL and answers 1.
  EXPECT_EQ(kind->GetInfo(72, &s, sizeof s, &answer), -1);
  EXPECT_EQ(Code(), 9);
  char small[4];
  EXPECT_EQ(kind->GetInfo(17, small, sizeof small, &answer), 1);
  EXPECT_EQ(Code(), 12);
  EXPECT_EQ(std::strlen(small), 3u);
  EXPECT_EQ(kind->GetInfo(99, small, sizeof small, &answer), -3);
  EXPECT_EQ(kind->GetInfo(29, small, 0, &answer), -1);
  // The user name is fetched once.
  server().log.clear();
  EXPECT_EQ(Info(47), "tester");
  EXPECT_TRUE(server().log.empty());
}

TEST_F(NativeDialect, ExplainSwitchRunsOnChange) {
  server().first_values[msg_cstr(4776)] = "9.40";
  ASSERT_EQ(Select(" W W"), 0);
  server().log.clear();
  // Only the bit of value 2 concerns the server. Going from 2 to 3 leaves it set and sends
  // nothing; going to 1 clears it and sends "explain 0".
  EXPECT_EQ(kind->SetOptionFlags(2), 0);
  EXPECT_EQ(kind->SetOptionFlags(3), 0);
  EXPECT_EQ(kind->SetOptionFlags(1), 0);
  EXPECT_EQ(server().log, (std::vector<std::string>{"explain 1", "explain 0"}));
  EXPECT_EQ(kind->OptionFlags(), 1);
}

TEST_F(NativeDialect, LiteralsOfTheBasicAndFullServers) {
  ASSERT_EQ(Select("    "), 0);
  char buf[64];
  const double new_years_eve = 36525;  // 31 December 1999
  // The two -1 values give no field range, which leaves the form to the type.
  ASSERT_EQ(kind->LiteralText(&new_years_eve, 7, -1, -1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "'12-31-1999'");
  DbDateTime datetime{};
  datetime.first_field = 0;
  datetime.last_field = 12;
  datetime.year = 1999, datetime.month = 12, datetime.day = 31;
  datetime.hour = 23, datetime.minute = 5, datetime.second = 8;
  datetime.fraction = 12345;
  datetime.fraction_digits = 3;
  ASSERT_EQ(kind->LiteralText(&datetime, 13, -1, -1, buf, sizeof buf), 0);
  // Time parts are written without leading zeros, and the fraction 12345 is cut to its 3 stated
  // digits.
  EXPECT_STREQ(buf, "'1999-12-31 23:5:8.123'");
  DbInterval interval{};
  interval.first_field = 4;
  interval.last_field = 8;
  interval.day = 3, interval.hour = 4, interval.minute = 30;
  interval.negative = 1;
  ASSERT_EQ(kind->LiteralText(&interval, 14, -1, -1, buf, sizeof buf), 0);
  // The sign stands once, before the first field, and applies to the whole interval.
  EXPECT_STREQ(buf, "'-3 4:30'");
  const double noon = 36525.5;
  ASSERT_EQ(kind->LiteralText(&noon, 21, -1, -1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "'12:0:0'");
  // Fields 0 to 4 run from year to day, so the half day in the value is dropped.
  ASSERT_EQ(kind->LiteralText(&noon, 15, 0, 4, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "'1999-12-31'");
  EXPECT_EQ(kind->LiteralText(&new_years_eve, 7, -1, -1, buf, 5), 1);
  // Five bytes hold four characters and the NUL. The cut literal has lost its closing quote, so an
  // answer of 1 means it must not go into a statement.
  EXPECT_STREQ(buf, "'12-");
  EXPECT_EQ(Code(), 12);
  std::strcpy(buf, "kept");
  EXPECT_EQ(kind->LiteralText(&new_years_eve, 3, -1, -1, buf, sizeof buf), -1);
  // A type without a literal form fails before anything is written to the buffer.
  EXPECT_STREQ(buf, "kept");
}

}  // namespace
