#include "db/native_cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "db/tests/native_fake_server.h"
#include "sqlclient/esql/esql_locator.h"

namespace {

// Puts one cursor on the connection that the base fixture builds. A test may destroy the cursor
// itself, but must then set the pointer to null, because TearDown destroys whatever it still
// holds.
class NativeCursor : public FakeNativeTest {
 protected:
  void SetUp() override {
    FakeNativeTest::SetUp();
    cursor = db_new<NativeDbCursor>(connection, nullptr, fake_server_ops());
    connection->AddCursor(cursor);
  }
  void TearDown() override {
    // The cursor goes first, while its connection still exists. The counts below are read last, so
    // that everything released by either teardown has been released by then; a descriptor area,
    // statement or cursor still counted is a leak.
    db_destroy(cursor);
    FakeNativeTest::TearDown();
    EXPECT_EQ(fake_esql().open_areas, 0);
    EXPECT_TRUE(fake_esql().statements.empty());
    EXPECT_TRUE(fake_esql().cursors.empty());
  }
  // The cursor's own error number. The server's number is a separate value, which the tests read
  // from sqlca.sqlcode.
  int32_t Code() const { return CodeOf(cursor); }

  NativeDbCursor *cursor = nullptr;
};

TEST_F(NativeCursor, PriorAndCurrentRowsOfAScrollCursor) {
  fake_esql().Add({"from items", {{2, 4, "id"}}, {{"1"}, {"2"}, {"3"}}});
  ASSERT_EQ(cursor->Prepare("s1", "select id from items"), 0);
  // The two flags after the name ask for scrolling and for hold: 1, 0 declares a scroll cursor, 0,
  // 1 a hold cursor and 1, 1 both.
  ASSERT_EQ(cursor->Declare("c1", 1, 0), 0);
  EXPECT_TRUE(fake_esql().Logged("declare scroll c1 s1"));
  int32_t id = 0, size = 4, length = 0;
  void *buffer = &id;
  // Columns count from 0. The buffer is passed by its address, as are size and length, so these
  // locals must stay in scope while fetches write through them.
  ASSERT_EQ(cursor->BindColumn(0, 3, &buffer, &size, &length, 0), 0);
  ASSERT_EQ(cursor->Open(), 0);
  struct Step {
    int16_t direction;
    int32_t row;
    int32_t id;
  };
  // Each step starts from the row the last one reached, so the order matters. Directions 1, 1, 2
  // and 5 visit rows 1, 2, 1 and 1 again; 4 jumps to the last row, 3; 6 goes to row 2 by number; 7
  // moves on by 1 to row 3.
  const Step steps[] = {{1, 0, 1}, {1, 0, 2}, {2, 0, 1}, {5, 0, 1},
                        {4, 0, 3}, {6, 2, 2}, {7, 1, 3}};
  for (const Step &s : steps) {
    EXPECT_EQ(cursor->Fetch(s.direction, s.row), 0) << s.direction;
    EXPECT_EQ(id, s.id) << s.direction;
  }
  // Prior and current have no call of their own here: directions 2 and 5 reach the client as
  // relative moves of -1 and 0.
  EXPECT_TRUE(fake_esql().Logged("relative -1"));
  EXPECT_TRUE(fake_esql().Logged("relative 0"));
  // The steps ended on the last of the three rows, so the next one does not exist. That is
  // answered with 100, apart from the -1 of a failure.
  EXPECT_EQ(cursor->Fetch(1, 0), 100);
  int32_t count = 0;
  EXPECT_EQ(cursor->RowCount(&count), 0);
  EXPECT_EQ(count, -1);                                          // a query counts no rows
  EXPECT_EQ(cursor->Prepare("s1", "select id from items"), -1);  // still open
  // Code 6 is not particular to this case: a too long cursor name and an estimate for an INSERT
  // give it too, so a caller cannot tell the cause from the number alone.
  EXPECT_EQ(Code(), 6);
  EXPECT_EQ(cursor->Close(), 0);
}

TEST_F(NativeCursor, DatesAreOneDayLaterAndTextsTrimmed) {
  // A scripted column is its type, length and name. The VARCHAR value carries two trailing blanks,
  // which must be gone from the bound buffer after the fetch.
  fake_esql().Add({"from days", {{7, 4, "d"}, {13, 20, "v"}, {0, 8, "c"}}, {{"1", "ab  ", "xy"}}});
  ASSERT_EQ(cursor->Prepare("", "select d, v, c from days"), 0);
  EXPECT_TRUE(fake_esql().Logged("prepare vp_catalog_" + std::to_string(cursor->Id())));
  ASSERT_EQ(cursor->Declare("c1", 0, 0), 0);
  double serial = 0;
  char varchar[32] = {}, fixed[32] = {};
  int32_t sizes[3] = {8, sizeof varchar, sizeof fixed}, lengths[3] = {};
  void *buffers[3] = {&serial, varchar, fixed};
  ASSERT_EQ(cursor->BindColumn(0, 7, &buffers[0], &sizes[0], &lengths[0], 0), 0);
  ASSERT_EQ(cursor->BindColumn(1, 1, &buffers[1], &sizes[1], &lengths[1], 0), 0);
  ASSERT_EQ(cursor->BindColumn(2, 1, &buffers[2], &sizes[2], &lengths[2], 0), 0);
  ASSERT_EQ(cursor->Open(), 0);
  ASSERT_EQ(cursor->Fetch(1, 0), 0);
  EXPECT_EQ(serial, 2.0);  // client day 1 is the program's serial 2
  EXPECT_STREQ(varchar, "ab");
  EXPECT_STREQ(fixed, "xy");
  int16_t type = 0;
  // Binding column 1 as text changes the host type in the descriptor area, yet the type reported
  // must still be the server's: 13 in the description, answered as 12.
  EXPECT_EQ(cursor->ColumnType(1, &type), 0);
  EXPECT_EQ(type, 12);  // the description survives the bind
  int32_t length = 0;
  cursor->ColumnLength(2, &length);
  EXPECT_EQ(length, 8);  // CHAR without its terminating NUL
}

TEST_F(NativeCursor, TextHostTypesByColumnType) {
  // The scripted client reads a VARCHAR bind (114) like a NUL-terminated
  // string (109): the host type given is what tells them apart.
  fake_esql().Add({"from t", {{13, 20, "v"}, {0, 8, "c"}}, {}});
  // Prepare alone fills the description that BindColumn works from, so the host types can be
  // checked without declaring or opening anything.
  ASSERT_EQ(cursor->Prepare("s", "select v, c from t"), 0);
  char a[8], b[8];
  void *pa = a, *pb = b;
  int32_t size = 8, length = 0;
  ASSERT_EQ(cursor->BindColumn(0, 1, &pa, &size, &length, 0), 0);
  ASSERT_EQ(cursor->BindColumn(1, 1, &pb, &size, &length, 0), 0);
  struct Probe : NativeDbCursor {
    using NativeDbCursor::output_;
  };
  const SqlDescriptorArea *area = static_cast<Probe *>(cursor)->output_;
  EXPECT_EQ(area->vars[0].type, 114);
  EXPECT_EQ(area->vars[1].type, 109);
  // A host type that cannot serve the column is refused at the bind, with code 9, before any row
  // is fetched.
  EXPECT_EQ(cursor->BindColumn(0, 6, &pa, &size, &length, 0), -1);
  EXPECT_EQ(Code(), 9);
}

TEST_F(NativeCursor, StatementKindsEstimatesAndLimits) {
  // The braces give the text fragment, columns and rows; the remaining fields, such as the
  // statement type that Execute depends on, are set one by one.
  FakeQuery insert{"insert into", {}, {}};
  insert.statement_type = 6;
  fake_esql().Add(insert);
  FakeQuery database{"database other", {}, {}};
  database.statement_type = 1;
  fake_esql().Add(database);
  ASSERT_EQ(cursor->Prepare("s", "insert into t values (1)"), 0);
  double rows = 0, cost = 0;
  // There is no estimate for an INSERT, which is an error (-1), whereas limits are not supported
  // at all (-3).
  EXPECT_EQ(cursor->Estimate(&rows, &cost), -1);
  EXPECT_EQ(Code(), 6);
  EXPECT_EQ(cursor->SetLimits(0, 10), -3);
  EXPECT_EQ(cursor->Execute(), 0);
  EXPECT_TRUE(fake_esql().Logged("execute s"));
  ASSERT_EQ(cursor->Prepare("s", "database other"), 0);
  // A statement of type 1 passes Prepare and is turned down only by Execute.
  EXPECT_EQ(cursor->Execute(), -1);
  EXPECT_EQ(sqlca.sqlcode, -917);
}

TEST_F(NativeCursor, PrepareFailuresLeaveNothingBehind) {
  FakeQuery bad{"from nowhere", {}, {}};
  bad.prepare_code = -206;
  fake_esql().Add(bad);
  // The test's name is proved in TearDown: a statement or descriptor area kept after this failure
  // would still be counted there.
  EXPECT_EQ(cursor->Prepare("s", "select * from nowhere"), -1);
  EXPECT_EQ(sqlca.sqlcode, -206);
  // The name has 29 characters. This connection states no longest name, so it passes, while
  // LimitedConnection below stops at 18.
  EXPECT_EQ(cursor->Declare("a_cursor_name_longer_than_any", 0, 0), 0);  // no limit known
}

TEST_F(NativeCursor, MissingLargeObjectFileIsRefused) {
  fake_esql().Add({"insert into docs", {}, {}});
  ASSERT_EQ(cursor->Prepare("s", "insert into docs values (?)"), 0);
  char name[] = "/nonexistent/vorla-blob";
  // For type 11 the data is a file name. A file that cannot be opened fails the bind itself, so
  // the caller learns of it before Execute.
  EXPECT_EQ(cursor->BindParameter(0, 11, name, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(sqlca.sqlcode, -461);
  char data[] = "abc";
  EXPECT_EQ(cursor->BindParameter(2, 2, data, 2, 0, 0, 0, 0), 0);
  EXPECT_EQ(cursor->BindParameter(1, 18, data, 2, 0, 0, 0, 0), -1);
  EXPECT_EQ(Code(), 9);
  EXPECT_EQ(cursor->Execute(), 0);
  // With a parameter bound, the execution carries a descriptor and is logged as "execute using s";
  // the statement without parameters in the test above logs plain "execute s".
  EXPECT_TRUE(fake_esql().Logged("execute using s"));
}

TEST_F(NativeCursor, DatetimeParameterTextAndQualifier) {
  fake_esql().Add({"insert into t", {}, {}});
  ASSERT_EQ(cursor->Prepare("s", "insert into t values (?, ?)"), 0);
  // 2024-03-05 06:07:08.125 as a serial day number.
  double serial = 45356.0 + (6 * 3600 + 7 * 60 + 8.125) / 86400.0;
  // The last three arguments are the fraction digits and the first and last field. Last field 12
  // with 3 digits becomes end 13 (10 + 3) in the qualifier, and length 17 is the 14 digits from
  // year to second plus those 3.
  EXPECT_EQ(cursor->BindParameter(0, 15, &serial, 8, 0, 3, 0, 12), 0);
  double days = 1.5;
  // Fields 4 to 8 are day to minute, so 1.5 days becomes 1 day 12:00. A qualifier packs length,
  // start and end as length << 8 | start << 4 | end.
  EXPECT_EQ(cursor->BindParameter(1, 16, &days, 8, 0, 0, 4, 8), 0);
  // YEAR TO FRACTION(3): length 17, start 0, end 13.
  EXPECT_TRUE(
      fake_esql().Logged("datetime 2024-03-05 06:07:08.125 " + std::to_string(17 << 8 | 13)))
      << fake_esql().log.back();
  // DAY TO MINUTE: length 8 - 4 + 9.
  EXPECT_TRUE(fake_esql().Logged("interval 1 12:00 " + std::to_string(13 << 8 | 4 << 4 | 8)));
}

TEST_F(NativeCursor, ColumnAttributesOfADatetime) {
  // DATETIME YEAR TO FRACTION(3): qualifier length 17, start 0, end 13.
  fake_esql().Add(
      {"from stamps", {{10, 17 << 8 | 13, "at"}, {14, 13 << 8 | 4 << 4 | 8, "span"}}, {}});
  ASSERT_EQ(cursor->Prepare("s", "select at, span from stamps"), 0);
  int16_t type = 0, scale = 0, first = 0, last = 0, leading = 0;
  int32_t precision = 0;
  cursor->ColumnType(0, &type);
  cursor->ColumnPrecision(0, &precision);
  cursor->ColumnScale(0, &scale);
  EXPECT_EQ(type, 11);
  // The precision is the width of the text: 19 characters to the second, the point and 3 digits
  // make 23.
  EXPECT_EQ(precision, 23);
  EXPECT_EQ(scale, 3);
  cursor->ColumnFirstField(0, &first);
  cursor->ColumnLastField(0, &last);
  EXPECT_EQ(first, 0);
  // The end 13 in the qualifier is split in two: field 12, the fraction, and the scale of 3
  // checked above.
  EXPECT_EQ(last, 12);
  cursor->ColumnLeadingPrecision(1, &leading);
  // The digits of the leading field come back out of the length: 13 - (8 - 4) = 9.
  EXPECT_EQ(leading, 9);
  char name[3];
  cursor->ColumnName(1, name, sizeof name);
  // Three bytes hold two characters of "span" and the NUL; a longer name is cut, never left
  // unterminated.
  EXPECT_STREQ(name, "sp");
}

TEST_F(NativeCursor, DatetimeColumnBecomesASerialNumber) {
  fake_esql().Add({"from stamps", {{10, 14 << 8 | 10, "at"}}, {{"x"}}});
  // The row's own "x" is not what gets converted: the client's datetime text comes from this
  // field, so it can change between two fetches.
  fake_esql().datetime_text = "2024-03-05 12:00:00";
  ASSERT_EQ(cursor->Prepare("s", "select at from stamps"), 0);
  ASSERT_EQ(cursor->Declare("c", 0, 0), 0);
  double serial = 0;
  void *buffer = &serial;
  int32_t size = 8, length = 0;
  ASSERT_EQ(cursor->BindColumn(0, 15, &buffer, &size, &length, 0), 0);
  ASSERT_EQ(cursor->Open(), 0);
  ASSERT_EQ(cursor->Fetch(1, 0), 0);
  // The day number is 45356, and noon adds half a day.
  EXPECT_EQ(serial, 45356.5);
  fake_esql().datetime_text = "not a date";
  EXPECT_EQ(cursor->Fetch(3, 0), -1);
  EXPECT_EQ(Code(), 6);
}

TEST_F(NativeCursor, LargeObjectsInMemoryAreTheCursorsWhenOwned) {
  fake_esql().Add({"from docs", {{12, 64, "body"}}, {{"first text"}, {std::nullopt}, {"third"}}});
  ASSERT_EQ(cursor->Prepare("s", "select body from docs"), 0);
  ASSERT_EQ(cursor->Declare("c", 0, 0), 0);
  void *buffer = nullptr;
  int32_t size = 0, length = 0;
  // The final 1 makes the buffer the cursor's. It starts as null with size 0, and each fetch
  // replaces the pointer, size and length; the caller must not free it.
  ASSERT_EQ(cursor->BindColumn(0, 10, &buffer, &size, &length, 1), 0);
  ASSERT_EQ(cursor->Open(), 0);
  ASSERT_EQ(cursor->Fetch(1, 0), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(static_cast<char *>(buffer), static_cast<size_t>(size)), "first text");
  EXPECT_EQ(length, 10);
  ASSERT_EQ(cursor->Fetch(1, 0), 0);  // the previous buffer is freed
  // A NULL value is told by length -1 and leaves no buffer, so the pointer must be tested before
  // use.
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(length, -1);
  ASSERT_EQ(cursor->Fetch(1, 0), 0);
  EXPECT_EQ(length, 5);
  EXPECT_NE(buffer, nullptr);
  // The destructor frees the last buffer through the caller's pointer, so
  // it ends while that pointer lives (the leak checker watches).
  db_destroy(cursor);
  // Keeps TearDown from destroying the same cursor again.
  cursor = nullptr;
  EXPECT_EQ(buffer, nullptr);
}

// A connection that names the longest cursor name its server takes.
class LimitedConnection : public FakeConnection {
 public:
  using FakeConnection::FakeConnection;
  int16_t GetInfo(uint16_t type, void *out, size_t, int32_t *kind) override {
    // Only the question about the name length is answered, as a 16-bit number, which is kind 2.
    if (type != 31) return -3;
    *static_cast<int16_t *>(out) = 18;
    *kind = 2;
    return 0;
  }
};

TEST_F(NativeCursor, CursorNamesAndTheirForms) {
  auto *limited = db_new<LimitedConnection>(session);
  session->AddConnection(limited);
  auto *c = db_new<NativeDbCursor>(limited, nullptr, fake_server_ops());
  limited->AddCursor(c);
  fake_esql().Add({"from t", {{2, 4, "id"}}, {}});
  ASSERT_EQ(c->Prepare("s2", "select id from t"), 0);
  // Nineteen characters are one too many for the limit of 18; the next name has exactly 18 and
  // passes, so the limit itself is allowed.
  EXPECT_EQ(c->Declare("a_name_of_nineteen_", 0, 0), -1);
  EXPECT_EQ(CodeOf(c), 6);
  EXPECT_EQ(c->Declare("a_name_of_eighteen", 0, 1), 0);
  EXPECT_TRUE(fake_esql().Logged("declare hold a_name_of_eighteen s2"));
  EXPECT_EQ(c->Declare("other", 1, 1), 0);  // the first is freed
  EXPECT_TRUE(fake_esql().Logged("free cursor a_name_of_eighteen"));
  EXPECT_TRUE(fake_esql().Logged("declare scroll hold other s2"));
  db_destroy(c);
}

TEST_F(NativeCursor, MonthIntervalsBecomeMonthsAndDayIntervalsDays) {
  // YEAR TO MONTH and DAY TO HOUR.
  fake_esql().Add({"from spans",
                   {{14, 6 << 8 | 0 << 4 | 2, "ym"}, {14, 11 << 8 | 4 << 4 | 6, "dh"}},
                   {{"x", "y"}}});
  // Type 17 takes an interval as months and type 16 as days. The text is set only after Open,
  // since the conversion happens in Fetch.
  ASSERT_EQ(cursor->Prepare("s", "select ym, dh from spans"), 0);
  ASSERT_EQ(cursor->Declare("c", 0, 0), 0);
  double months = 0, days = 0;
  void *pm = &months, *pd = &days;
  int32_t size = 8, lm = 0, ld = 0;
  ASSERT_EQ(cursor->BindColumn(0, 17, &pm, &size, &lm, 0), 0);
  ASSERT_EQ(cursor->BindColumn(1, 16, &pd, &size, &ld, 0), 0);
  ASSERT_EQ(cursor->Open(), 0);
  fake_esql().datetime_text = "2-06";
  // Both columns read the one scripted text, each by its own qualifier.
  EXPECT_EQ(cursor->Fetch(1, 0), 0);
  EXPECT_EQ(months, 30.0);  // 2 years 6 months
  EXPECT_EQ(days, 2.25);    // 2 days 6 hours
}

}  // namespace
