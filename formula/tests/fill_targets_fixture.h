// The dealing statements run as script lines on a test document, with
// what A1 holds afterwards and the error they left: over a view of the
// document (formula/tests) or over a worksheet window showing it, where
// controls are targets too (sheetwin/tests).
#ifndef VORLA_FORMULA_TESTS_FILL_TARGETS_FIXTURE_H
#define VORLA_FORMULA_TESTS_FILL_TARGETS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"

// A line, what A1 holds after it and the error it leaves.
struct FillCase {
  std::string source;
  double a1;
  int error;
};

// `Document` is a fixture with the test document in doc_.
template <class Document>
class FillTargetsOn : public Document {
 protected:
  // Runs the line; gives what A1 then holds and the error it left.
  double run(const std::string &text, int *error) {
    pending_error = PendingError{};
    run_script_text(text.c_str());
    *error = pending_error.last_code;
    double value = -1;
    cell_number_value(this->doc_, 0, 0, 0, &value);
    return value;
  }
  void expect_cases(const FillCase *cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
      int error = -1;
      EXPECT_DOUBLE_EQ(run(cases[i].source, &error), cases[i].a1) << cases[i].source;
      EXPECT_EQ(error, cases[i].error) << cases[i].source;
    }
  }
};

#endif
