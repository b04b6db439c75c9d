// Documents whose formulas are entered as the entry line does and then
// recalculated by forced runs of the driver, with the counters of what a
// run evaluated and walked.
#ifndef VORLA_FORMULA_TESTS_RECALC_FIXTURE_H
#define VORLA_FORMULA_TESTS_RECALC_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>

#include "formula/dep_walk.h"
#include "formula/recalc.h"
#include "formula/recalc_command.h"
#include "formula/tests/deps_fixture.h"
#include "formula/value_stack.h"
#include "sheet/cell_store.h"

class RecalcTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    saved_state_ = recalc_state;
    saved_trace_ = trace_state;
    recalc_state.foreground = 1;
    vstack_reserve(1);
  }
  void TearDown() override {
    recalc_state = saved_state_;
    trace_state = saved_trace_;
    walk_stack_free();
    DepsTest::TearDown();
  }

  // Runs a forced sweep of every document that changed.
  void run() { ASSERT_EQ(run_result(), 1); }
  // The same, for a run that may find nothing to do: it then ends on the
  // head document's idle phase, which has no handler, with 0.
  int run_result() {
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) doc_recalc_requested(d) = 1;
    return recalculate(1);
  }
  // Makes `cell` of sheet 0 the current cell, as its evaluation does.
  void make_current(const char *cell) {
    const RangeRef r = at(doc_, 0, cell);
    current_document = doc_;
    current_sheet = 0;
    current_row = r.first_row;
    current_column = r.first_column;
  }
  double number(const char *cell, int sheet = 0, WorksheetDocument *d = nullptr) {
    double value = -12345;
    cell_number_value(d != nullptr ? d : doc_, sheet, at(doc_, sheet, cell).first_row,
                      at(doc_, sheet, cell).first_column, &value);
    return value;
  }
  // Whether the cycle walk finds a cycle through the cell of sheet 0; the
  // pass marks it leaves are cleared again.
  static int cycle_through(WorksheetDocument *document, int row, int column) {
    const int found = deps_walk(document, 0, row, column, WALK_CYCLE);
    deps_walk(document, 0, row, column, WALK_RESET_MARKS);
    return found;
  }
  uint64_t evaluated_by_run() {
    const uint64_t before = recalc_cells_evaluated;
    run();
    return recalc_cells_evaluated - before;
  }
  // What one run evaluated and how many roots its passes walked.
  struct RunCounts {
    uint64_t evaluated;
    uint64_t roots;
  };
  RunCounts counts_of_run() {
    const uint64_t evaluated = recalc_cells_evaluated;
    const uint64_t roots = recalc_roots_walked;
    run_result();
    return {recalc_cells_evaluated - evaluated, recalc_roots_walked - roots};
  }

  RecalcState saved_state_{};
  TraceState saved_trace_{};
};

#endif
