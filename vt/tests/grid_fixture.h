// Grid ranges and data grids on a real worksheet: a new document "Book"
// (two sheets, the first current) that cells are entered into as the
// entry line does, rows and columns inserted and deleted as the commands
// do, and an observer that counts what it hears. No window is needed:
// views of the document stand for the windows that would show it.
#ifndef VORLA_VT_TESTS_GRID_FIXTURE_H
#define VORLA_VT_TESTS_GRID_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_entry.h"
#include "sheet/current_window.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/insert_delete.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/sheet_view.h"
#include "sheet/tests/model_fixture.h"
#include "vt/lib/grid_range.h"
#include "vt/tests/vt_fixture.h"

inline bool operator==(const GridRangeRecord &a, const GridRangeRecord &b) {
  return a.firstRow == b.firstRow && a.lastRow == b.lastRow && a.firstCol == b.firstCol &&
         a.lastCol == b.lastCol && a.sheet == b.sheet;
}
inline std::ostream &operator<<(std::ostream &out, const GridRangeRecord &r) {
  return out << "rows " << r.firstRow << ".." << r.lastRow << " columns " << r.firstCol << ".."
             << r.lastCol << " sheet " << r.sheet;
}

namespace vt_test {

// Hears its subjects: what, the sender's class and the current view at
// each update.
struct Listener : VtObserverLink {
  struct Heard {
    int what;
    const VtClassInfo *sender;
    SheetView *view;
  };
  std::vector<Heard> heard;
  void Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t) override {
    heard.push_back({what, sender, current_view});
  }
};

class GridSheetTest : public VtTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }

  void SetUp() override {
    VtTest::SetUp();
    saved_error_ = pending_error;
    pending_error = PendingError{};
    sheet_set_current(nullptr, nullptr);
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 2), 1);
    current_document = doc_;
    current_sheet = doc_->current_sheet;
  }

  void TearDown() override {
    entry_release_held(nullptr);
    oprec_end(0);
    if (doc_is_open(doc_)) doc_free(doc_, 1);
    sheet_set_current(nullptr, nullptr);
    current_document = nullptr;
    pending_error = saved_error_;
    VtTest::TearDown();
  }

  // Enters `typed` into the cell of the document's (by default the
  // test's) current sheet as the entry line does (a number when it reads
  // as one).
  void enter(int row, int column, const std::string &typed, WorksheetDocument *document = nullptr) {
    if (document == nullptr) document = doc_;
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{};
    const auto r = static_cast<int16_t>(row);
    const auto c = static_cast<int16_t>(column);
    request.range =
        RangeRef{r, r, c, c, document, document->current_sheet, document->current_sheet};
    request.text = to_pstr(typed, buf);
    ASSERT_EQ(enter_cell(&request), 1) << typed;
    entry_release_held(nullptr);
  }

  // Inserts or deletes whole rows (columns: 0 to the last) or columns of
  // the current sheet, or a block when both are given.
  int edit(int r1, int r2, int c1, int c2, int insert) {
    const int16_t rows[2] = {static_cast<int16_t>(r1), static_cast<int16_t>(r2)};
    const int16_t columns[2] = {static_cast<int16_t>(c1), static_cast<int16_t>(c2)};
    const int16_t sheets[2] = {doc_->current_sheet, doc_->current_sheet};
    const int done = sheet_insert_delete(rows, columns, doc_, sheets, insert, 0);
    oprec_end(0);
    return done;
  }
  int insert_rows(int r1, int r2) { return edit(r1, r2, 0, kLast, 1); }
  int delete_rows(int r1, int r2) { return edit(r1, r2, 0, kLast, 0); }

  static GridRangeRecord bounds(const VtGridRange &range) {
    GridRangeRecord r{};
    range.GetRange(&r);
    return r;
  }
  // The rectangle the range's listener watches.
  static GridRangeRecord watched(const VtGridRange &range) {
    const RangeListener &l = listener_tables.ranges[range.GetListener()];
    return {l.first_row, l.last_row, l.first_column, l.last_column, l.first_sheet};
  }

  static constexpr int kLast = 0x7fff;
  WorksheetDocument *doc_ = nullptr;
  PendingError saved_error_{};
};

}  // namespace vt_test

#endif
