// The native back end's calls into the SQL client against the stand-in
// server: descriptions wider than one descriptor, the buffers each column
// type gets and what a fetch leaves in them, and a database list that
// needs a second, larger round.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "db/native_esql.h"
#include "db/tests/native_standin_fixture.h"

namespace {

// Runs a statement through its whole life and keeps the descriptor area, so that tests can look at
// the buffers once the cursor and the statement are gone.
class NativeCallModule : public NativeStandin {
 protected:
  void TearDown() override {
    // An ASSERT can leave a test early, so the area is freed here and not in the tests, and before
    // the base takes the server down.
    if (area != nullptr) nesql_free_descriptor_area(&area, 1);
    NativeStandin::TearDown();
  }
  // Prepares, describes and fetches the first row of `sql` into `area`.
  void FetchFirst(const char *sql) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
    // check HasFatalFailure before they touch `area`.
    ASSERT_EQ(0, nesql_prepare("s1", sql));
    int type = 0;
    ASSERT_EQ(0, nesql_describe("s1", &area, &count, &type));
    EXPECT_EQ(2, type);
    // nesql_set_host_types rewrites types and lengths in the area itself, so the description is
    // copied first.
    described.assign(area->vars, area->vars + count);
    ASSERT_EQ(0, nesql_set_host_types(area));
    ASSERT_EQ(0, nesql_declare("c1", "s1"));
    ASSERT_EQ(0, nesql_open("c1"));
    ASSERT_EQ(0, nesql_fetch_next(area, "c1"));
    // 100 is SQL's code for no more rows. This second fetch must leave the first row's values in
    // the buffers, as the tests read them afterwards.
    EXPECT_EQ(100, nesql_fetch_next(area, "c1"));
    EXPECT_EQ(0, nesql_close("c1"));
    EXPECT_EQ(0, nesql_free_cursor("c1"));
    EXPECT_EQ(0, nesql_free_statement("s1"));
  }

  SqlDescriptorArea *area = nullptr;
  int16_t count = 0;
  std::vector<SqlVariable> described;  // as described, before the host types
};

TEST_F(NativeCallModule, WideResultsAreDescribedAfterLargerDescriptors) {
  Start();
  OpenNew("wide");
  // 250 columns: the descriptor of 100 items is made again with 200, then 300.
  std::string create = "create table wide (c1 integer", insert = "insert into wide values (1";
  // Column i holds the number i, so the variable at index 120 must hold 121. The last column is a
  // smallint to show that type and width are right at the far end of the largest descriptor too.
  for (int i = 2; i <= 250; ++i) {
    create += ", c" + std::to_string(i) + (i == 250 ? " smallint" : " integer");
    insert += ", " + std::to_string(i);
  }
  Run({create + ")", insert + ")"});
  FetchFirst("select * from wide");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(250, count);
  EXPECT_STREQ("c1", described[0].name);
  EXPECT_STREQ("c250", described[249].name);
  EXPECT_EQ(1, described[249].type);
  EXPECT_EQ(HOST_LONG, area->vars[0].type);
  EXPECT_EQ(HOST_SHORT, area->vars[249].type);
  int32_t first = 0, middle = 0;
  std::memcpy(&first, area->vars[0].data, 4);
  std::memcpy(&middle, area->vars[120].data, 4);
  int16_t last = 0;
  std::memcpy(&last, area->vars[249].data, 2);
  EXPECT_EQ(1, first);
  EXPECT_EQ(121, middle);
  EXPECT_EQ(250, last);
}

TEST_F(NativeCallModule, BuffersAndHostTypesOfEachColumnType) {
  Start();
  OpenNew("kinds");
  Run(
      {"create table kinds (c char(10), v varchar(255), f decimal(16), s decimal(8),"
       " d decimal(16,2), n char(3) not null)",
       "insert into kinds values ('abc', 'xyz', 12.5, 2.25, 1234.56, 'pq')"});
  FetchFirst("select * from kinds");
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char *name;
    int16_t type, length;            // as described
    int16_t host_type, host_length;  // after the host types
  };
  // CHAR(10) is described with its terminator, as 11, while VARCHAR(255) gets the extra byte only
  // with its host type, as 256. DECIMAL without a scale arrives as floating point, in 8 bytes for
  // 16 digits and 4 for 8. With a scale the length packs both numbers: 16 << 8 | 2 is 4098. The
  // NOT NULL flag is part of the described type and is gone from the host type.
  const Case cases[] = {
      {"c", 0, 11, HOST_CHAR, 11},
      {"v", 13, 255, HOST_VARCHAR, 256},
      {"f", 3, 8, HOST_DOUBLE, 8},
      {"s", 4, 4, HOST_FLOAT, 4},
      {"d", 5, 16 << 8 | 2, HOST_DECIMAL, 16 << 8 | 2},
      {"n", 0 | NESQL_NOT_NULL, 4, HOST_CHAR, 4},
  };
  ASSERT_EQ(6, count);
  for (int i = 0; i < 6; ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.name, described[i].name);
    EXPECT_EQ(c.type, described[i].type);
    EXPECT_EQ(c.length, described[i].length);
    EXPECT_EQ(c.host_type, area->vars[i].type);
    EXPECT_EQ(c.host_length, area->vars[i].length);
  }
  // CHAR(10) arrives blank-padded with its terminator in 11 bytes.
  EXPECT_EQ(std::string("abc       ", 11), std::string(area->vars[0].data, 11));
  EXPECT_STREQ("xyz", area->vars[1].data);
  double f = 0;
  float s = 0;
  std::memcpy(&f, area->vars[2].data, 8);
  std::memcpy(&s, area->vars[3].data, 4);
  // 12.5 and 2.25 have exact binary forms, so plain equality is right here.
  EXPECT_EQ(12.5, f);
  EXPECT_EQ(2.25f, s);
}

TEST_F(NativeCallModule, TwoHundredDatabasesTakeALargerListThatStays) {
  Start();
  char name[16];
  for (int i = 0; i < 200; ++i) {
    // Three digits with leading zeros make the order by name the order by number, so d100 is
    // expected at index 100.
    std::snprintf(name, sizeof name, "/d%03d.db", i);
    int fd = ::open((dir_ + name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  AssocDir::set("DBPATH", "//standin");
  // The second round must give the same full list once the larger size has been found.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int32_t n = 0;
    char **names = nullptr;
    ASSERT_EQ(0, session->ListDatabases(&n, &names)) << Code(session);
    ASSERT_EQ(200, n);
    EXPECT_STREQ("d000@standin", names[0]);
    EXPECT_STREQ("d100@standin", names[100]);
    EXPECT_STREQ("d199@standin", names[199]);
    // The caller owns every name as well as the array, and the names must go first.
    for (int32_t i = 0; i < n; ++i) mem_free_and_null(&names[i]);
    mem_free_and_null(&names);
  }
}

}  // namespace
