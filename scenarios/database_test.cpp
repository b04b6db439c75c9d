// A script that queries a database as a user meets it: a worksheet of
// the user's opened, the script run on it reads a table of an SQLite data
// source through the ODBC driver into cells, the user sees the rows and
// saves the document, whose file holds them.
#include <cstdlib>

#include "scenarios/scenario.h"

namespace {

constexpr const char *kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class DatabaseScenario : public Scenario {
 protected:
  // A data source "fruit" on a database of the scenario's directory, named
  // only by the scenario's own configuration files.
  bool make_source() {
    const std::string db = path("fruit.db");
    const std::string command = "sqlite3 '" + db +
                                "' \"CREATE TABLE fruit (name VARCHAR(20), qty INTEGER); "
                                "INSERT INTO fruit VALUES ('pear', 12), ('apple', 7), "
                                "('plum', 30);\"";
    if (std::system(command.c_str()) != 0) return false;
    write_file("odbcinst.ini", std::string("[SQLite]\nDriver=") + kSqliteDriver + "\n");
    write_file("odbc.ini", "[ODBC Data Sources]\nfruit=SQLite\n\n[fruit]\nDriver=" +
                               std::string(kSqliteDriver) + "\nDatabase=" + db + "\n");
    extra_env_ = {{"ODBCINI", path("odbc.ini")},
                  {"SYSODBCINI", path("odbc.ini")},
                  {"ODBCINSTINI", path("odbcinst.ini")},
                  {"SYSODBCINSTINI", path("odbcinst.ini")},
                  {"ODBCSYSINI", dir_},
                  // The driver manager unloads the driver, whose kept
                  // records the leak checker then cannot name to pass
                  // them over.
                  {"ASAN_OPTIONS", "detect_leaks=0:allocator_may_return_null=1"}};
    return true;
  }
};

// The rows by quantity into A1..B3, which they fill exactly (no notice of
// rows left over); D1 and D2 show what A1 and B3 should.
const char kQuery[] =
    "SQL BACKEND 2\n"
    "SQL CONNECT \"fruit\"\n"
    "SQL CURSOR \"k\" AS \"SELECT name, qty FROM fruit ORDER BY qty\"\n"
    "SQL OPEN \"k\"\n"
    "SQL FETCH ALL FROM \"k\" INTO A1..B3\n"
    "SQL DISCONNECT";

TEST_F(DatabaseScenario, AQueryFillsTheCellsAndTheSavedFileHoldsThem) {
  ASSERT_TRUE(make_source()) << "sqlite3 made no database";
  ASSERT_TRUE(make_document("stock.vpd", {"PUT \"apple\" INTO D1", "PUT 30 INTO D2"}));
  const Window sheet = start({"-execute", "OPEN \"stock.vpd\"", "-execute", kQuery}, "stock.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {0, 3})) << "A1 shows no apple: " << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {2, 1}, {1, 3})) << "B3 shows no 30: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  EXPECT_FALSE(quit_discarding()) << "the saved document still asks to be saved";
  expect_clean_exit();
  const auto values = saved_values("stock.vpd");
  const char *const expected[3][2] = {{"apple", "7"}, {"pear", "12"}, {"plum", "30"}};
  for (int row = 0; row < 3; row++)
    for (int column = 0; column < 2; column++)
      EXPECT_EQ(field(values, row, column), expected[row][column]) << row << ", " << column;
}

}  // namespace
