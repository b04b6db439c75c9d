// A document of three sheets shown in a view without a window, whose
// selection list a test sets range by range, for the analysis
// operations. Cells are entered as typed and read back as
// numbers or texts; everything is put back when the test ends.
#ifndef VORLA_SCRIPT_TESTS_ANALYSIS_FIXTURE_H
#define VORLA_SCRIPT_TESTS_ANALYSIS_FIXTURE_H

#include <optional>
#include <string>
#include <vector>

#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "script/analysis.h"
#include "script/args.h"
#include "script/tests/shown_view.h"
#include "sheet/cell_store.h"
#include "sheet/selection.h"

// A selected rectangle, rows and columns from 0.
struct Rect4 {
  int first_row, last_row, first_column, last_column;
};

class AnalysisTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    shown_.emplace(doc_);
    pending_error = PendingError{};
  }
  void TearDown() override {
    sel_free_ranges();
    shown_.reset();
    DepsTest::TearDown();
  }

  // A new empty document in the view's place, for the next row of a
  // table of cases.
  void fresh_book() {
    shown_.reset();
    fresh_document();
    shown_.emplace(doc_);
  }

  // Replaces the view's selection by the ranges, in order.
  void select(const std::vector<Rect4> &ranges) {
    SheetView *view = shown_->view();
    list_free_all(&view->sel.head);
    view->sel.head = SelectionItem{};
    for (const Rect4 &r : ranges) {
      SelectionItem item{};
      item.kind = SEL_ITEM_CELLS;
      item.first_row = static_cast<int16_t>(r.first_row);
      item.last_row = static_cast<int16_t>(r.last_row);
      item.first_column = static_cast<int16_t>(r.first_column);
      item.last_column = static_cast<int16_t>(r.last_column);
      ASSERT_EQ(sel_list_add(&view->sel.head, &item), 1);
    }
    view->sel.current = &view->sel.head;
  }
  // Selects the ranges and collects them, as the command does first.
  void collect(const std::vector<Rect4> &ranges) {
    select(ranges);
    ASSERT_EQ(sel_collect_ranges(), static_cast<int>(ranges.size()));
  }

  // Enters `values` row by row from (row, column) of the current sheet.
  void fill(int row, int column, const std::vector<std::vector<double>> &values) {
    for (size_t i = 0; i < values.size(); i++) {
      for (size_t j = 0; j < values[i].size(); j++) put(row + i, column + j, values[i][j]);
    }
  }
  void put(int row, int column, double value) {
    CellImage t{};
    t.value.number = value;
    ASSERT_EQ(store_cell(doc_, doc_->current_sheet, row, column, nullptr, &t, STORE_NUMBER, 0), 1);
  }
  const CellImage &cell_at(int row, int column) {
    cell_lookup(doc_, doc_->current_sheet, row, column);
    return cell_lookup_state.image;
  }
  double number_at(int row, int column) {
    const CellImage &c = cell_at(row, column);
    EXPECT_EQ(cell_kind(c.state), CELL_NUMBER) << "at row " << row << " column " << column;
    return c.value.number;
  }
  bool empty_at(int row, int column) { return cell_kind(cell_at(row, column).state) == CELL_EMPTY; }
  int16_t error() const { return pending_error.pending_code; }
  std::string error_text() const {
    return std::string(reinterpret_cast<const char *>(pending_error.text + 1),
                       pending_error.text[0]);
  }

  std::optional<ShownView> shown_;
};

#endif
