// The reply loop against replies given as bytes: error bodies, the
// description with its rows and completion, and hostile replies that
// break the exchange.
#include "sqlclient/esql/esql_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/tests/esql_reply_fixture.h"

namespace {

class ReplyLoop : public ReplyFixture {};

// The status comes from the last error body that counts: -206 replaces -201, a code of 0 is
// reported as -407, and -619 is read over and leaves 0. The -368 body ends without a text length;
// looking for one there would take the end code 12 as a length and lose the alignment.
TEST_F(ReplyLoop, ErrorBodiesSetTheStatusAndKeepTheStreamAligned) {
  struct Case {
    const char *name;
    Wire reply;
    int code;
    std::string errm;
  };
  // The message keeps at most 71 bytes. The 72-byte text loses its last letter, and the 80-byte
  // one loses exactly its nine X's.
  const std::string a72(72, 'a'), b80 = std::string(71, 'b') + "XXXXXXXXX";
  const Case cases[] = {
      {"-201", Wire().error(-201).eot(), -201, ""},
      {"code 0", Wire().error(0).eot(), -407, ""},
      {"72 bytes", Wire().error(-201, a72).eot(), -201, a72.substr(0, 71)},
      {"80 bytes", Wire().error(-201, b80).eot(), -201, std::string(71, 'b')},
      {"later error replaces", Wire().error(-201).error(-206, "t").eot(), -206, "t"},
      {"no text for -368", Wire().u16(13).u16(unsigned(-368)).u16(0).u16(0).eot(), -368, ""},
      {"-619 skipped", Wire().u16(13).u16(unsigned(-619)).u16(1).u16(2).text("x").eot(), 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, answer_with(c.reply));
    // Clearing after the connection is open makes sure that what is checked below comes from the
    // reply.
    esql_clear_errors(state_);
    EXPECT_EQ(c.code, esql_read_reply(nullptr));
    EXPECT_EQ(c.code, sqlca.sqlcode);
    EXPECT_EQ(c.errm, sqlca.sqlerrm);
    EXPECT_EQ(0, state_->busy);
    EXPECT_TRUE(connected());  // the end code was read where it stood
    close_current();
  }
}

// A code the loop cannot place ends the association, since the length of what follows is unknown.
// Rows and descriptions count as such when no statement is passed to receive them. The break gives
// -408 only if no earlier error is set, so -201 survives.
TEST_F(ReplyLoop, ForeignCodesBreakTheExchange) {
  struct Case {
    const char *name;
    Wire reply;
    int code;
  };
  const Case cases[] = {
      {"code 99", Wire().u16(99).eot(), -408},
      {"error kept", Wire().error(-201).u16(99).eot(), -201},
      {"row without a statement", Wire().tuple("abcd").eot(), -408},
      {"description without a statement", Wire().describe(2, 1, 4, 2, 4).eot(), -408},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, answer_with(c.reply));
    esql_clear_errors(state_);
    esql_read_reply(nullptr);
    EXPECT_EQ(c.code, sqlca.sqlcode);
    EXPECT_EQ(0, state_->busy);
    EXPECT_FALSE(connected());
    close_current();
  }
}

// An exit from the server is not an error in itself: the status stays 0, or stays at the error
// that came before it. The last case takes the same path through esql_send_eot_read_end.
TEST_F(ReplyLoop, ServerExitEndsTheConnectionAndKeepsTheStatus) {
  struct Case {
    const char *name;
    Wire reply;
    bool short_reply;
    int code;
  };
  const Case cases[] = {
      {"exit alone", Wire().u16(SQLI_EXIT), false, 0},
      {"error, then exit", Wire().error(-201).u16(SQLI_EXIT), false, -201},
      {"exit ending a reply of errors", Wire().error(-206).u16(SQLI_EXIT), true, -206},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EsqlConnection *conn = answer_with(c.reply);
    ASSERT_NE(nullptr, conn);
    // Set by hand so that the check below can see it cleared; the connection record stays readable
    // after its association has ended.
    conn->db_open = 1;
    esql_clear_errors(state_);
    if (c.short_reply)
      esql_send_eot_read_end();
    else
      esql_read_reply(nullptr);
    EXPECT_EQ(c.code, sqlca.sqlcode);
    EXPECT_EQ(0, state_->busy);
    EXPECT_FALSE(connected());
    EXPECT_EQ(0, conn->db_open);  // a server below "6.00"
    close_current();
  }
}

TEST_F(ReplyLoop, DescriptionRowsAndDoneFillTheStatement) {
  // The length is given because the leading zero bytes would otherwise end the string at once.
  std::string row = std::string("\0\0\0\7", 4);
  ASSERT_NE(nullptr, answer_with(Wire()
                                     .describe(2, 5, 4, 0x0102, 4, "num")
                                     .tuple(row, 0x02)
                                     .done(0, 1)
                                     .u16(55)
                                     .u32(9)
                                     .u32(17)
                                     .eot()));
  esql_clear_errors(state_);
  EsqlStatement *r = esql_find_statement("s1", ESQL_KIND_STATEMENT);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(0, esql_read_reply(r));
  EXPECT_EQ(2, r->stmt_type);
  EXPECT_EQ(5, r->stmt_id);
  ASSERT_EQ(1, r->column_count);
  // The type was sent as 0x0102: the low byte 2 is the type, and the high byte 0x01 marks a column
  // that is not nullable.
  EXPECT_EQ(2, r->columns[0].type);
  EXPECT_EQ(0, r->columns[0].nullable);
  EXPECT_STREQ("num", r->names + r->columns[0].name_offset);
  EXPECT_EQ(4096, r->fetch_size);
  EXPECT_EQ(1, r->rows_left);
  EXPECT_EQ(0, std::memcmp(r->fetch_buf, row.data(), 4));
  // The position stands just past the four bytes of the one stored row, where a next row would go.
  EXPECT_EQ(r->fetch_buf + 4, r->fetch_pos);
  EXPECT_NE(0, r->flags & STMT_DONE);
  EXPECT_EQ(1, sqlca.sqlerrd[2]);
  EXPECT_EQ(9, sqlca.sqlerrd[0]);
  EXPECT_EQ(17, sqlca.sqlerrd[3]);
  // The completion carries no warning bits, so both marks come from the 0x02 sent with the row.
  EXPECT_EQ('W', sqlca.sqlwarn[0]);
  EXPECT_EQ('W', sqlca.sqlwarn[2]);
}

// The row says 3 bytes where the description promised 4. Its bytes and the pad are still consumed,
// so the loop finds the completion and the end code, and the connection survives with -403.
TEST_F(ReplyLoop, RowOfAnotherSizeIsSkipped) {
  ASSERT_NE(nullptr, answer_with(Wire().describe(2, 5, 4, 2, 4).tuple("abc").done().eot()));
  esql_clear_errors(state_);
  EsqlStatement *r = esql_find_statement("s1", ESQL_KIND_STATEMENT);
  ASSERT_NE(nullptr, r);
  esql_read_reply(r);
  EXPECT_EQ(-403, sqlca.sqlcode);
  EXPECT_EQ(0, r->rows_left);
  EXPECT_TRUE(connected());
}

// Unlike a row of the wrong size, these replies end the association with -408. The column in
// `bad_offset` starts at 2 and is 4 long, reaching byte 6 of a 4-byte row. In `bad_name` the
// offset is 7 in 2 bytes of names, and 0xFFFF is -1 as a signed 16-bit count. In the last case the
// first 4096-byte row fills the default buffer and the second has no room.
TEST_F(ReplyLoop, HostileDescriptionsAndRowsAbort) {
  const std::string row(4096, 'x');
  Wire bad_offset;
  bad_offset.u16(8).u16(2).u16(1).u32(0).u16(4).u16(1).u16(2);
  bad_offset.u16(0).u16(2).u16(2).u16(4).bytes(std::string("a\0", 2)).eot();
  Wire bad_name;
  bad_name.u16(8).u16(2).u16(1).u32(0).u16(4).u16(1).u16(2);
  bad_name.u16(7).u16(0).u16(2).u16(4).bytes(std::string("a\0", 2)).eot();
  Wire negative;
  negative.u16(8).u16(2).u16(1).u32(0).u16(4).u16(0xFFFF).u16(0).eot();
  struct Case {
    const char *name;
    Wire reply;
  };
  const Case cases[] = {
      {"data offset outside the row", bad_offset},
      {"name offset outside the names", bad_name},
      {"negative column count", negative},
      {"rows past the fetch buffer",
       Wire().describe(2, 1, 4096, 0, 4096).tuple(row).tuple(row).eot()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, answer_with(c.reply));
    esql_clear_errors(state_);
    EsqlStatement *r = esql_find_statement("s1", ESQL_KIND_STATEMENT);
    ASSERT_NE(nullptr, r);
    esql_read_reply(r);
    EXPECT_EQ(-408, sqlca.sqlcode);
    EXPECT_FALSE(connected());
    close_current();
  }
}

// FET_BUF_SIZE counts only from 4096 to 32767; outside that range 4096 is used. A row larger than
// the buffer raises the size to its own, as 5000 does.
TEST_F(ReplyLoop, FetchBufferSize) {
  struct Case {
    const char *setting;
    int row_size;
    int type;
    int expected;
  };
  const Case cases[] = {
      {nullptr, 100, 0, 4096},  {"3000", 100, 0, 4096},
      {"8192", 100, 0, 8192},   {"40000", 100, 0, 4096},  // beyond 16 bits
      {"32767", 100, 0, 32767}, {"32768", 100, 0, 4096},  // the largest and one past
      {"4097", 100, 0, 4097},   {nullptr, 5000, 0, 5000},
      {"8192", 56, 11, 4096},  // a BYTE column: only for a deferred
                               // prepare
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    // The null case at 5000 follows one that set "4097", so the variable has to be removed, not
    // just left alone.
    if (c.setting != nullptr)
      set("FET_BUF_SIZE", c.setting);
    else
      unsetenv("FET_BUF_SIZE"), cli_env_release();
    ASSERT_NE(nullptr, answer_with(Wire().describe(2, 1, c.row_size, c.type, c.row_size).eot()));
    esql_clear_errors(state_);
    EsqlStatement *r = esql_find_statement("s1", ESQL_KIND_STATEMENT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(0, esql_read_reply(r));
    EXPECT_EQ(c.expected, r->fetch_size);
    close_current();
  }
}

// For an insert cursor `rows_left` counts the rows that still fit: 4096 / 100 gives 40, and the
// remaining 96 bytes stay unused.
TEST_F(ReplyLoop, InsertDescriptionCountsFreeRows) {
  ASSERT_NE(nullptr, answer_with(Wire().describe(6, 1, 100, 0, 100).eot()));
  esql_clear_errors(state_);
  EsqlStatement *r = esql_find_statement("c1", ESQL_KIND_CURSOR);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(0, esql_read_reply(r));
  EXPECT_EQ(40, r->rows_left);
}

TEST_F(ReplyLoop, AnsiWarningFollowsDbansiwarn) {
  // The unset pass must come first, because the variable is not removed again until TearDown.
  for (bool set_it : {false, true}) {
    SCOPED_TRACE(set_it);
    if (set_it) set("DBANSIWARN", "1");
    state_->ansiwarn_recheck = 1;
    // Both passes get the same 0x10 bit, so only the environment decides whether the warning
    // shows.
    ASSERT_NE(nullptr, answer_with(Wire().done(0x10).eot()));
    esql_clear_errors(state_);
    EXPECT_EQ(0, esql_read_reply(nullptr));
    EXPECT_EQ(set_it ? 'W' : ' ', sqlca.sqlwarn[5]);
    close_current();
  }
}

TEST_F(ReplyLoop, ShortReply) {
  ASSERT_NE(nullptr, answer_with(Wire().done(0, 3).u16(55).u32(1).u32(2).eot()));
  esql_clear_errors(state_);
  ASSERT_EQ(0, sqli_send_eot());
  esql_read_short_reply();
  EXPECT_EQ(0, sqlca.sqlcode);
  EXPECT_EQ(3, sqlca.sqlerrd[2]);
  EXPECT_EQ(2, sqlca.sqlerrd[3]);
  EXPECT_TRUE(connected());
}

}  // namespace
