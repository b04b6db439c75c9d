// Statements against replies given as bytes: the registry's names,
// PREPARE, EXECUTE, EXECUTE IMMEDIATE and DESCRIBE.
#include "sqlclient/esql/esql_stmt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_cursor.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_switches.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/tests/esql_reply_fixture.h"

namespace {

// A description of a statement without columns.
Wire plain(int stmt_type, int id) {
  // After the code 8 come the statement type and the server's id; the zeros that follow leave the
  // description without columns, names or row bytes.
  return Wire().u16(8).u16(stmt_type).u16(id).u32(0).u16(0).u16(0).u16(0);
}

class Statements : public ReplyFixture {
 protected:
  void TearDown() override {
    // The deferred mode is a bit in the runtime's state. It is cleared here so that a test which
    // set it does not change how the next one prepares.
    state_->mode &= static_cast<uint8_t>(~ESQL_MODE_DEFERRED_PREPARE);
    ReplyFixture::TearDown();
  }
};

// Without delimident a name is folded to lower case and loses its trailing blanks, so "Stmt1" and
// "stmt1  " are one record. Statements and cursors are kept apart even under the same name, and a
// name that starts with a digit is refused.
TEST_F(Statements, NamesFollowDelimident) {
  ASSERT_NE(nullptr, answer_with(Wire().eot()));
  EsqlStatement *upper = esql_find_statement("Stmt1", ESQL_KIND_STATEMENT);
  ASSERT_NE(nullptr, upper);
  EXPECT_EQ(upper, esql_find_statement("stmt1  ", ESQL_KIND_STATEMENT));
  EXPECT_EQ(upper, esql_find_statement("stmt1", ESQL_KIND_EITHER));
  EsqlStatement *cursor = esql_find_statement("stmt1", ESQL_KIND_CURSOR);
  EXPECT_NE(upper, cursor);
  EXPECT_EQ(1, esql_is_cursor(cursor));
  EXPECT_EQ(nullptr, esql_find_statement("1abc", ESQL_KIND_STATEMENT));
  EXPECT_EQ(upper, esql_find_statement("stmt1", ESQL_KIND_LITERAL + ESQL_KIND_STATEMENT));
  conn_->delimident = cli_text_copy("y");
  // With delimident set the case counts, so "Stmt1" gets a record of its own. The older record was
  // stored as "stmt1" and is still found under that spelling.
  EsqlStatement *kept = esql_find_statement("Stmt1", ESQL_KIND_STATEMENT);
  EXPECT_NE(upper, kept);
  EXPECT_STREQ("Stmt1", kept->name);
  EXPECT_EQ(upper, esql_find_statement("stmt1", ESQL_KIND_STATEMENT));
}

// The description's second number becomes the record's stmt_id. The text is stored as given,
// trailing blanks included. A bad name returns null with -481 in sqlca.
TEST_F(Statements, PrepareKeepsTheDescription) {
  ASSERT_NE(nullptr, answer_with(Wire().describe(2, 5, 4, 2, 4).done().eot()));
  esql_clear_errors(state_);
  EsqlStatement *r = esql_prepare("q1", "select a from t where b = ?   ");
  ASSERT_NE(nullptr, r) << esql_sqlcode;
  EXPECT_EQ(0x8008, r->flags & 0x8008);
  EXPECT_EQ(5, r->stmt_id);
  EXPECT_STREQ("select a from t where b = ?   ", r->text[0]);
  EXPECT_EQ(nullptr, esql_prepare("9q", "select 1"));
  EXPECT_EQ(-481, sqlca.sqlcode);
}

// A server error during PREPARE must not leave a half-made record in the registry, where a later
// lookup of "q1" would find it.
TEST_F(Statements, FailedPrepareDropsTheRecord) {
  ASSERT_NE(nullptr, answer_with(Wire().error(-201).eot()));
  esql_clear_errors(state_);
  EXPECT_EQ(nullptr, esql_prepare("q1", "selec a"));
  EXPECT_EQ(-201, sqlca.sqlcode);
  EXPECT_EQ(nullptr, conn_->statements);
}

TEST_F(Statements, BrokenRepliesLeaveNoRecordBehind) {
  // Both replies begin with a good description and then go wrong: the first has the unknown code
  // 99, the second stops after a code without an end. Having read a description is therefore not
  // enough to keep the record, and the connection is dropped too.
  const Wire replies[] = {Wire().describe(2, 5, 4, 2, 4).u16(99).eot(),
                          Wire().describe(2, 5, 4, 2, 4).u16(56)};
  for (const Wire &reply : replies) {
    ASSERT_NE(nullptr, answer_with(reply));
    esql_clear_errors(state_);
    EXPECT_EQ(nullptr, esql_prepare("q1", "select a from t"));
    EXPECT_FALSE(connected());
    EXPECT_EQ(nullptr, conn_->statements);
    close_current();
  }
}

// In deferred mode the type is guessed from the first word, ignoring case and leading white space.
// The whole word must match, so "selectx" gives -1, and so does "update", for which no guess is
// made. Nothing waits to be sent after any of these calls.
TEST_F(Statements, DeferredPrepareGuessesTheTypeAndSendsNothing) {
  ASSERT_NE(nullptr, answer_with(Wire().eot()));
  state_->mode |= ESQL_MODE_DEFERRED_PREPARE;
  const struct {
    const char *text;
    int type;
  } cases[] = {{" \t\n select * from t", 2},
               {"INSERT into t values (1)", 6},
               {"execute procedure p()", 56},
               {"update t set a = 1", -1},
               {"selectx", -1},
               {"select", 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    esql_clear_errors(state_);
    EsqlStatement *r = esql_prepare("d1", c.text);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(c.type, r->stmt_type);
    EXPECT_NE(0, r->flags & STMT_DEFERRED);
    EXPECT_EQ(0, pending_bytes());
  }
}

// Two markers with one value fail with -254 before anything is sent. The connection and the
// prepared statement both survive, so the same record then runs with two values.
TEST_F(Statements, ValueCountMustMatchTheMarkers) {
  ASSERT_NE(nullptr, answer_with(plain(6, 3).done().eot()));
  esql_clear_errors(state_);
  EsqlStatement *r = esql_prepare("i1", "insert into t values (?, ?)");
  ASSERT_NE(nullptr, r);
  SqlValue one = {};
  one.type = SQL_TYPE_INTEGER;
  one.integer = 1;
  EXPECT_EQ(-254, esql_execute(r, nullptr, nullptr, &one, 1, nullptr, nullptr, 0));
  EXPECT_EQ(0, pending_bytes());
  EXPECT_TRUE(connected());
  SqlValue two[2] = {one, one};
  EXPECT_EQ(0, esql_execute(r, nullptr, nullptr, two, 2, nullptr, nullptr, 0));
}

// In a database in ANSI mode a character value must end within its
// length; elsewhere it goes as it stands.
TEST_F(Statements, AnsiModeWantsCharacterValuesEndedWithinTheirLength) {
  // The length is 3 in each case. "ab" with its zero fills three bytes and passes, while the zero
  // of "abc" is the fourth byte and lies outside. SQL_TYPE_CHAR is exempt even in ANSI mode.
  const struct {
    int16_t ansi, type;
    const char *text;
    int code;
  } cases[] = {
      {1, HOST_STRING, "abc", -766}, {1, HOST_CHAR, "abc", -766}, {1, HOST_VARCHAR, "abc", -766},
      {1, HOST_STRING, "ab\0", 0},   {0, HOST_STRING, "abc", 0},  {1, SQL_TYPE_CHAR, "abc", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.ansi << " " << c.type << " " << c.text);
    ASSERT_NE(nullptr, answer_with(plain(6, 3).done().eot()));
    // The connection's warn2 is what marks the database as ANSI here, so it must be set after
    // connecting and before the value is checked.
    conn_->warn2 = c.ansi;
    esql_clear_errors(state_);
    EsqlStatement *r = esql_prepare("i2", "insert into t values (?)");
    ASSERT_NE(nullptr, r);
    SqlValue value = {};
    value.type = c.type;
    value.text = c.text;
    value.text_length = 3;
    // Taken after the PREPARE, so that a difference can come from EXECUTE alone.
    const long before = pending_bytes();
    EXPECT_EQ(c.code, esql_execute(r, nullptr, nullptr, &value, 1, nullptr, nullptr, 0));
    if (c.code != 0) {
      EXPECT_EQ(before, pending_bytes());
    }
    close_current();
  }
}

// The row count of the reply ends up in sqlerrd[2]. A null statement gives -404 and an unknown
// descriptor name -469.
TEST_F(Statements, ExecuteReportsTheRowsProcessed) {
  ASSERT_NE(nullptr, answer_with(plain(4, 3).done(0, 2).eot()));
  esql_clear_errors(state_);
  EsqlStatement *r = esql_prepare("u1", "delete from t");
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(0, esql_execute(r, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0));
  EXPECT_EQ(2, sqlca.sqlerrd[2]);
  EXPECT_EQ(-404, esql_execute(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0));
  EXPECT_EQ(-469, esql_execute(r, nullptr, "nosuch", nullptr, 0, nullptr, nullptr, 0));
}

TEST_F(Statements, SingleRowExecute) {
  // The length is passed because the text begins with zero bytes; without it the string would be
  // empty. The four bytes are the INTEGER 7, high byte first.
  const std::string seven("\0\0\0\7", 4);
  const struct {
    const char *name;
    Wire reply;
    int code;
    int value;
  } cases[] = {
      {"a row", Wire().describe(2, 5, 4, 2, 4).tuple(seven).done().eot(), 0, 7},
      {"no row", Wire().describe(2, 5, 4, 2, 4).done().eot(), 100, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, answer_with(c.reply));
    esql_clear_errors(state_);
    EsqlStatement *r = esql_prepare("s1", "select a from t");
    ASSERT_NE(nullptr, r);
    int32_t value = -1;
    SqlVariable var = {};
    var.type = HOST_LONG;
    var.length = 4;
    var.data = reinterpret_cast<char *>(&value);
    SqlDescriptorArea out = {};
    out.count = 1;
    out.vars = &var;
    EXPECT_EQ(c.code, esql_execute(r, nullptr, nullptr, nullptr, 0, &out, nullptr, 0));
    EXPECT_EQ(c.value, value);
    close_current();
  }
}

// A procedure's values and the variables for them must agree in number:
// more variables than values, or fewer, fail; a SELECT only warns.
TEST_F(Statements, ProcedureValuesMustMatchTheVariables) {
  const std::string seven("\0\0\0\7", 4);
  Wire two_columns;
  // Eight row bytes, two columns and four bytes of names. The second column has its name at offset
  // 2, the "b", and its value at offset 4, right behind the first INTEGER.
  two_columns.u16(8).u16(56).u16(5).u32(0).u16(8).u16(2).u16(4);
  two_columns.u16(0).u16(0).u16(2).u16(4).u16(2).u16(4).u16(2).u16(4).bytes(
      std::string("a\0b\0", 4));
  const struct {
    const char *name;
    Wire reply;
    int variables, code;
  } cases[] = {
      {"procedure, one value, two variables",
       Wire().describe(56, 5, 4, 2, 4).tuple(seven).done().eot(), 2, -685},
      {"procedure, two values, one variable", two_columns.tuple(seven + seven).done().eot(), 1,
       -684},
      {"procedure, one value, one variable",
       Wire().describe(56, 5, 4, 2, 4).tuple(seven).done().eot(), 1, 0},
      {"select, one column, two variables",
       Wire().describe(2, 5, 4, 2, 4).tuple(seven).done().eot(), 2, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, answer_with(c.reply));
    esql_clear_errors(state_);
    // The text names a procedure in every case, even the one called select. What decides between
    // failing and warning is the type in the server's description, 56 or 2.
    EsqlStatement *r = esql_prepare("p1", "execute procedure p()");
    ASSERT_NE(nullptr, r);
    int32_t values[2] = {-1, -1};
    SqlVariable vars[2] = {};
    for (int i = 0; i < 2; ++i) {
      vars[i].type = HOST_LONG;
      vars[i].length = 4;
      vars[i].data = reinterpret_cast<char *>(&values[i]);
    }
    SqlDescriptorArea out = {};
    out.count = int16_t(c.variables);
    out.vars = vars;
    EXPECT_EQ(c.code, esql_execute(r, nullptr, nullptr, nullptr, 0, &out, nullptr, 0));
    // The first value has been delivered even when the call fails with -684 or -685, so a caller
    // cannot take a failure to mean that its variables are unchanged.
    EXPECT_EQ(7, values[0]);
    close_current();
  }
}

// A statement a cursor was declared for runs only through that cursor.
TEST_F(Statements, AStatementOwnedByACursorIsNotExecuted) {
  ASSERT_NE(nullptr, answer_with(Wire().describe(2, 5, 4, 2, 4).eot()));
  esql_clear_errors(state_);
  EsqlStatement *s = esql_prepare("s2", "select a from t");
  ASSERT_NE(nullptr, s);
  EsqlStatement *c = esql_find_statement("c2", ESQL_KIND_CURSOR);
  // Declaring the cursor ties the statement to it. From then on a direct EXECUTE is refused with
  // -765 before anything is sent.
  ASSERT_EQ(0, esql_declare_cursor(c, "c2", s, 0));
  const long before = pending_bytes();
  EXPECT_EQ(-765, esql_execute(s, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0));
  EXPECT_EQ(before, pending_bytes());
}

// Prepares and runs in one call, with the same reply serving both steps. The text that comes with
// a server error, here "t", is put into sqlerrm.
TEST_F(Statements, ExecuteImmediate) {
  ASSERT_NE(nullptr, answer_with(plain(4, 3).done(0, 1).eot()));
  esql_clear_errors(state_);
  EXPECT_EQ(0, esql_execute_immediate("delete from t"));
  EXPECT_EQ(1, sqlca.sqlerrd[2]);
  close_current();
  ASSERT_NE(nullptr, answer_with(Wire().error(-206, "t").eot()));
  EXPECT_EQ(-206, esql_execute_immediate("delete from t"));
  EXPECT_STREQ("t", sqlca.sqlerrm);
}

TEST_F(Statements, DescribeGivesTheStatementType) {
  ASSERT_NE(nullptr, answer_with(Wire().describe(6, 5, 4, 2, 4).eot()));
  esql_clear_errors(state_);
  EsqlStatement *insert = esql_prepare("i1", "insert into t values (1)");
  ASSERT_NE(nullptr, insert);
  // For an INSERT the return value is the statement type, so a positive result is not an error. A
  // SELECT returns 0.
  EXPECT_EQ(6, esql_describe(insert, nullptr, nullptr));
  close_current();
  ASSERT_NE(nullptr, answer_with(Wire().describe(2, 5, 4, 2, 4, "num").eot()));
  esql_clear_errors(state_);
  EsqlStatement *select = esql_prepare("s1", "select num from t");
  ASSERT_NE(nullptr, select);
  // The call makes the area and hands it over, so the caller has to free it.
  SqlDescriptorArea *area = nullptr;
  EXPECT_EQ(0, esql_describe(select, &area, nullptr));
  ASSERT_NE(nullptr, area);
  EXPECT_EQ(1, area->count);
  EXPECT_STREQ("num", area->vars[0].name);
  mem_free_and_null(&area);
  EXPECT_EQ(-404, esql_describe(nullptr, nullptr, nullptr));
}

// Nothing has been sent for this record, so there is no description to give and the call fails
// with -1826.
TEST_F(Statements, DescribeOfAnUnsentDeferredStatement) {
  ASSERT_NE(nullptr, answer_with(Wire().eot()));
  state_->mode |= ESQL_MODE_DEFERRED_PREPARE;
  esql_clear_errors(state_);
  EsqlStatement *r = esql_prepare("d1", "select * from t");
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(-1826, esql_describe(r, nullptr, nullptr));
}

// Autofree can be turned on for a statement that is still deferred, but not once its PREPARE has
// gone to the server, which gives -276.
TEST_F(Statements, Switches) {
  ASSERT_NE(nullptr, answer_with(plain(4, 3).eot()));
  EXPECT_EQ(0, esql_set_deferred_prepare(1));
  EXPECT_NE(0, state_->mode & ESQL_MODE_DEFERRED_PREPARE);
  EsqlStatement *deferred = esql_prepare("d1", "delete from t");
  ASSERT_NE(nullptr, deferred);
  EXPECT_EQ(0, esql_set_autofree(0, deferred));
  EXPECT_NE(0, deferred->flags & STMT_AUTOFREE);
  EXPECT_EQ(0, esql_set_deferred_prepare(0));
  EXPECT_EQ(0, state_->mode & ESQL_MODE_DEFERRED_PREPARE);
  EsqlStatement *sent = esql_prepare("p1", "delete from t");
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ(-276, esql_set_autofree(0, sent));
  EXPECT_EQ(-404, esql_set_autofree(0, nullptr));
  // Turning autofree off takes a null statement and changes the mode in the runtime's state,
  // whereas turning it on without a statement gives -404.
  EXPECT_EQ(0, esql_set_autofree(ESQL_AUTOFREE_OFF, nullptr));
  EXPECT_EQ(ESQL_MODE_AUTOFREE_OFF, state_->mode & 0x06);
  EXPECT_EQ(1, esql_set_release_at_close(0));
  EXPECT_EQ(0, conn_->release_at_close);
}

}  // namespace
