// A formula entered into a document whose formulas are all of class 0 is
// checked alone instead of by a class pass over every root: the classes,
// the queues, what the sweep evaluates and the values come out as the
// class pass makes them, including when the entry closes or breaks a
// cycle, is evaluated on every pass, or follows a change of names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formula/recalc_schedule.h"
#include "formula/tests/recalc_fixture.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/names.h"
#include "sheet/sheets.h"

namespace {

// One stored cell as the sweep left it.
struct CellState {
  int row;
  int column;
  bool formula;
  int link_bits;  // class and queued
  double value;
  bool operator==(const CellState &) const = default;
};

// The document after one sweep.
struct Snapshot {
  std::vector<CellState> cells;
  int live[DEPS_QUEUES];
  int circular;
  uint64_t evaluated;
  bool operator==(const Snapshot &other) const {
    return cells == other.cells && circular == other.circular && evaluated == other.evaluated &&
           std::equal(live, live + DEPS_QUEUES, other.live);
  }
};

std::ostream &operator<<(std::ostream &out, const Snapshot &s) {
  out << "evaluated " << s.evaluated << " circular " << s.circular << " live";
  for (int q = 0; q < DEPS_QUEUES; q++) out << ' ' << s.live[q];
  for (const CellState &c : s.cells) {
    out << "\n  " << static_cast<char>('A' + c.column) << c.row + 1 << (c.formula ? " f" : " v")
        << " bits " << c.link_bits << " = " << c.value;
  }
  return out;
}

// A step of a case: typed into a cell, or anything else done to the
// document, before the sweep that follows it.
struct Step {
  const char *cell;  // null: `act` instead
  const char *typed;
  std::function<void(WorksheetDocument *)> act;
};

class RecalcClassesTest : public RecalcTest {
 protected:
  // A chain A1..A12 (A1 = 1, each one more), its sum in B1, and a sum over
  // D1..D1100 (more than 1000 cells: a range the cells do not count) in C1.
  void make_sheet() {
    ASSERT_EQ(enter("A1", "1"), 1);
    for (int r = 2; r <= 12; r++) {
      ASSERT_EQ(enter(("A" + std::to_string(r)).c_str(), "=A" + std::to_string(r - 1) + "+1"), 1);
    }
    ASSERT_EQ(enter("B1", "=sum(A1..A12)"), 1);
    ASSERT_EQ(enter("D1", "7"), 1);
    ASSERT_EQ(enter("C1", "=sum(D1..D1100)"), 1);
    run();
  }

  Snapshot snapshot(uint64_t evaluated) {
    Snapshot s{};
    s.evaluated = evaluated;
    s.circular = recalc_circular;
    for (int q = 0; q < DEPS_QUEUES; q++) s.live[q] = live(q);
    const SheetRecord *record = sheet_record_of(doc_, 0);
    for (int row = 0; record != nullptr && row <= record->last_row; row++) {
      RowVector *vector = record->rows[row];
      for (int column = vector != nullptr ? vector->first : 1;
           vector != nullptr && column <= vector->last; column++) {
        const CellSlot *c = row_slot(vector, column);
        const bool formula = cell_is_formula(c->state);
        // Empty cells a walk made slots for are no part of the result.
        if (!formula && !cell_has_value(c->state)) continue;
        double value = -1;
        cell_number_value(doc_, 0, row, column, &value);
        const int bits = formula ? c->link_flags & (int{CELL_LINK_DEP_CLASS} | DEPS_QUEUED) : 0;
        s.cells.push_back({row, column, formula, bits, value});
      }
    }
    return s;
  }

  // Runs the steps on a new document, each followed by a sweep; with
  // `full` every sweep that needs classes makes them by a class pass over
  // every root. The document after each sweep, and whether the last
  // sweep left out the class pass.
  std::vector<Snapshot> play(const std::vector<Step> &steps, bool full, bool *skipped) {
    fresh_document();
    make_sheet();
    std::vector<Snapshot> shots;
    for (const Step &step : steps) {
      if (step.cell != nullptr) {
        EXPECT_EQ(enter(step.cell, step.typed), 1) << step.cell;
      } else {
        step.act(doc_);
      }
      if (full) recalc_classes_forget(doc_->deps_table);
      const bool classes_due = doc_deps_state(doc_) == DEPS_CLASSES;
      doc_->deps_table->classes.classed = -1;
      const uint64_t before = recalc_cells_evaluated;
      run_result();
      *skipped = classes_due && doc_->deps_table->classes.classed == -1;
      shots.push_back(snapshot(recalc_cells_evaluated - before));
    }
    return shots;
  }
};

void define_name(WorksheetDocument *document, const char *name, const char *range) {
  current_document = document;
  ASSERT_EQ(name_define(pstr_temp(name), pstr_temp(range)), 1);
}

TEST_F(RecalcClassesTest, AnEntryGivesTheClassesAClassPassGives) {
  struct Case {
    const char *what;
    std::vector<Step> steps;
    bool skipped;  // the last sweep made no class pass
  };
  const Case cases[] = {
      {"a formula beside the chain", {{"H1", "=A1*2", {}}}, true},
      {"formulas reading each other, one a sweep",
       {{"H1", "=A1*2", {}}, {"H2", "=H1+B1", {}}, {"H3", "=sum(H1..H2)", {}}},
       true},
      {"a link of the chain entered again", {{"A6", "=A5+2", {}}}, true},
      {"a formula erased, then one entered", {{"A12", "3", {}}, {"H1", "=A11", {}}}, true},
      {"a formula under the large range", {{"D9", "=A3*2", {}}}, true},
      {"a formula entered after the dependents index was dropped",
       {{nullptr, nullptr, [](WorksheetDocument *d) { dep_index_drop_owned(d); }},
        {"H1", "=A1*2", {}}},
       true},
      {"a formula entered after a sheet was inserted",
       {{nullptr, nullptr,
         [](WorksheetDocument *d) {
           current_document = d;
           ASSERT_EQ(sheet_insert(current_document, 1, pstr_temp("Mid")), 1);
         }},
        {"H1", "=A1*2", {}}},
       false},
      {"a cycle closed through cells", {{"A1", "=A12+1", {}}}, false},
      {"a cycle closed through the large range", {{"D5", "=C1+1", {}}}, false},
      {"a cycle closed through a formula and the large range",
       {{"H1", "=C1*2", {}}, {"D20", "=H1", {}}},
       false},
      {"a formula beside a cycle", {{"A1", "=A12+1", {}}, {"H1", "=A3", {}}}, false},
      {"a cycle broken", {{"A1", "=A12+1", {}}, {"A1", "5", {}}, {"H1", "=A3", {}}}, true},
      {"a formula evaluated on every pass", {{"H1", "=indirect(\"A2\")+1", {}}}, false},
      {"a formula evaluated after every other", {{"H1", "=calcpending()+A1", {}}}, false},
      {"a formula where one evaluated on every pass was",
       {{"H2", "=H1", {}}, {"H1", "=calcpending()", {}}, {"H1", "4", {}}, {"H1", "=A2", {}}},
       false},
      {"a name redefined into a cycle",
       {{nullptr, nullptr, [](WorksheetDocument *d) { define_name(d, "base", "A1"); }},
        {"H1", "=base+1", {}},
        {nullptr, nullptr,
         [this](WorksheetDocument *d) {
           define_name(d, "base", "H1");
           EXPECT_EQ(enter("H5", "=A2"), 1);
         }}},
       false},
      {"iteration over a cycle, then a formula beside it",
       {{nullptr, nullptr, [](WorksheetDocument *d) { doc_max_passes(d) = 5; }},
        {"A1", "=A12/2", {}},
        {"H1", "=A4", {}}},
       false},
      {"a cycle no root reaches after a rebuild",
       {{"P1", "=Q1+1", {}},
        {"Q1", "=P1", {}},
        {nullptr, nullptr, [](WorksheetDocument *d) { doc_deps_state(d) = DEPS_REBUILD; }},
        {"H1", "=A2", {}},
        {"H2", "=P1", {}}},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bool skipped = false, full_skipped = false;
    const std::vector<Snapshot> incremental = play(c.steps, false, &skipped);
    const std::vector<Snapshot> full = play(c.steps, true, &full_skipped);
    EXPECT_FALSE(full_skipped);
    EXPECT_EQ(skipped, c.skipped);
    ASSERT_EQ(incremental.size(), full.size());
    for (size_t i = 0; i < full.size(); i++) EXPECT_EQ(incremental[i], full[i]) << "step " << i;
  }
}

}  // namespace
