// A script that works a database on the native server as a user meets it:
// the stand-in server keeps the database, the script run on the user's
// worksheet makes a table, inserts rows with parameters and a plain
// statement, and fetches them into cells; the user sees the rows and saves
// the document, whose file holds them, NULLs as empty cells.
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "scenarios/scenario.h"
#include "sqlclient/tests/standin_process.h"

namespace {

class NativeDatabaseScenario : public Scenario {
 protected:
  void TearDown() override {
    server_.reset();
    unsetenv("TALMORANDIR");
    Scenario::TearDown();
  }

  // The server for the databases of the scenario's directory, with the
  // build's locale files, named by the scenario's own server table.
  bool start_server() {
    const std::string db = path("shop.db");
    // A logged database, as CREATE DATABASE ... WITH LOG leaves one.
    if (std::system(("sqlite3 '" + db + "' 'PRAGMA user_version = 1;'").c_str()) != 0) return false;
    for (const char *entry : {"lkq", "msg"})
      if (symlink((std::string(VORLA_BUILD_DATA_DIR) + "/" + entry).c_str(), path(entry).c_str()) !=
          0)
        return false;
    // The server loads its locale through the client's settings.
    setenv("TALMORANDIR", dir_.c_str(), 1);
    server_ = std::make_unique<StandinProcess>(std::vector<std::string>{"-dir", dir_});
    if (server_->port() <= 0) return false;
    write_file("zozudere", "standin onsoctcp 127.0.0.1 " + std::to_string(server_->port()) + "\n");
    extra_env_ = {{"TALMORANDIR", dir_},
                  {"TALMORANZOZUDERE", path("zozudere")},
                  {"ZADUVUREDERORO", "standin"}};
    return true;
  }

  std::unique_ptr<StandinProcess> server_;
};

// Each -execute text stays short; the connection lives from one to the next.
const char *const kScript[] = {
    "SQL BACKEND 1\nSQL CONNECT \"shop\"\n"
    "SQL RUN \"CREATE TABLE item (name VARCHAR(20), price DECIMAL(8,2), sold DATE, qty "
    "INTEGER)\"",
    "SQL PREPARE \"ins\" AS \"INSERT INTO item VALUES (?, ?, ?, ?)\"\n"
    "SQL EXECUTE \"ins\" USING \"pear\", 1.25, 46000, 3 TYPES \"text\", \"number\", \"date\", "
    "\"number\"",
    "SQL EXECUTE \"ins\" USING \"plum\", 12.5, 46001, 7 TYPES \"text\", \"number\", \"date\", "
    "\"number\"\nSQL RUN \"INSERT INTO item (name, qty) VALUES ('none', 9)\"",
    "SQL CURSOR \"k\" AS \"SELECT name, price, sold, qty FROM item ORDER BY qty\"\n"
    "SQL OPEN \"k\"\nSQL FETCH ALL FROM \"k\" INTO A1..D3\nSQL DISCONNECT",
};

TEST_F(NativeDatabaseScenario, AScriptMakesFillsAndReadsATable) {
  ASSERT_TRUE(start_server()) << "the stand-in server did not start";
  ASSERT_TRUE(make_document("shop.vpd", {"PUT \"plum\" INTO F1", "PUT 12.5 INTO F2"}));
  std::vector<std::string> args = {"-execute", "OPEN \"shop.vpd\""};
  for (const char *part : kScript) args.insert(args.end(), {"-execute", part});
  const Window sheet = start(args, "shop.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {1, 0}, {0, 5})) << "A2 shows no plum: " << child_.err;
  EXPECT_TRUE(cells_alike(sheet, {1, 1}, {1, 5})) << "B2 shows no 12.5: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  EXPECT_FALSE(quit_discarding()) << "the saved document still asks to be saved";
  expect_clean_exit();
  const auto values = saved_values("shop.vpd");
  // A DATE column comes with a date format.
  const char *const expected[3][4] = {{"pear", "1.25", "12/9/2025", "3"},
                                      {"plum", "12.5", "12/10/2025", "7"},
                                      {"none", "", "", "9"}};
  for (int row = 0; row < 3; row++)
    for (int column = 0; column < 4; column++)
      EXPECT_EQ(field(values, row, column), expected[row][column]) << row << ", " << column;
}

}  // namespace
