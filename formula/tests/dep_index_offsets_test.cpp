// The dependents index finds the readers of relative references shared by
// many cells through the document's offsets: a change reaches exactly the
// formulas that read it, directly or through others, whatever the fills'
// ends, the sheet's edges, the records a column mixes, formulas changed,
// records freed and their indexes reused, rows inserted and deleted.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formula/dep_index.h"
#include "formula/formula_refs.h"
#include "formula/tests/recalc_fixture.h"
#include "sheet/block_copy.h"
#include "sheet/cell_copy.h"
#include "sheet/insert_delete.h"
#include "sheet/reference.h"

namespace {

constexpr int kLastRow = 0x7fff;

using Cell = std::pair<int, int>;  // row, column

std::string offsets_cell(int row, int column) {
  return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

class DepOffsetsTest : public RecalcTest {
 protected:
  int put(int row, int column, const std::string &typed) {
    return enter(offsets_cell(row, column).c_str(), typed);
  }
  // Copies one cell onto rows first..last of its column, its formula's
  // relative references kept as they are.
  int copy_down(int row, int column, int first, int last) {
    const int16_t rows[2] = {static_cast<int16_t>(row), static_cast<int16_t>(row)};
    const int16_t columns[2] = {static_cast<int16_t>(column), static_cast<int16_t>(column)};
    const int16_t to_rows[2] = {static_cast<int16_t>(first), static_cast<int16_t>(last)};
    const int16_t sheets[2] = {0, 0};
    current_document = doc_;
    return sheet_copy_block(rows, columns, doc_, sheets, to_rows, columns, doc_, sheets,
                            COPY_WHOLE);
  }
  int rows_edit(int first, int last, int insert) {
    const int16_t rows[2] = {static_cast<int16_t>(first), static_cast<int16_t>(last)};
    const int16_t columns[2] = {0, kLastRow};
    const int16_t sheets[2] = {0, 0};
    current_document = doc_;
    return sheet_insert_delete(rows, columns, doc_, sheets, insert, 0);
  }

  // Every formula cell of sheet 0 in the rows the tests fill.
  std::vector<Cell> formula_cells() {
    std::vector<Cell> cells;
    for (int row = 0; row <= kLastRow; row++) {
      if (row == 80) row = kLastRow - 40;
      for (int column = 0; column < 16; column++) {
        const CellSlot *s = cell_slot_find(doc_, 0, row, column);
        if (s != nullptr && cell_is_formula(s->state)) cells.emplace_back(row, column);
      }
    }
    return cells;
  }

  // What the formulas read, decoded from their code as registration
  // decodes it: the readers of each cell, and the larger ranges apart.
  struct Readers {
    std::map<Cell, std::vector<Cell>> of_cell;
    std::vector<std::pair<RangeRef, Cell>> ranges;
  };
  Readers readers() {
    Readers readers;
    for (const Cell &f : formula_cells()) {
      const CellSlot *s = cell_slot_find(doc_, 0, f.first, f.second);
      RefListCursor cursor = reflist_begin(formula_refs(doc_, s->formula));
      while (cursor.at != cursor.end) {
        RangeRef ref;
        if (!reflist_next(&cursor, doc_, 0, f.first, f.second, 0, &ref)) continue;
        if (ref.document != doc_ || ref.first_sheet != 0 || ref.last_sheet != 0) continue;
        const long cells =
            (ref.last_row - ref.first_row + 1L) * (ref.last_column - ref.first_column + 1L);
        if (cells > 64) {
          readers.ranges.emplace_back(ref, f);
          continue;
        }
        for (int r = ref.first_row; r <= ref.last_row; r++) {
          for (int c = ref.first_column; c <= ref.last_column; c++) {
            readers.of_cell[{r, c}].push_back(f);
          }
        }
      }
    }
    return readers;
  }
  // The formulas a change of `changed` must reach: itself when it is one,
  // and every formula reading a cell reached, over and over.
  static std::set<Cell> closure(const Readers &readers, const Cell &changed, bool is_formula) {
    std::set<Cell> reached;
    if (is_formula) reached.insert(changed);
    std::vector<Cell> pending = {changed};
    auto reach = [&](const Cell &f) {
      if (reached.insert(f).second) pending.push_back(f);
    };
    while (!pending.empty()) {
      const Cell at = pending.back();
      pending.pop_back();
      const auto found = readers.of_cell.find(at);
      if (found != readers.of_cell.end()) {
        for (const Cell &f : found->second) reach(f);
      }
      for (const auto &[range, f] : readers.ranges) {
        if (at.first >= range.first_row && at.first <= range.last_row &&
            at.second >= range.first_column && at.second <= range.last_column) {
          reach(f);
        }
      }
    }
    return reached;
  }
  // The formulas the index reaches from a change of `changed`.
  std::set<Cell> reached_by_index(const Cell &changed) {
    dep_index_touch_cell(doc_, 0, changed.first, changed.second);
    std::set<Cell> reached;
    for (const Cell &f : formula_cells()) {
      if (cell_slot_find(doc_, 0, f.first, f.second)->link_flags & DEPS_REACHED) reached.insert(f);
    }
    dep_index_sweep_done(doc_);
    return reached;
  }
  // For a change of every cell of the rows and columns the tests fill, the
  // index reaches exactly what the formulas' code says.
  void expect_exact_reach() {
    const Readers expected = readers();
    for (int row = 0; row <= kLastRow; row++) {
      if (row == 60) row = kLastRow - 20;
      for (int column = 0; column < 12; column++) {
        const Cell changed = {row, column};
        const CellSlot *s = cell_slot_find(doc_, 0, row, column);
        const bool is_formula = s != nullptr && cell_is_formula(s->state);
        ASSERT_EQ(reached_by_index(changed), closure(expected, changed, is_formula))
            << offsets_cell(row, column);
      }
    }
  }

  // Numbers in A and B, at the top and bottom of the sheet, and fills
  // over them: relative cells (D), a relative range of four cells (C), a
  // column mixing records (E), offsets of several rows (F: with
  // `many_offsets` more than a document keeps), formulas of few cells (G),
  // a relative range too large for offsets (H), a chain through formulas
  // (I) and references that wrap at the sheet's top and bottom edges (J,
  // K).
  void fill(bool many_offsets) {
    for (int row = 0; row < 40; row++) {
      ASSERT_EQ(put(row, 0, std::to_string(row + 1)), 1);
      ASSERT_EQ(put(row, 1, std::to_string(2 * row)), 1);
    }
    for (int row = kLastRow - 8; row <= kLastRow; row++) {
      ASSERT_EQ(put(row, 0, std::to_string(row % 100)), 1);
      ASSERT_EQ(put(row, 1, "3"), 1);
    }
    // Copied onto the top row, A(r-1) wraps to the last; onto the last,
    // the range A(r)..B(r+1) to the first. Entered first, while offsets
    // are left.
    ASSERT_EQ(put(5, 9, "=A5+B7"), 1);
    ASSERT_EQ(copy_down(5, 9, 0, 4), 1);
    ASSERT_EQ(copy_down(5, 9, 6, 9), 1);
    ASSERT_EQ(
        put(kLastRow - 5, 10,
            "=sum(A" + std::to_string(kLastRow - 4) + "..B" + std::to_string(kLastRow - 3) + ")"),
        1);
    ASSERT_EQ(copy_down(kLastRow - 5, 10, kLastRow - 8, kLastRow - 6), 1);
    ASSERT_EQ(copy_down(kLastRow - 5, 10, kLastRow - 4, kLastRow), 1);
    for (int row = 0; row < 30; row++) {
      const std::string r = std::to_string(row + 1);
      const std::string next = std::to_string(row + 2);
      ASSERT_EQ(put(row, 3, "=A" + r + "+A" + next), 1);
      if (row > 0) {
        ASSERT_EQ(put(row, 2, "=sum(A" + std::to_string(row) + "..B" + r + ")"), 1);
      }
      ASSERT_EQ(put(row, 4, row % 3 == 0 ? "=B" + r + "*2" : "=$A$1+B" + next), 1);
      // Offsets 0 to -7 rows, four cells each.
      const int back = many_offsets ? row / 4 : 0;
      ASSERT_EQ(put(row + 20, 5, "=A" + std::to_string(row + 21 - back) + "+1"), 1);
      ASSERT_EQ(put(row, 7, "=sum(A" + r + "..A" + std::to_string(row + 10) + ")"), 1);
      ASSERT_EQ(put(row, 8, row == 0 ? "=D1" : "=I" + std::to_string(row) + "+D" + next), 1);
    }
    ASSERT_EQ(put(3, 6, "=A9*B9"), 1);
    ASSERT_EQ(put(4, 6, "=A10*B10"), 1);
    run_result();
  }

  // The reach of every change after the fill, entered cell by cell and
  // rebuilt, and after formulas changed and rows moved.
  void check_changes(bool many_offsets) {
    ASSERT_NO_FATAL_FAILURE(fill(many_offsets));
    {
      SCOPED_TRACE("entered cell by cell");
      ASSERT_NO_FATAL_FAILURE(expect_exact_reach());
    }
    // The case is what it says: the offsets ran out, or never did.
    EXPECT_EQ(doc_->deps_table->offsets.count == DEP_OFFSETS_MAX, many_offsets);
    doc_deps_state(doc_) = DEPS_REBUILD;
    run();
    {
      SCOPED_TRACE("rebuilt");
      ASSERT_NO_FATAL_FAILURE(expect_exact_reach());
    }
    // Formulas replaced by others, by numbers, and a whole record freed
    // (G's) and its index taken by a new fill.
    ASSERT_EQ(put(10, 3, "=A12*3"), 1);
    ASSERT_EQ(put(11, 3, "7"), 1);
    ASSERT_EQ(put(12, 4, "=B13*2"), 1);
    ASSERT_EQ(put(3, 6, "0"), 1);
    ASSERT_EQ(put(4, 6, "0"), 1);
    for (int row = 30; row < 40; row++) {
      ASSERT_EQ(put(row, 6, "=B" + std::to_string(row) + "-A" + std::to_string(row + 1)), 1);
    }
    run_result();
    {
      SCOPED_TRACE("changed");
      ASSERT_NO_FATAL_FAILURE(expect_exact_reach());
    }
    // Rows deleted at the top and inserted inside the fills move them (the
    // deletion leaves the insertion room at the bottom).
    ASSERT_EQ(rows_edit(0, 2, 0), 1);
    run_result();
    {
      SCOPED_TRACE("rows deleted");
      ASSERT_NO_FATAL_FAILURE(expect_exact_reach());
    }
    ASSERT_EQ(rows_edit(12, 13, 1), 1);
    run_result();
    {
      SCOPED_TRACE("rows inserted");
      ASSERT_NO_FATAL_FAILURE(expect_exact_reach());
    }
  }
};

TEST_F(DepOffsetsTest, AChangeReachesExactlyTheFormulasReadingIt) {
  for (const bool many_offsets : {false, true}) {
    SCOPED_TRACE(many_offsets ? "more offsets than kept" : "every offset kept");
    fresh_document();
    ASSERT_NO_FATAL_FAILURE(check_changes(many_offsets));
  }
}

}  // namespace

namespace {

// A column filled with one formula and another reading it: a change at or
// past either end of the fill evaluates what reads it and nothing more,
// also once a cell of the fill holds another record.
TEST_F(DepOffsetsTest, ChangesAtAFillsEndsEvaluateTheirReadersOnly) {
  constexpr int kRows = 20;
  for (int row = 0; row < kRows + 2; row++) ASSERT_EQ(put(row, 0, std::to_string(row)), 1);
  for (int row = 0; row < kRows; row++) {
    const std::string r = std::to_string(row + 1);
    ASSERT_EQ(put(row, 1, "=A" + r + "*2"), 1);
    ASSERT_EQ(put(row, 2, "=B" + r + "+1"), 1);
  }
  run();
  // The roots walked are the formulas of C reached.
  struct Case {
    const char *cell;
    const char *typed;
    uint64_t evaluated;
    uint64_t roots;
    const char *shows;
    double value;
  };
  const Case cases[] = {
      {"A1", "100", 2, 1, "C1", 201},      // the fill's first row
      {"A20", "50", 2, 1, "C20", 101},     // its last
      {"A21", "7", 0, 0, "C20", 101},      // below it
      {"B10", "=A1*3", 2, 1, "C10", 301},  // another record in the fill
      {"A10", "1", 0, 0, "C10", 301},      // read by nobody now
      {"A1", "10", 4, 2, "C10", 31},       // B1, C1, B10 and C10
      {"B10", "=A10*2", 2, 1, "C10", 3},   // the fill's record again
      {"A10", "4", 2, 1, "C10", 9},        // read through its offset
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.cell) + " " + c.typed);
    ASSERT_EQ(enter(c.cell, c.typed), 1);
    const RunCounts counts = counts_of_run();
    EXPECT_EQ(counts.evaluated, c.evaluated);
    EXPECT_EQ(counts.roots, c.roots);
    EXPECT_EQ(number(c.shows), c.value);
  }
}

}  // namespace
