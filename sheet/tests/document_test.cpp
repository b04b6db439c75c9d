// The document record's own operations: shadow copies of linked
// documents, the walk range bounded by the used range, the view, and the
// operation record with the modified flag.
#include "sheet/document.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/control_record.h"
#include "sheet/draw_object.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

namespace {

// Gives each test a registered source document that is also the current one. The shadow target is
// made only by the test that needs it, so TearDown checks it for null. The walk iterator is a
// global that tests overwrite, so it is saved before anything else and put back last.
class DocumentTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    range_iter_save(&saved_iter_);
    ASSERT_EQ(doc_new_registered(pstr_temp("Src"), 1, &source_, 0, 0, 2), 1);
    current_document = source_;
    current_sheet = 0;
  }

  void TearDown() override {
    if (target_ != nullptr) doc_free(target_, 1);
    doc_free(source_, 1);
    range_iter_restore(&saved_iter_);
  }

  // Stores a constant number, then ORs the link flags into the slot, which can be looked up only
  // once the cell is stored. A failed ASSERT here leaves just this helper; the calling test runs
  // on.
  void number(WorksheetDocument *d, int sheet, int row, int column, double value,
              uint16_t link_flags = 0) {
    CellImage tmpl{};
    tmpl.value.number = value;
    ASSERT_EQ(store_cell(d, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
    cell_slot_find(d, sheet, row, column)->link_flags |= link_flags;
  }

  void text_cell(WorksheetDocument *d, int sheet, int row, int column, const std::string &value,
                 uint16_t link_flags = 0) {
    CellImage tmpl{};
    const LenString *s = pstr_temp(value);
    // The string carries its length in byte 0, so s[0] is passed as the text length.
    ASSERT_EQ(store_cell(d, sheet, row, column, s, &tmpl, STORE_TEXT, s[0]), 1);
    cell_slot_find(d, sheet, row, column)->link_flags |= link_flags;
  }

  // The target's cell as a string: its number or text, "-" when empty.
  std::string target_cell(int sheet, int row, int column) {
    // The lookup leaves its result in the global cell_lookup_state. The image below refers to that
    // global, so it holds only until the next lookup; the returned string is a copy.
    cell_lookup(target_, sheet, row, column);
    const CellImage &image = cell_lookup_state.image;
    // The cast drops any fraction, so this helper can tell only whole numbers apart.
    if (cell_kind(image.state) == CELL_NUMBER)
      return std::to_string(static_cast<int>(image.value.number));
    if (const LenString *t = cell_image_text(&image)) return from_pstr(t);
    return "-";
  }

  WorksheetDocument *source_ = nullptr;
  WorksheetDocument *target_ = nullptr;
  DocumentStateGuard saved_cell_;
  RangeIterState saved_iter_{};
};

TEST_F(DocumentTest, ShadowCopyTakesMarkedAndListedCellsAsValues) {
  number(source_, 0, 0, 0, 1, CELL_LINK_RECALC);
  text_cell(source_, 0, 0, 1, "a text of some length", CELL_LINK_RECALC);
  number(source_, 0, 0, 2, 5);  // neither marked nor listed
  number(source_, 1, 3, 3, 7);  // in a recalculation range of sheet 1
  // The test never frees these two arrays; from here on they belong to the document. Entry i of
  // the keys gives the sheet for entry i of the bounds.
  source_->range_list = static_cast<SheetBounds *>(mem_alloc_zero(sizeof(SheetBounds)));
  source_->range_list_keys = static_cast<int16_t *>(mem_alloc_zero(sizeof(int16_t)));
  // These bounds take in row 3, column 3, and key 1 ties them to sheet 1. That is why the 7 is
  // copied although its cell carries no link flag.
  source_->range_list[0] = SheetBounds{3, 4, 3, 3};
  source_->range_list_keys[0] = 1;
  source_->range_list_count = 1;

  target_ = doc_new_record(source_, nullptr);
  ASSERT_NE(target_, nullptr);
  // name_define takes no document, so the target is made current while the name is defined and the
  // source is put back afterwards.
  current_document = target_;
  ASSERT_EQ(name_define(pstr_temp("Part"), pstr_temp("Src:A1..C1")), 1);
  current_document = source_;

  ASSERT_EQ(doc_copy_named_range_cells(source_, target_, 0), 1);
  EXPECT_EQ(target_cell(0, 0, 0), "1");
  EXPECT_EQ(target_cell(0, 0, 1), "a text of some length");
  // C1 lies inside the named range, but being in the range does not get a value copied without a
  // flag or a listed range.
  EXPECT_EQ(target_cell(0, 0, 2), "-");
  EXPECT_EQ(target_cell(1, 3, 3), "7");
  // Room was made for the name's row up to its last non-empty cell.
  EXPECT_NE(cell_slot_find(target_, 0, 0, 2), nullptr);
  EXPECT_EQ(target_->sheet_count, 2);

  // A changed value is written again and marked; an emptied one is cleared.
  cell_lookup(source_, 0, 0, 0);
  number(source_, 0, 0, 0, 2);
  cell_remove_content(source_, cell_slot_find(source_, 0, 0, 1), 0, 0, 0, 1);
  ASSERT_EQ(doc_copy_named_range_cells(source_, target_, 1), 1);
  EXPECT_EQ(target_cell(0, 0, 0), "2");
  EXPECT_EQ(target_cell(0, 0, 1), "-");
  EXPECT_TRUE(cell_slot_find(target_, 0, 0, 0)->marks & CELL_MARK_RECALC);
}

// The cases share one document and run in order, so the empty case must come first. With no cells
// the range shrinks to its first cell, row 3 and column 2, and does not turn inside out. With
// cells at (10, 1) and (4, 4) the last row comes from one and the last column from the other,
// giving 10 and 4.
TEST_F(DocumentTest, UsedRangeBoundsTheWalkRange) {
  struct Case {
    bool cells;
    int16_t last_row, last_column;
  } cases[] = {{false, 3, 2}, {true, 10, 4}};
  for (const Case &c : cases) {
    if (c.cells) {
      number(source_, 0, 10, 1, 1);
      number(source_, 0, 4, 4, 1);
    }
    // Set again for each case because the update overwrites the open ends, 0x7fff, with the bounds
    // it finds.
    range_iter.range = RangeRef{3, 0x7fff, 2, 0x7fff, source_, 0, 0};
    used_range_bounds_update();
    EXPECT_EQ(range_iter.range.last_row, c.last_row);
    EXPECT_EQ(range_iter.range.last_column, c.last_column);
    EXPECT_EQ(range_iter.range.first_row, 3);
  }
}

TEST_F(DocumentTest, SavingTheViewOfNoWindowChangesNothing) {
  source_->view.pointer_row = 9;
  current_row = 4;
  // Without a window the current row 4 must not reach the view, which keeps its 9.
  sheetwin_save_view(nullptr);
  EXPECT_EQ(source_->view.pointer_row, 9);
}

TEST_F(DocumentTest, OperationRecordBindsToTheDocumentOrToNothing) {
  current_sheet = 1;
  current_row = 5;
  current_column = 6;
  oprec_begin(OPREC_ENTRY);
  EXPECT_EQ(operation_record.kind, OPREC_ENTRY);
  EXPECT_EQ(operation_record.document, source_);
  EXPECT_EQ(operation_record.window, nullptr);  // no front worksheet window
  EXPECT_EQ(operation_record.sheet, 1);
  EXPECT_EQ(operation_record.row, 5);
  EXPECT_EQ(operation_record.column, 6);
  // Set by hand so that the next oprec_begin can be seen to clear it.
  operation_record.done = 1;

  // A negative kind is stored as its positive value but leaves the record without a document; the
  // sheet is still filled in.
  oprec_begin(-OPREC_TEXT_EDIT);
  EXPECT_EQ(operation_record.kind, OPREC_TEXT_EDIT);
  EXPECT_EQ(operation_record.document, nullptr);
  EXPECT_EQ(operation_record.window, nullptr);
  EXPECT_EQ(operation_record.sheet, 1);
  EXPECT_EQ(operation_record.done, 0);
  // The record is a global, so it is emptied for the tests that follow.
  operation_record = OperationRecord{};
}

TEST_F(DocumentTest, UndoCopyNeedsAFrontWindow) {
  EXPECT_EQ(undo_save_selection(), 0);
  EXPECT_EQ(operation_record.undo_document, nullptr);
}

// Two control hosts are chained on sheet 0, both with changed controls. Only the text box counts
// and loses its flag; the text field keeps its own.
TEST_F(DocumentTest, ChangedTextControlsMarkTheDocumentModified) {
  ControlRecord control{};
  control.type = CONTROL_TEXT_BOX;
  control.flags = CONTROL_CHANGED;
  ControlRecord other{};
  other.type = CONTROL_TEXT_FIELD;
  other.flags = CONTROL_CHANGED;
  DrawObject host{};
  host.type = OBJECT_CONTROL_HOST;
  host.data = &control;
  DrawObject second{};
  second.type = OBJECT_CONTROL_HOST;
  second.data = &other;
  host.next = &second;
  source_->sheets[0].objects = &host;

  EXPECT_EQ(doc_update_modified(source_, 1), 1);
  EXPECT_EQ(control.flags & CONTROL_CHANGED, 0);
  EXPECT_NE(other.flags & CONTROL_CHANGED, 0);  // not a text box
  control.flags |= CONTROL_CHANGED;
  // With 0 as the second argument the flag is cleared as well, but the change is not reported. The
  // next call with 1 therefore finds nothing and gives 0, which also shows that the earlier result
  // of 1 is not remembered.
  EXPECT_EQ(doc_update_modified(source_, 0), 0);
  EXPECT_EQ(control.flags & CONTROL_CHANGED, 0);
  EXPECT_EQ(doc_update_modified(source_, 1), 0);
  // The objects live on the stack, so they must be unhooked before TearDown frees the document.
  source_->sheets[0].objects = nullptr;
}

}  // namespace
