/*
 * Checks that day and month names load from the message files into the shared context, and that a
 * month is found in free text by its first letters. The context outlives a test, so the load
 * counter is compared with its earlier value, not with a fixed number.
 */
#include "sqlclient/values/sqlval_namelists.h"

#include <gtest/gtest.h>

#include "sqlclient/tests/message_files_fixture.h"
#include "sqlclient/values/sqlval_context.h"

namespace {

using SqlvalNameListsTest = MessageFiles;

TEST_F(SqlvalNameListsTest, ListsComeFromTheMessageFiles) {
  const int32_t loads = sqlval_context()->name_lists.loads;
  ASSERT_EQ(sqlval_load_name_lists(), 0);
  const SqlvalNameLists &lists = sqlval_context()->name_lists;
  EXPECT_EQ(lists.loads, loads + 1);
  EXPECT_STREQ(lists.names[0][0], "Sunday");
  EXPECT_STREQ(lists.names[0][6], "Saturday");
  EXPECT_STREQ(lists.names[1][11], "December");
  for (int k = 2; k < 4; ++k)
    for (int i = 0; i < 6; ++i) EXPECT_NE(lists.names[k][i], nullptr);
}

TEST_F(SqlvalNameListsTest, MonthsAreFoundByTheirFirstLetters) {
  struct Case {
    const char *text;
    int month;
  };
  const Case cases[] = {{"31-DEC-1999", 12},  {"mayday", 5}, {"the 3rd of JUNE", 6},
                        {"nothing here", -1}, {"", -1},      {"ja", -1}};
  for (const Case &c : cases) {
    int month = 0;
    // Returns 0 and sets the month, or returns -1. Case and word ends do not matter, so "mayday"
    // gives 5, while "ja" is too short.
    const int found = sqlval_find_month_pattern(c.text, &month);
    EXPECT_EQ(found == 0 ? month : found, c.month) << c.text;
  }
}

TEST_F(SqlvalNameListsTest, AMissingFileStopsTheLoad) {
  install_here();
  const int32_t loads = sqlval_context()->name_lists.loads;
  EXPECT_NE(sqlval_load_name_lists(), 0);
  // Only a completed load is counted.
  EXPECT_EQ(sqlval_context()->name_lists.loads, loads);
}

}  // namespace
