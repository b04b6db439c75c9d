// Test helper: scripts of database statements compiled from text and run
// on a test document, with what they leave in its cells.
#ifndef VORLA_DB_TESTS_DB_SCRIPT_FIXTURE_H
#define VORLA_DB_TESTS_DB_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_backend.h"
#include "db/tests/odbc_fixture.h"
#include "formula/cmdfile.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "script/script_call.h"
#include "sheet/cell_store.h"
#include "sheetwin/tests/script_window_fixture.h"

class DbScriptTest : public ScriptWindowTest {
 protected:
  void SetUp() override {
    // A suite whose own SetUpTestSuite forgets the base's would compile
    // every statement as a bare syntax error, with no message to show.
    ASSERT_NE(commands_file.header, nullptr) << "the statement syntax is not loaded";
    ScriptWindowTest::SetUp();
  }
  void TearDown() override {
    db_close_session();
    db_entry.warning_switch = db_entry.not_found_switch = 0;
    ScriptWindowTest::TearDown();
  }

  // Compiles and runs `text`; gives what A1 then holds (-1 when it does
  // not compile).
  double RunScript(const std::string &text) {
    pending_error = PendingError{};
    ScriptObject *s = compile_script_text(text);
    if (s == nullptr) return -1;
    script_call(s, 0, 1, 0);
    script_release(&s);
    return Cell(0, 0);
  }
  // Runs `text`, expecting the driver's failure as error 44 showing
  // `message`, and status -1.
  void ExpectDriverError(const std::string &text, const char *message) {
    RunScript(text);
    EXPECT_EQ(pending_error.last_code, 44);
    EXPECT_NE(shown_.find(message), std::string::npos) << shown_;
    EXPECT_EQ(db_entry.last_status, -1);
  }
  // Connected to `source`, a cursor needs a name the driver can take: an
  // empty one, or one past the driver's longest, is refused with code 5's
  // text.
  void ExpectCursorNamesChecked(const char *source) {
    RunScript(std::string("SQL BACKEND 2\rSQL CONNECT \"") + source + "\"\r");
    int16_t longest = 0;
    int32_t kind = 0;
    ASSERT_GE(db_get_info(31, &longest, sizeof longest, &kind), 0);
    ASSERT_GT(longest, 0);
    std::vector<std::string> names = {""};
    if (longest < 255) names.push_back(std::string(longest + 1, 'c'));
    for (const std::string &name : names) {
      RunScript("SQL CURSOR \"" + name + "\" AS \"SELECT 1\"\r");
      EXPECT_EQ(pending_error.last_code, 44) << name;
      EXPECT_NE(shown_.find("invalid cursor name"), std::string::npos) << shown_;
    }
  }
  double Cell(int row, int column) {
    double value = -1;
    cell_number_value(doc_, 0, row, column, &value);
    return value;
  }
};

#endif
