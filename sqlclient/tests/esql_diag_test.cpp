/*
 * Checks how errors and warnings become diagnostics records and what SQLSTATE each gets. The
 * setters fill the connection's state, sqlca, esql_sqlcode and esql_sqlstate; the tests then read
 * the records back through esql_get_diagnostics(), where -1 asks for statement items and a number
 * from 1 for one record. That state is shared by the tests, so the fixtures clear it before and
 * after each one. A second fixture writes its own table of codes and SQLSTATEs to test how the
 * file is read and searched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlclient/esql/esql_getdiag.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/tests/message_files_fixture.h"

namespace {

class EsqlDiag : public MessageFiles {
 protected:
  void SetUp() override {
    MessageFiles::SetUp();
    state_ = esql_current_connection();
    ASSERT_NE(state_, nullptr);
    // The server name given here is what the records report later as DIAG_SERVER_NAME.
    esql_set_names("srv", "conn1", state_);
    esql_clear_errors(state_);
  }
  void TearDown() override {
    esql_set_names(nullptr, nullptr, state_);
    esql_clear_errors(state_);
    MessageFiles::TearDown();
  }
  // Record number -1 asks for items of the statement as a whole. The result is compared with
  // esql_sqlcode and not with 0, because callers use this while an error is standing.
  static int number() {
    int32_t n = -1;
    const DiagItemRequest items[] = {{&n, DIAG_NUMBER, HOST_LONG, 4}, {}};
    EXPECT_EQ(esql_get_diagnostics(items, -1), esql_sqlcode);
    return n;
  }
  // One record's SQLSTATE, class origin, message, length and code.
  struct Record {
    // -1 when the record could not be read; the other fields need not hold anything then.
    int result;
    char state[6];
    char origin[20];
    char text[512];
    int32_t length;
    int32_t code;
    char server[256];
  };
  static Record record(int n) {
    // Zeroed first, so that a failed read leaves empty strings and not leftovers.
    Record r{};
    const DiagItemRequest items[] = {{r.state, DIAG_RETURNED_SQLSTATE, HOST_CHAR, 6},
                                     {r.origin, DIAG_CLASS_ORIGIN, HOST_STRING, 20},
                                     {r.text, DIAG_MESSAGE_TEXT, HOST_STRING, 512},
                                     {&r.length, DIAG_MESSAGE_LENGTH, HOST_LONG, 4},
                                     {&r.code, DIAG_NATIVE_CODE, HOST_LONG, 4},
                                     {r.server, DIAG_SERVER_NAME, HOST_STRING, 256},
                                     {}};
    r.result = esql_get_diagnostics(items, n);
    return r;
  }
  EsqlState *state_ = nullptr;
};

TEST_F(EsqlDiag, ErrorAfterWarningLeavesOneRecord) {
  ASSERT_EQ(esql_add_warning(1), 0);
  // The error takes the place of the warning: one record remains, not two.
  esql_set_error(-201);
  EXPECT_EQ(number(), 1);
  const Record r = record(1);
  EXPECT_EQ(r.code, -201);
  EXPECT_STREQ(r.state, "42000");
  EXPECT_STREQ(esql_sqlstate, "42000");
  EXPECT_STREQ(r.text, "A syntax error has occurred.");
  // The length counts the characters of the text without a NUL.
  EXPECT_EQ(r.length, 28);
  EXPECT_STREQ(r.server, "srv");
}

TEST_F(EsqlDiag, OneWarningThenSuccess) {
  esql_add_warning(1);
  esql_add_warning(1);  // the same warning again adds nothing
  // Success does not wipe the warning. They share one record, with code 0 from the one and state
  // 01004 from the other.
  esql_set_error(0);
  EXPECT_EQ(number(), 1);
  const Record r = record(1);
  EXPECT_EQ(r.code, 0);
  EXPECT_STREQ(r.state, "01004");
  EXPECT_STREQ(esql_sqlstate, "01004");
  EXPECT_STREQ(r.origin, "ISO 9075");
  EXPECT_STREQ(r.text, "A text was cut to fit its variable.");
}

TEST_F(EsqlDiag, SuccessAloneIsOneRecord) {
  // Even plain success makes a record; only clearing brings the number to 0.
  esql_set_error(0);
  EXPECT_EQ(number(), 1);
  EXPECT_STREQ(esql_sqlstate, "00000");
  esql_clear_errors(state_);
  EXPECT_EQ(number(), 0);
}

TEST_F(EsqlDiag, UnmappedCodeIsVendorClass) {
  esql_set_error(-1999);
  const Record r = record(1);
  EXPECT_STREQ(r.state, "QD000");
  EXPECT_STREQ(r.origin, "QD");
  EXPECT_STREQ(esql_sqlstate, "QD000");
}

TEST_F(EsqlDiag, SecondaryErrorHasItsOwnRecord) {
  // sqlerrm holds at most 71 characters, so the 100 given are cut. The secondary code goes to
  // sqlerrd[1] and into a record of its own.
  esql_set_error_text(-206, -111, std::string(100, 'o').c_str());
  EXPECT_EQ(std::strlen(sqlca.sqlerrm), 71u);
  EXPECT_EQ(sqlca.sqlerrd[1], -111);
  EXPECT_EQ(number(), 2);
  EXPECT_EQ(record(2).code, -111);
}

TEST_F(EsqlDiag, MessageTextTakesTheParameter) {
  esql_set_error_text(-206, 0, "orders");
  EXPECT_STREQ(record(1).text, "The table (orders) is not in the database.");
  // Measured after the parameter has been put in place of its marker: 42 characters with "orders".
  EXPECT_EQ(record(1).length, 42);
}

TEST_F(EsqlDiag, WarningBitsByContext) {
  // Each bit makes its own record, and the first sets esql_sqlstate.
  esql_warnings_from_flags(0x01 | 0x20, state_);
  EXPECT_STREQ(esql_sqlstate, "01006");
  esql_set_error(0);
  EXPECT_EQ(number(), 2);
  // "01I11" has no message: the record cannot be read.
  EXPECT_EQ(record(2).result, -1);
  esql_clear_errors(state_);
  // The context decides what a bit means: 0x01 gave 01006 without one and gives 01I01 while
  // connecting.
  esql_set_connect_context(state_);
  esql_warnings_from_flags(0x01, state_);
  EXPECT_STREQ(esql_sqlstate, "01I01");
  esql_clear_errors(state_);
  esql_set_db_context(state_);
  esql_warnings_from_flags(0x02, state_);
  EXPECT_STREQ(esql_sqlstate, "01I03");
}

TEST_F(EsqlDiag, BadRecordAndItem) {
  esql_set_error(-201);
  EXPECT_EQ(record(0).result, -1);
  EXPECT_EQ(sqlca.sqlcode, -489);
  // The failed read has put its own error, -489, in place of -201, so the one record is made
  // afresh before number 2 is tried.
  esql_clear_errors(state_);
  esql_set_error(-201);
  EXPECT_EQ(record(2).result, -1);
  EXPECT_EQ(esql_sqlcode, -489);
  int32_t n = 0;
  const DiagItemRequest items[] = {{&n, DIAG_SERVER_NAME, HOST_LONG, 4}, {}};
  EXPECT_EQ(esql_get_diagnostics(items, -1), -1);
  EXPECT_STREQ(esql_sqlstate, "QD000");
}

TEST_F(EsqlDiag, StatementItems) {
  sqlca.sqlerrd[2] = 42;
  // Starts as "x" so that the "N" below is known to have been written.
  char more[2] = "x";
  int32_t rows = 0;
  const DiagItemRequest items[] = {
      {more, DIAG_MORE, HOST_CHAR, 2}, {&rows, DIAG_ROW_COUNT, HOST_LONG, 4}, {}};
  EXPECT_EQ(esql_get_diagnostics(items, -1), 0);
  EXPECT_STREQ(more, "N");
  EXPECT_EQ(rows, 42);
  // sqlca is global, so the row count is put back for the tests that follow.
  sqlca.sqlerrd[2] = 0;
}

TEST_F(EsqlDiag, ManyWarningsGrowTheArea) {
  esql_set_error(0);
  const char *states[] = {"01006", "01003", "01007", "01I05", "01I06", "01I11",
                          "01I01", "01I03", "01I04", "01I10", "01004"};
  // The first warning joins the success record; the others follow it.
  for (const char *s : states) diag_add_warning(s, state_);
  // Eleven warnings and one success give 11 records, not 12, because the first warning moved into
  // the success record. It must still be record 1 after the area has grown.
  EXPECT_EQ(number(), 11);
  EXPECT_STREQ(record(1).state, "01006");
}

TEST_F(EsqlDiag, BusyStatementFails) {
  state_->busy = 1;
  EXPECT_EQ(esql_clear_errors(state_), -439);
  // Reset before TearDown(), whose own clearing would be refused in the same way.
  state_->busy = 0;
}

TEST_F(EsqlDiag, StopDumpLineByLine) {
  esql_set_error_text(-201, 0, "near x");
  sqlca.sqlerrd[0] = 7;
  sqlca.sqlwarn[0] = 'W';
  testing::internal::CaptureStderr();
  esql_stop_on_error();
  const std::string dump = testing::internal::GetCapturedStderr();
  // The dump numbers sqlerrd from 1, so element 0, set to 7 above, appears as sqlerrd(1).
  EXPECT_EQ(dump,
            "\nProgram stopped by WHENEVER STOP\nsqlca:\n sqlcode:-201\n sqlerrm: 'near x'\n"
            " sqlerrp: ''\n sqlerrd:\n sqlerrd(1)=7\n        (2)=0\n        (3)=0\n"
            "        (4)=0\n        (5)=0\n        (6)=0\n sqlwarn.sqlwarn0:W\n"
            "        .sqlwarn1: \n        .sqlwarn2: \n        .sqlwarn3: \n"
            "        .sqlwarn4: \n        .sqlwarn5: \n        .sqlwarn6: \n"
            "        .sqlwarn7: \n\n");
  sqlca.sqlerrd[0] = 0;
}

// The mapping table is read once and kept: each case reads its own.
class EsqlSqlstateFile : public MessageFiles {
 protected:
  void SetUp() override {
    MessageFiles::SetUp();
    install_here();
    // Drops a table that an earlier test may have loaded; otherwise the files of this test would
    // never be read.
    sqlstate_map_release();
    state_ = esql_current_connection();
    esql_clear_errors(state_);
  }
  void TearDown() override {
    sqlstate_map_release();
    esql_clear_errors(state_);
    MessageFiles::TearDown();
  }
  // Empty bytes mean that no file is written, which tests a missing table. The table is released
  // first because one already loaded would answer the look-up.
  bool fails_with(const std::string &bytes, int code) {
    sqlstate_map_release();
    if (!bytes.empty()) make_file("msg/en_us/0333/qtoxmsg.pam", bytes);
    char out[6];
    return sqlstate_for_code(out, -201, "", state_) == -1 && esql_sqlcode == code &&
           std::strcmp(esql_sqlstate, "QD000") == 0;
  }
  // Builds a table: a six-byte header, a four-byte count, then 13 bytes for each code: the code,
  // four zero bytes and five characters of state. The count is passed apart from the codes so that
  // a test can make the two disagree.
  static std::string table(const std::vector<int32_t> &codes, uint32_t count) {
    std::string out = "qtox00";
    put_be(out, count, 4);
    for (int32_t code : codes) {
      put_be(out, static_cast<uint32_t>(code), 4);
      put_be(out, 0, 4);
      out += "42000";
    }
    return out;
  }
  EsqlState *state_ = nullptr;
};

TEST_F(EsqlSqlstateFile, Failures) {
  // Must come first: the later cases leave a file in place, and this one needs there to be none.
  EXPECT_TRUE(fails_with("", -461));
  EXPECT_TRUE(fails_with("qtox01" + std::string(4, '\0'), -498));
  // Out of descending order: the search could not find its entries.
  EXPECT_TRUE(fails_with(table({-300, -201, -100}, 3), -498));
}

TEST_F(EsqlSqlstateFile, CountCappedByTheFile) {
  // The count promises far more entries than the file holds, yet the three real ones are still
  // searched and the last of them is found.
  make_file("msg/en_us/0333/qtoxmsg.pam", table({0, -201, -300}, 0xFFFFFFFF));
  char out[6];
  EXPECT_EQ(sqlstate_for_code(out, -300, "", state_), 0);
  EXPECT_STREQ(out, "42000");
  EXPECT_EQ(sqlstate_for_code(out, -250, "", state_), 0);
  EXPECT_STREQ(out, "QD000");
  // A state passed in wins over the table, which maps 0 to 42000, and the return value differs
  // from the plain 0 of a look-up.
  EXPECT_EQ(sqlstate_for_code(out, 0, "01I01", state_), 36106);
  EXPECT_STREQ(out, "01I01");
}

TEST_F(EsqlSqlstateFile, SearchFindsEveryEntry) {
  std::vector<int32_t> codes;
  // Runs from 30000 down to -29997 in steps of 7, 8572 codes in the descending order that the
  // search relies on. 29999 falls between the first two, 30000 and 29993, and so has no entry.
  for (int32_t code = 30000; code > -30000; code -= 7) codes.push_back(code);
  make_file("msg/en_us/0333/qtoxmsg.pam", table(codes, static_cast<uint32_t>(codes.size())));
  char out[6];
  for (int32_t code : codes) {
    ASSERT_EQ(sqlstate_for_code(out, code, "", state_), 0) << code;
    ASSERT_STREQ(out, "42000") << code;
  }
  EXPECT_EQ(sqlstate_for_code(out, 29999, "", state_), 0);
  EXPECT_STREQ(out, "QD000");
}

}  // namespace
