// Dealing one list of values out to several targets: scripts run on a
// test document, the results read back from its cells.
#include <gtest/gtest.h>

#include <string>

#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "script/run_script.h"

namespace {

class FillTargetsTest : public ScriptDocumentTest {
 protected:
  // Runs the line; gives what A1 then holds and the error it left.
  double run(const std::string &text, int *error) {
    pending_error = PendingError{};
    run_script_text(text.c_str());
    *error = pending_error.pending_code;
    double value = -1;
    cell_number_value(doc_, 0, 0, 0, &value);
    return value;
  }
};

TEST_F(FillTargetsTest, Smoke) {
  int error = 0;
  EXPECT_DOUBLE_EQ(run("DECLARE a; ARRAY DEAL a WITH 1, 2, 3; PUT arraysize(a) * 10 + a[3] INTO A1", &error), 33);
  EXPECT_EQ(error, 0);
}

}  // namespace
