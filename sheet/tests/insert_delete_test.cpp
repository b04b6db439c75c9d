// Inserting and deleting rows, columns and blocks: cells, size lists and
// every reference following, formulas entered and read back as text.
#include "sheet/insert_delete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "script/format_table.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/ref_adjust.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

namespace {

constexpr int16_t LAST = 0x7fff;

class InsertDeleteTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_error_ = pending_error;
    pending_error = PendingError{};
    doc_list = nullptr;
    doc_ = open("Book", 2);
    make_current(doc_);
  }
  void TearDown() override {
    entry_release_held(nullptr);
    oprec_end(0);
    while (doc_list != nullptr) doc_free(doc_list, 1);
    pending_error = saved_error_;
  }

  WorksheetDocument *open(const std::string &name, int sheets) {
    WorksheetDocument *d = nullptr;
    EXPECT_EQ(new_test_document(name, sheets, &d), 1);
    EXPECT_EQ(install_test_formats(d, 1), 1);
    d->formats[0].ref_count = 1;
    d->reference_style = REF_STYLE_A1;
    d->next = doc_list;
    doc_list = d;
    return d;
  }
  static void make_current(WorksheetDocument *d, int sheet = 0) {
    current_document = d;
    current_sheet = static_cast<int16_t>(sheet);
  }

  // Enters `typed` (a formula when it begins with "=") at A1-style `cell`.
  void enter(WorksheetDocument *d, int sheet, int row, int column, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{};
    request.range = RangeRef{static_cast<int16_t>(row),
                             static_cast<int16_t>(row),
                             static_cast<int16_t>(column),
                             static_cast<int16_t>(column),
                             d,
                             static_cast<int16_t>(sheet),
                             static_cast<int16_t>(sheet)};
    WorksheetDocument *was = current_document;
    current_document = d;
    if (typed[0] == '=') {
      request.formula = typed.c_str();
    } else {
      request.text = to_pstr(typed, buf);
    }
    ASSERT_EQ(enter_cell(&request), 1) << typed;
    entry_release_held(nullptr);
    current_document = was;
  }
  void enter(int row, int column, const std::string &typed) { enter(doc_, 0, row, column, typed); }

  std::string text(WorksheetDocument *d, int sheet, int row, int column) {
    WorksheetDocument *was = current_document;
    current_document = d;
    cell_lookup(d, sheet, row, column);
    LenString out[PSTR_MAX_LEN + 1];
    cell_to_text(d, 0, out, sheet, row, column, 10);
    current_document = was;
    return from_pstr(out);
  }
  std::string text(int row, int column) { return text(doc_, 0, row, column); }

  int edit(int16_t r1, int16_t r2, int16_t c1, int16_t c2, int insert, int shift_down = 0) {
    const int16_t rows[2] = {r1, r2};
    const int16_t columns[2] = {c1, c2};
    const int16_t sheets[2] = {doc_->current_sheet, doc_->current_sheet};
    return sheet_insert_delete(rows, columns, doc_, sheets, insert, shift_down);
  }
  int delete_rows(int16_t r1, int16_t r2) { return edit(r1, r2, 0, LAST, 0); }
  int insert_rows(int16_t r1, int16_t r2) { return edit(r1, r2, 0, LAST, 1); }

  WorksheetDocument *doc_ = nullptr;
  DocumentStateGuard state_;
  PendingError saved_error_{};
};

TEST_F(InsertDeleteTest, DeletingRowsMovesCellsAndReferences) {
  // Rows 5..7 (0-based) go; formulas on row 10 move to row 7.
  enter(2, 0, "2");
  enter(9, 0, "9");
  const struct {
    const char *before, *after;
  } cases[] = {
      {"=A3", "=A3"},                      // above the band: the offset changes, the target stays
      {"=A7", "=#REF"},                    // inside the band: lost
      {"=A10", "=A7"},                     // below: follows
      {"=SUM(A4..A7)", "=sum(A4..A5)"},    // rows 3..6 clipped to 3..4
      {"=SUM(A7..A13)", "=sum(A6..A10)"},  // rows 6..12 to 5..9
      {"=SUM(A6..A8)", "=sum(#REF)"},      // wholly inside: lost
      {"=$A$10+A$2", "=$A$7+A$2"},
  };
  int column = 1;
  for (const auto &c : cases) enter(10, column++, c.before);
  ASSERT_EQ(delete_rows(5, 7), 1);
  EXPECT_EQ(text(7, 0), "");
  EXPECT_EQ(text(6, 0), "9");
  EXPECT_EQ(text(2, 0), "2");
  column = 1;
  for (const auto &c : cases) EXPECT_EQ(text(7, column++), c.after) << c.before;
  EXPECT_EQ(text(10, 1), "") << "the row moved away";
}

}  // namespace
