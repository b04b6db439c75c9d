// Copying one cell by mode: whole, values only, arithmetic with the
// destination, formats only, and the empty source that changes nothing.
#include "sheet/cell_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/pstr_util.h"
#include "sheet/block_copy.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/token_scan.h"

namespace {

// Tests type cells into a fresh one-sheet document, copy them by a mode, and check what the
// destination then holds. SetUp builds the document with three formats and makes it current;
// TearDown releases the held entry before freeing it. Cells go in through the ordinary entry path,
// so a formula gets a real record in the document, and results are read back through the shared
// lookup state. The single-cell tests make room at the destination before cell_copy runs, while
// the last one goes through sheet_copy_block.
class CellCopyTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(new_test_document("Book", 1, &doc_), 1);
    ASSERT_EQ(install_test_formats(doc_, 3), 1);
    for (int i = 0; i < 3; i++) doc_->formats[i].ref_count = 1;
    doc_->reference_style = REF_STYLE_A1;
    current_document = doc_;
    current_sheet = 0;
  }
  void TearDown() override {
    entry_release_held(nullptr);
    doc_free(doc_, 1);
  }

  // Text starting with '=' is handed over as a formula, sign included; the rest goes in as text,
  // so "4" relies on entry itself to become a number. The buffer sits at function level because
  // the request must stay readable until enter_cell returns.
  void enter(int row, int column, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{};
    request.range.document = doc_;
    request.range.first_sheet = request.range.last_sheet = 0;
    request.range.first_row = request.range.last_row = static_cast<int16_t>(row);
    request.range.first_column = request.range.last_column = static_cast<int16_t>(column);
    if (typed[0] == '=') {
      request.formula = typed.c_str();
    } else {
      request.text = to_pstr(typed, buf);
    }
    ASSERT_EQ(enter_cell(&request), 1);
    entry_release_held(nullptr);
  }
  // Gives -1 when no room can be made, which the callers' check for 1 catches. Results are read
  // back from sheet 0.
  int copy(int sr, int sc, int dr, int dc, int mode) {
    if (!cell_make_room(doc_, 0, dr, dc, dc)) return -1;
    return cell_copy(doc_, 0, sr, sc, doc_, 0x8000, dr, dc, mode);
  }
  // Returned by value, because the next lookup overwrites the shared state and tests compare two
  // cells' images.
  CellImage image(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image;
  }
  double number(int row, int column) {
    // No test expects this starting value, so a read that writes nothing cannot pass for 10 or
    // another expected number.
    double v = -12345;
    cell_number_value(doc_, 0, row, column, &v);
    return v;
  }

  WorksheetDocument *doc_ = nullptr;
  // As a member it is built before SetUp and destroyed after TearDown, so it spans the changes to
  // the current document and sheet.
  DocumentStateGuard state_;
};

TEST_F(CellCopyTest, WholeCellsShareTheirFormula) {
  enter(0, 0, "4");
  enter(0, 1, "=A1*2");
  // Must be long enough to be kept as CELL_LONG_TEXT, since the last check compares the two cells'
  // text pointers.
  enter(0, 2, "a longer text of many letters");
  const int32_t cells = doc_->cell_count;
  ASSERT_EQ(copy(0, 1, 5, 1, COPY_WHOLE), 1);
  ASSERT_EQ(copy(0, 2, 5, 2, COPY_WHOLE), 1);
  EXPECT_EQ(doc_->cell_count, cells + 2);
  const CellImage f = image(5, 1);
  EXPECT_TRUE(cell_is_formula(f.state));
  EXPECT_EQ(f.formula, image(0, 1).formula) << "one record for both cells";
  const CellImage t = image(5, 2);
  ASSERT_EQ(cell_kind(t.state), CELL_LONG_TEXT);
  EXPECT_NE(t.value.long_text, image(0, 2).value.long_text) << "a text of its own";
}

TEST_F(CellCopyTest, ValuesOnlyDropTheFormula) {
  enter(0, 0, "4");
  enter(0, 1, "=A1*2");
  ASSERT_EQ(copy(0, 1, 3, 3, COPY_VALUES), 1);
  const CellImage v = image(3, 3);
  EXPECT_FALSE(cell_is_formula(v.state));
  EXPECT_EQ(cell_kind(v.state), CELL_NUMBER);
  EXPECT_EQ(number(3, 3), number(0, 1));
}

// The destination is the left operand: 10 - 3 gives 7 and 10 / 4 gives 2.5. An empty destination
// counts as 0, so subtracting 3 gives -3, and a text source leaves the 10 alone.
TEST_F(CellCopyTest, ArithmeticWithTheDestination) {
  struct Case {
    int mode;
    const char *source, *dest;
    double expected;
    int kind;
  } cases[] = {
      {COPY_ADD, "3", "10", 13, CELL_NUMBER},
      {COPY_SUBTRACT, "3", "10", 7, CELL_NUMBER},
      {COPY_MULTIPLY, "3", "10", 30, CELL_NUMBER},
      {COPY_DIVIDE, "4", "10", 2.5, CELL_NUMBER},
      {COPY_DIVIDE, "0", "10", 0, CELL_ERROR},
      {COPY_SUBTRACT, "3", "", -3, CELL_NUMBER},
      {COPY_ADD, "word", "10", 10, CELL_NUMBER},
      {COPY_EMPTY_ONLY_FIRST, "3", "10", 10, CELL_NUMBER},
      {COPY_EMPTY_ONLY_LAST, "3", "", 3, CELL_NUMBER},
  };
  int row = 0;
  for (const Case &c : cases) {
    // A row for each case keeps one result from becoming another's operand.
    row++;
    enter(row, 0, c.source);
    if (c.dest[0] != 0) enter(row, 1, c.dest);
    ASSERT_EQ(copy(row, 0, row, 1, c.mode), 1) << row;
    const CellImage d = image(row, 1);
    EXPECT_EQ(cell_kind(d.state), c.kind) << row;
    if (c.kind == CELL_NUMBER) {
      EXPECT_DOUBLE_EQ(d.value.number, c.expected) << row;
    } else {
      EXPECT_EQ(d.value.error, 9) << row;
    }
  }
}

TEST_F(CellCopyTest, FormatsOnlyKeepTheContent) {
  enter(0, 0, "4");
  enter(0, 1, "text");
  cell_lookup(doc_, 0, 0, 0);
  // Written through the slot, because the image is only a copy of the cell.
  cell_lookup_state.slot->format = 0x23;
  ASSERT_EQ(copy(0, 0, 0, 1, COPY_FORMATS), 1);
  const CellImage d = image(0, 1);
  EXPECT_EQ(cell_kind(d.state), CELL_SHORT_TEXT);
  EXPECT_EQ(d.format, 0x23);
  const int32_t cells = doc_->cell_count;
  ASSERT_EQ(copy(0, 0, 4, 4, COPY_FORMATS), 1);
  // The number 4 stays behind, yet the new blank cell still adds one to the cell count.
  EXPECT_EQ(cell_kind(image(4, 4).state), CELL_BLANK);
  EXPECT_EQ(doc_->cell_count, cells + 1);
}

TEST_F(CellCopyTest, AnEmptySourceLeavesTheDestination) {
  enter(0, 1, "10");
  // One destination serves all the modes, as each must leave its 10 in place.
  for (int mode = COPY_WHOLE; mode <= COPY_VALUES_TRANSLATED; mode++) {
    ASSERT_EQ(copy(7, 7, 0, 1, mode), 1) << mode;
    EXPECT_EQ(number(0, 1), 10) << mode;
  }
}

TEST_F(CellCopyTest, AnotherDocumentGetsTheStyleAndItsOwnFormula) {
  WorksheetDocument *other = nullptr;
  ASSERT_EQ(new_test_document("Other", 1, &other), 1);
  ASSERT_EQ(install_test_formats(other, 1), 1);
  other->formats[0].ref_count = 1;
  enter(0, 0, "4");
  enter(0, 1, "=A1*2");
  ASSERT_EQ(cell_make_room(other, 0, 2, 2, 2), 1);
  ASSERT_EQ(cell_copy(doc_, 0, 0, 1, other, 0, 2, 2, COPY_WHOLE), 1);
  cell_lookup(other, 0, 2, 2);
  ASSERT_TRUE(cell_is_formula(cell_lookup_state.image.state));
  // A single use shows that the record belongs to the other document's cell alone.
  EXPECT_EQ(formula_record(other, cell_lookup_state.image.formula)->use_count, 1);
  // Emptied first so that the values-only copy does not start from the formula just placed there.
  cell_clear(other, 0, 2, 2);
  ASSERT_EQ(cell_make_room(other, 0, 2, 2, 2), 1);
  ASSERT_EQ(cell_copy(doc_, 0, 0, 1, other, 0, 2, 2, COPY_VALUES), 1);
  double v = 0;
  cell_number_value(other, 0, 2, 2, &v);
  EXPECT_EQ(v, 8);
  doc_free(other, 1);
}

TEST_F(CellCopyTest, ABlockCopyInTheDocumentSharesTheRecordAndMovesRelativeReferences) {
  enter(0, 0, "4");
  enter(1, 0, "6");
  enter(0, 1, "=A1*2+$A$1");
  const int16_t rows[2] = {0, 0};
  const int16_t columns[2] = {1, 1};
  const int16_t to_rows[2] = {1, 1};
  const int16_t sheets[2] = {0, 0};
  ASSERT_EQ(
      sheet_copy_block(rows, columns, doc_, sheets, to_rows, columns, doc_, sheets, COPY_WHOLE), 1);
  const CellImage copied = image(1, 1);
  ASSERT_TRUE(cell_is_formula(copied.state));
  EXPECT_EQ(copied.formula, image(0, 1).formula);
  // Read from B2 the references are A2 and $A$1.
  CurrentCellGuard cell;
  current_document = doc_;
  current_sheet = 0;
  // Relative references are resolved from the current cell, so B2 must be set before the scan: A1
  // as typed in B1 then reads as A2, while $A$1 stays.
  current_row = 1;
  current_column = 1;
  ASSERT_EQ(token_scan_formula(doc_, copied.formula), 1);
  const int16_t expected[2][2] = {{1, 0}, {0, 0}};
  for (const auto &at : expected) {
    // With these flags the scan is expected to stop at the two references in turn, passing over
    // the constant 2 and the operators.
    ASSERT_NE(bytecode_next_token(SCAN_LOCAL_REFS | SCAN_DECODE), TOKEN_CLASS_END);
    EXPECT_EQ(token_scan.ref.first_row, at[0]);
    EXPECT_EQ(token_scan.ref.first_column, at[1]);
    token_scan_skip();
  }
}

}  // namespace
