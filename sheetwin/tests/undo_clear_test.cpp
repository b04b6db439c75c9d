// Clearing, erasing and the undo of the last operation on a real document
// in a worksheet window: the statements run through the dispatcher, the
// cells are read back through lookups and their slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "data/messages.h"
#include "formula/recalc.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "script/run_script.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/clear_cells.h"
#include "sheet/doc_attach_file.h"
#include "sheet/draw_object.h"
#include "sheet/entry_line.h"
#include "sheet/formula_table.h"
#include "sheet/insert_delete.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/row_table.h"
#include "sheet/undo.h"
#include "sheetwin/tests/selection_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"
#include "vt/lib/data_grid.h"

namespace {

// Runs clears, entries, fills, pastes, cuts, insertions and deletions on a real sheet and checks
// that the last operation can be undone and redone until something commits it. A test fills cells
// with put, which commits each entry, selects a range and starts the operation by a statement or a
// direct call; operation_record then names its kind. A second undo does the operation again, and
// oprec_end(0) makes the present state final. Results are read as lookups see them or from the
// stored slots, which still exist while a clear can be undone.
struct Cell {
  int row, column;
};

// "B4" as a row and column.
Cell at(const char *name) { return Cell{std::stoi(name + 1) - 1, name[0] - 'A'}; }

class UndoClearTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    vstack_reserve(1);
    current_document = doc_;
    current_sheet = doc_->current_sheet;
    // The record is global, so it is emptied here to keep an undo from reaching back before the
    // test.
    operation_record = OperationRecord{};
  }
  void TearDown() override {
    // The open operation is committed first, while the document whose cells and objects it
    // concerns still exists.
    oprec_end(0);
    entry_release_held(nullptr);
    pending_error = PendingError{};
    SelectionTest::TearDown();
  }

  // Enters `typed` into the cell as the entry line does; an entry into the
  // current cell is recorded for undo.
  int enter(const char *name, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    const Cell c = at(name);
    EntryRequest request{};
    request.range.document = doc_;
    request.range.first_sheet = request.range.last_sheet = doc_->current_sheet;
    request.range.first_row = request.range.last_row = static_cast<int16_t>(c.row);
    request.range.first_column = request.range.last_column = static_cast<int16_t>(c.column);
    // As the entry line gives them: a number, or a text with its value.
    ValueRecord value{};
    // The first character and the digits decide the form: "=6*7" goes in as a formula, "17" as a
    // number and the rest as text. A sign or a decimal point also makes a text. The string must
    // not be empty, since it would pass as all digits and std::stod would throw.
    if (typed[0] == '=') {
      request.formula = typed.c_str();
    } else if (typed.find_first_not_of("0123456789") == std::string::npos) {
      value.tag = VAL_NUMBER;
      value.number = std::stod(typed);
      request.value = &value;
    } else {
      const LenString *held = to_pstr(typed, buf);
      value.tag = VAL_HEAP_TEXT;
      // The payload carries the pointer to the text, not its characters, so buf has to live until
      // enter_cell returns.
      std::memcpy(value.payload, &held, sizeof held);
      request.value = &value;
      request.text = buf;
    }
    return enter_cell(&request);
  }
  // Enters and commits at once, outside any record.
  void put(const char *name, const std::string &typed) {
    ASSERT_EQ(enter(name, typed), 1) << name;
    // With the entry committed, a later undo concerns the operation under test and not the
    // preparation of its cells.
    oprec_end(0);
    entry_release_held(nullptr);
  }
  void recalc() {
    doc_recalc_requested(doc_) = 1;
    recalculate(1);
  }
  void select(const char *first, const char *last) {
    // The selection item takes both rows before both columns, so the names must be the top left
    // and bottom right cells.
    const Cell a = at(first), b = at(last);
    set_list({{SEL_ITEM_CELLS, a.row, b.row, a.column, b.column}});
  }
  // The cell as lookups see it.
  CellImage look(const char *name) {
    const Cell c = at(name);
    // The lookup leaves its result in a global state; returning the image by value keeps it from
    // being overwritten by the next lookup.
    cell_lookup(doc_, doc_->current_sheet, c.row, c.column);
    return cell_lookup_state.image;
  }
  double number(const char *name) {
    const Cell c = at(name);
    // If the lookup writes nothing, this odd start value comes back and fails the comparison.
    double v = -12345;
    cell_number_value(doc_, doc_->current_sheet, c.row, c.column, &v);
    return v;
  }
  std::string edit_text(const char *name) {
    const Cell c = at(name);
    LenString buf[PSTR_MAX_LEN + 2] = {};
    cell_edit_text(doc_, doc_->current_sheet, c.row, c.column, buf);
    // The first element is the length, so the characters begin one further on. The buffer starts
    // zeroed, so an untouched one reads as an empty string.
    return std::string(reinterpret_cast<const char *>(buf) + 1);
  }
  CellSlot *slot(const char *name) {
    const Cell c = at(name);
    // Finds the stored cell even when it is marked erased and reads as empty. The result is null
    // once the cell is gone, so tests that follow the pointer need a cell that still exists.
    return cell_slot_find(doc_, doc_->current_sheet, c.row, c.column);
  }
  int run(const char *statement) { return run_script_text_ex(statement, 1); }
  SheetRecord *sheet() { return sheet_record_of(doc_, doc_->current_sheet); }

  // A drawing object of `type` on the sheet, anchored at A1, and a
  // selection item naming it after the window's first item.
  DrawObject *add_object(uint16_t type, void *data = nullptr) {
    // The object comes from the program's allocator and not from the test's stack, because
    // committing a clear frees it.
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    object->type = type;
    object->data = data;
    object->next = sheet()->objects;
    // The new object goes to the front, and the sheet's and the document's list heads must both
    // point at it.
    sheet()->objects = doc_->objects = object;
    return object;
  }
  void select_object(DrawObject *object, bool alone) {
    SelectionItem item{};
    item.kind = SEL_ITEM_OBJECT;
    item.object = object;
    if (alone) {
      list_free_all(&tail_->sel.head);
      // The head item is part of the window's tail and not a block of its own, so it is reset in
      // place after the list is freed.
      tail_->sel.head = SelectionItem{};
    }
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &item), 1);
  }
  bool on_sheet(const DrawObject *wanted) {
    // Compares addresses and does not look into the wanted object, so it may be asked about one
    // that has been freed.
    for (const DrawObject *o = sheet()->objects; o != nullptr; o = o->next) {
      if (o == wanted) return true;
    }
    return false;
  }
};

// Clearing parts

TEST_F(UndoClearTest, ClearFormulasLeavesTheLastValueAsAConstantWithItsFormat) {
  // The chain gives 42, 43 and 44, so each cell turned into a constant can be told from the
  // others.
  put("A1", "=6*7");
  put("A2", "=A1+1");
  put("A3", "=A2+1");
  recalc();
  const uint16_t format = look("A1").format;
  select("A1", "A1");
  const int16_t counter = doc_->change_counter;
  ASSERT_EQ(sheet_clear_parts(2), 1);
  const CellImage cell = look("A1");
  EXPECT_FALSE(cell.state & CELL_FORMULA);
  EXPECT_EQ(cell_kind(cell.state), CELL_NUMBER);
  EXPECT_EQ(number("A1"), 42);
  EXPECT_EQ(cell.format, format);
  // Three formulas were entered and one has become a constant.
  EXPECT_EQ(doc_->formula_cell_count, 2);
  // With windows on a display, repainting may count as well.
  EXPECT_GT(doc_->change_counter, counter);
  EXPECT_EQ(doc_->modified, 1);
  // The statement's sub-command 2, and a mode it does not give, clear the
  // formulas too.
  select("A2", "A2");
  ASSERT_EQ(run("CLEAR FORMULAS"), 1);
  EXPECT_FALSE(slot("A2")->state & CELL_FORMULA);
  EXPECT_EQ(number("A2"), 43);
  select("A3", "A3");
  ASSERT_EQ(sheet_clear_parts(9), 1);
  EXPECT_FALSE(slot("A3")->state & CELL_FORMULA);
  EXPECT_EQ(number("A3"), 44);
  EXPECT_EQ(doc_->formula_cell_count, 0);
}

TEST_F(UndoClearTest, ClearContentsThenFormatsLeaveACountedBlankWithTheDefaultFormat) {
  CellImage tmpl{};
  tmpl.format = 0x0025;
  tmpl.value.number = 5;
  // Stored directly, since an entry through put has no way to give the cell this number format.
  ASSERT_EQ(store_cell(doc_, doc_->current_sheet, 0, 0, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  put("A2", "=1/0");
  select("A1", "A2");
  const int32_t cells = doc_->cell_count;
  ASSERT_EQ(run("CLEAR CONTENTS"), 1);
  EXPECT_EQ(slot("A1")->state, CELL_BLANK);
  EXPECT_EQ(slot("A1")->format, 0x0025) << "the number format stays";
  EXPECT_EQ(cell_kind(slot("A2")->state), CELL_BLANK) << "a formula cell goes too";
  EXPECT_EQ(doc_->cell_count, cells) << "a blank with a format still counts";
  ASSERT_EQ(run("CLEAR FORMATS"), 1);
  EXPECT_EQ(slot("A1")->format, cell_default_format);
  EXPECT_EQ(slot("A1")->style, 0);
  EXPECT_EQ(slot("A1")->marks, 0);
}

TEST_F(UndoClearTest, LockedCellsOfAProtectedDocumentStopTheClearWith1020) {
  put("A1", "=2+3");
  slot("A1")->state |= CELL_LOCKED;
  doc_->protection = 1;
  // Just A1 is locked, yet the whole range must be refused, not merely that cell.
  select("A1", "A3");
  EXPECT_EQ(run("CLEAR FORMULAS"), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  EXPECT_TRUE(cell_is_formula(slot("A1")->state));
  // Erasing goes through another function than clearing parts, so its refusal is checked
  // separately.
  EXPECT_EQ(sheet_clear_selection(), 0);
  EXPECT_TRUE(cell_is_formula(slot("A1")->state)) << "nothing is erased";
  doc_->protection = 0;
}

// Erasing and its undo

TEST_F(UndoClearTest, ClearKeepsTheSlotsAndUndoTogglesThemWithoutCopying) {
  put("A1", "1");
  put("A2", "a long text of many letters");
  put("A3", "=A1+1");
  // With A1 = 1, A3 is 2 and B1 is 4. B1 lies outside the selection, so it shows whether
  // dependents notice the clear and its undo.
  put("B1", "=A3*2");
  recalc();
  select("A1", "A3");
  // The text's address and the formula's number are kept to prove that undo shows the same content
  // again and not a copy.
  const LenString *text = slot("A2")->value.long_text;
  const uint16_t formula = slot("A3")->formula;
  const int32_t cells = doc_->cell_count;
  ASSERT_EQ(run("CLEAR"), 1);
  EXPECT_EQ(operation_record.kind, OPREC_CLEAR);
  for (const char *name : {"A1", "A2", "A3"}) {
    EXPECT_EQ(look(name).state, 0) << name << " reads as empty";
    // The slot survives behind the empty reading; this mark is what lets undo bring the cell back
    // in place.
    EXPECT_TRUE(slot(name)->state & CELL_ERASED) << name;
  }
  recalc();
  EXPECT_EQ(number("B1"), 0) << "its dependent saw the cells go";

  int16_t counter = doc_->change_counter;
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(doc_->change_counter, counter + 1);
  EXPECT_EQ(edit_text("A2"), "a long text of many letters");
  EXPECT_EQ(edit_text("A3"), "=A1+1");
  recalc();
  EXPECT_EQ(number("B1"), 4) << "the formula is tracked again";
  EXPECT_EQ(slot("A2")->value.long_text, text) << "the content never moved";

  // Done again, the clear itself counts a change too.
  counter = doc_->change_counter;
  ASSERT_EQ(run("REDO"), 1);
  EXPECT_GT(doc_->change_counter, counter);
  EXPECT_EQ(look("A1").state, 0);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(number("A1"), 1);
  EXPECT_EQ(slot("A2")->value.long_text, text);
  EXPECT_EQ(slot("A3")->formula, formula);

  // Redone once more and committed, the cells are gone for good.
  ASSERT_EQ(run("UNDO"), 1);
  oprec_end(0);
  // Up to the commit the three cells had slots; now they leave the count and just B1 remains.
  EXPECT_EQ(doc_->cell_count, cells - 3);
  EXPECT_EQ(slot("A1"), nullptr);
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
}

TEST_F(UndoClearTest, UndoOfAClearBringsBackItsObjectsAndTheCommitFreesThem) {
  put("A1", "7");
  DrawObject *line = add_object(OBJECT_LINE);
  // This object is not selected, so it shows that the clear and its commit touch nothing beyond
  // the selection.
  DrawObject *kept = add_object(OBJECT_LINE);
  select("A1", "A1");
  // Added behind the cell item, so one clear covers both a cell and an object.
  select_object(line, false);
  ASSERT_EQ(run("CLEAR"), 1);
  EXPECT_TRUE(line->type & OBJECT_DELETED);
  EXPECT_FALSE(kept->type & OBJECT_DELETED);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(line->type, OBJECT_LINE);
  EXPECT_EQ(number("A1"), 7);
  // This second undo repeats the clear, so the next command finds it in the done state and commits
  // the removal.
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_TRUE(line->type & OBJECT_DELETED);
  // Any other command commits the clear.
  select("C1", "C1");
  ASSERT_EQ(run("CLEAR FORMATS"), 1);
  EXPECT_FALSE(on_sheet(line));
  EXPECT_TRUE(on_sheet(kept));
  EXPECT_EQ(slot("A1"), nullptr);
}

TEST_F(UndoClearTest, AClearLeavesEveryViewOfTheDocumentAtItsPointerWithoutTheObject) {
  WindowRecord *other = open_worksheet_window(doc_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(other, nullptr);
  WorksheetWindowTail *second = sheetwin_tail(other);
  DrawObject *line = add_object(OBJECT_LINE);
  SelectionItem item{};
  item.kind = SEL_ITEM_OBJECT;
  item.object = line;
  // Both windows select the same object, since a reference left in either selection would outlive
  // the object once the clear is committed.
  for (WorksheetWindowTail *tail : {tail_, second}) {
    list_free_all(&tail->sel.head);
    tail->sel.head = item;
    tail->sel.current = &tail->sel.head;
  }
  // The second view's pointer is put on D3, so that each view can be seen to return to its own
  // pointer.
  second->view.pointer_row = 2;
  second->view.pointer_column = 3;
  const int16_t first_pointer[2] = {tail_->view.pointer_row, tail_->view.pointer_column};
  ASSERT_EQ(run("CLEAR"), 1);
  EXPECT_TRUE(line->type & OBJECT_DELETED);
  for (const WorksheetWindowTail *tail : {tail_, second}) {
    for (const SelectionItem *i = &tail->sel.head; i != nullptr; i = i->next)
      EXPECT_NE(i->kind, SEL_ITEM_OBJECT);
  }
  EXPECT_EQ(second->view.pointer_row, 2);
  EXPECT_EQ(second->view.pointer_column, 3);
  EXPECT_EQ(tail_->view.pointer_row, first_pointer[0]);
  EXPECT_EQ(tail_->view.pointer_column, first_pointer[1]);
  // The extra window is closed before the fixture takes down the document it shows.
  worksheet_window_forget(other);
}

TEST_F(UndoClearTest, ACommandAfterACutMakesItFinal) {
  put("A1", "1");
  put("A2", "2");
  select("A1", "A2");
  // The cell half of a cut, recorded as the clipboard command does.
  ASSERT_EQ(sheet_clear_selection(), 1);
  // The direct call erases the cells; this names the erasure as a cut, so it must follow a
  // successful call.
  oprec_begin(OPREC_CUT);
  EXPECT_TRUE(slot("A1")->state & CELL_ERASED);
  select("D4", "D4");
  ASSERT_EQ(run("CLEAR CONTENTS"), 1);
  // Clearing contents ends the cut and leaves no record of its own, so the undo further down has
  // nothing to act on.
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
  EXPECT_EQ(slot("A1"), nullptr);
  EXPECT_EQ(slot("A2"), nullptr);
  // D4 was empty, and clearing its contents must not create a cell there.
  EXPECT_EQ(doc_->cell_count, 0);
  const int16_t counter = doc_->change_counter;
  EXPECT_EQ(undo_command(), 1) << "nothing left to undo";
  EXPECT_EQ(doc_->change_counter, counter);
}

TEST_F(UndoClearTest, WithoutARecordUndoChangesNothingAndSucceeds) {
  put("A1", "3");
  const int16_t counter = doc_->change_counter;
  EXPECT_EQ(undo_command(), 1);
  EXPECT_EQ(doc_->change_counter, counter);
  EXPECT_EQ(number("A1"), 3);
  EXPECT_EQ(undo_in_progress, 0);
}

TEST_F(UndoClearTest, ACutOfChartsWithASelectedElementActsOnTheElementOnly) {
  put("A1", "5");
  put("A2", "6");
  chart_glue_init();
  auto *chart = vt_new<VtChart>();
  auto *grid = vt_new<VtDataGrid>();
  // The source covers rows 0 to 1 of column 0, that is A1 and A2, which gives the chart a series
  // to select.
  grid->SetSourceRange(GridRangeRecord{0, 1, 0, 0, doc_->current_sheet}, doc_);
  ASSERT_EQ(chart->AttachDataGrid(grid), VT_OK);
  // The test gives up its own reference as soon as the grid is attached; the chart goes on using
  // the grid.
  grid->Release();
  ChartItemId plot;
  plot.kind = VT_ITEM_PLOT;
  ASSERT_EQ(chart->SelectItem(plot), VT_OK);
  DrawObject *object = add_object(OBJECT_CHART, chart);
  select_object(object, true);
  EXPECT_EQ(chart_glue_selected_item_kind(chart), 5) << "the plot";
  ChartItemId series;
  series.kind = VT_ITEM_SERIES;
  series.index[0] = 0;
  ASSERT_EQ(chart->SelectItem(series), VT_OK);
  EXPECT_EQ(chart_glue_selected_item_kind(chart), 4) << "a series";
  // The 0 says that no cells or objects were erased: the call dealt with the selected series and
  // dropped the element selection, so the same call further down reaches the chart itself.
  EXPECT_EQ(sheet_clear_selection(), 0);
  EXPECT_EQ(chart_glue_selected_item_kind(chart), 0) << "the element was acted on";
  EXPECT_EQ(object->type, OBJECT_CHART) << "the chart stays";
  EXPECT_EQ(operation_record.kind, OPREC_NONE);
  EXPECT_EQ(number("A1"), 5);
  // Without a selected element the chart itself is erased.
  EXPECT_EQ(sheet_clear_selection(), 1);
  EXPECT_TRUE(object->type & OBJECT_DELETED);
  // As with the cut above, a direct call needs its record begun by hand before undo can act on it.
  oprec_begin(OPREC_CLEAR);
  EXPECT_EQ(undo_command(), 1);
  EXPECT_EQ(object->type, OBJECT_CHART);
}

// Entries

TEST_F(UndoClearTest, UndoOfAnEntryIntoAnEmptyCellEmptiesItAndRedoBringsItBack) {
  // Entered without put, which would commit at once and leave nothing to undo.
  ASSERT_EQ(enter("A1", "a text long enough for its own block"), 1);
  ASSERT_EQ(operation_record.kind, OPREC_ENTRY);
  EXPECT_EQ(doc_->cell_count, 1);
  int16_t counter = doc_->change_counter;
  ASSERT_EQ(undo_command(), 1);
  EXPECT_EQ(look("A1").state, 0);
  EXPECT_EQ(doc_->cell_count, 0);
  EXPECT_EQ(doc_->change_counter, counter + 1);
  counter = doc_->change_counter;
  ASSERT_EQ(undo_command(), 1);
  EXPECT_EQ(edit_text("A1"), "a text long enough for its own block");
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_EQ(doc_->change_counter, counter + 1);
  // Taken back and committed: the text is released (the leak check sees
  // it) and the cell stays empty.
  ASSERT_EQ(undo_command(), 1);
  // Committed in the undone state, so the held text must be freed and not put back into the cell.
  oprec_end(0);
  EXPECT_EQ(look("A1").state, 0);
  EXPECT_EQ(doc_->cell_count, 0);
}

TEST_F(UndoClearTest, UndoOfAnEntryOverAFormulaTracksTheFormulaAgain) {
  put("A1", "2");
  put("A2", "=A1*3");
  put("B1", "=A2+1");
  recalc();
  // An entry is recorded when it goes into the current cell, so the pointer and the current row
  // and column are all moved to A2 first.
  set_pointer(1, 0);
  current_row = 1;
  current_column = 0;
  ASSERT_EQ(enter("A2", "10"), 1);
  ASSERT_EQ(operation_record.kind, OPREC_ENTRY);
  recalc();
  EXPECT_EQ(number("B1"), 11);
  ASSERT_EQ(undo_command(), 1);
  EXPECT_EQ(edit_text("A2"), "=A1*3");
  recalc();
  // A2 is 2 * 3 = 6 again, so B1 is 7 and no longer the 11 that came from the typed 10.
  EXPECT_EQ(number("B1"), 7);
  // put also commits the undone entry, so the restored formula has to follow A1 without its
  // record: 4 * 3 + 1 = 13.
  put("A1", "4");
  recalc();
  EXPECT_EQ(number("B1"), 13) << "the restored formula follows its precedent";
}

// Operations that overwrite cells, and the cut

TEST_F(UndoClearTest, UndoOfAFillPastesTheOverwrittenCellsBack) {
  // The fill copies A1 over a text and a formula, so undo has to bring back both kinds of content
  // and not just numbers.
  put("A1", "1");
  put("A2", "a text");
  put("A3", "=2+3");
  select("A1", "A3");
  ASSERT_EQ(run("FILL DOWN"), 1);
  ASSERT_EQ(operation_record.kind, OPREC_FILL_DOWN);
  EXPECT_EQ(number("A3"), 1);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(edit_text("A2"), "a text");
  EXPECT_EQ(edit_text("A3"), "=2+3");
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(number("A2"), 1);
  EXPECT_EQ(number("A3"), 1);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(edit_text("A3"), "=2+3");
}

TEST_F(UndoClearTest, UndoOfAPasteRestoresTheCellsAndRedoPastesAgain) {
  put("A1", "17");
  // The target holds a text and the source a number, so each state of B1 is unmistakable.
  put("B1", "old");
  select("A1", "A1");
  ASSERT_EQ(run("COPY"), 1);
  select("B1", "B1");
  ASSERT_EQ(run("PASTE"), 1);
  ASSERT_EQ(operation_record.kind, OPREC_PASTE);
  EXPECT_EQ(number("B1"), 17);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(edit_text("B1"), "old");
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(number("B1"), 17);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(edit_text("B1"), "old");
}

TEST_F(UndoClearTest, UndoOfACutBringsTheCellsBackAndRedoCutsAgain) {
  put("A1", "1");
  put("A2", "2");
  select("A1", "A2");
  ASSERT_EQ(run("CUT"), 1);
  ASSERT_EQ(operation_record.kind, OPREC_CUT);
  EXPECT_EQ(look("A1").state, 0);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(number("A1"), 1);
  EXPECT_EQ(number("A2"), 2);
  // The record stays after an undo and is marked as taken back, which makes the next undo a redo.
  EXPECT_EQ(operation_record.done, 1);
  // Done again, the cut is a new operation of its own.
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(operation_record.kind, OPREC_CUT);
  EXPECT_EQ(operation_record.done, 0);
  EXPECT_EQ(look("A2").state, 0);
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(number("A2"), 2);
}

// Insertion and deletion

// Book's rows 5..7 are deleted while Other refers into them.
class UndoDeletionTest : public UndoClearTest {
 protected:
  void SetUp() override {
    UndoClearTest::SetUp();
    ASSERT_EQ(doc_create_for_file(pstr_temp("Other"), 1, &other_, 0, 0, 1), 1);
    // The tests edit Book, so it is made the current document again once Other exists.
    current_document = doc_;
  }
  void TearDown() override {
    // The record of a deletion may hold formulas of Other's cells, so it is committed before Other
    // is freed.
    oprec_end(0);
    doc_free(other_, 1);
    UndoClearTest::TearDown();
  }
  void put_in_other(const char *name, const std::string &typed) {
    // The helpers work on doc_, so it is swapped for the call. A failed assertion inside put
    // returns from put alone, so Book is put back in that case too.
    WorksheetDocument *book = doc_;
    doc_ = other_;
    current_document = other_;
    put(name, typed);
    doc_ = book;
    current_document = book;
  }
  std::string other_text(const char *name) {
    WorksheetDocument *book = doc_;
    doc_ = other_;
    const std::string text = edit_text(name);
    doc_ = book;
    return text;
  }
  int32_t row_height(int row) {
    for (int i = 0; i < doc_->row_height_count; i++) {
      // Each run gives the last row it covers, so the first run ending at or after the row holds
      // its height. With runs ending at 4, 5 and the sheet's end, row 5 takes the second and row 7
      // the third.
      if (doc_->row_heights[i].last >= row) return doc_->row_heights[i].size;
    }
    return -1;
  }
  std::string name_text(const char *name) {
    LenString buf[PSTR_MAX_LEN + 2];
    // A successful search leaves the name's range in a global, which is read straight away and
    // shown with rows counted from one.
    if (name_find(to_pstr(name, buf), doc_) < 0) return "lost";
    return std::to_string(name_range.range.first_row + 1) + ".." +
           std::to_string(name_range.range.last_row + 1);
  }
  // Deletes (or inserts) whole rows first..last through the command.
  int edit_rows(int first, int last, int insert) {
    // Rows are given as the user counts them and stored from zero; spanning every column makes it
    // a selection of whole rows.
    set_list({{SEL_ITEM_CELLS, first - 1, last - 1, 0, SHEET_LAST_COLUMN}});
    current_document = doc_;
    return sheet_insert_delete_selection(insert, 0);
  }

  WorksheetDocument *other_ = nullptr;
};

TEST_F(UndoDeletionTest, UndoOfARowDeletionBringsBackCellsHeightsFormulasAndNames) {
  // Each cell holds its own row number, so a moved or lost row shows at once.
  for (int r = 1; r <= 10; r++) put(("A" + std::to_string(r)).c_str(), std::to_string(r));
  // The formulas refer to exactly the deleted rows, to one cell inside them and, from D12, to a
  // row below them that moves up. Other gets one reference into the rows and one past them.
  put("B1", "=SUM(A5..A7)");
  put("C1", "=A6");
  put("D12", "=A10*2");
  put_in_other("A1", "=Book:A6");
  put_in_other("A2", "=Book:A9");
  LenString name[PSTR_MAX_LEN + 2], ref[PSTR_MAX_LEN + 2];
  ASSERT_EQ(name_define(to_pstr("middle", name), to_pstr("$A$6..$B$6", ref)), 1);
  // Rows 4 to 6 counted from zero are the deleted rows 5 to 7, so this range loses all its rows
  // and has to come back through undo.
  doc_->stored_ranges[0] = SheetBounds{4, 6, 0, 1};
  // Row 6 (index 5) is taller than the rest.
  auto *runs = static_cast<SizeRun *>(mem_alloc_zero(3 * sizeof(SizeRun)));
  runs[0] = SizeRun{4, 240};
  runs[1] = SizeRun{5, 720};
  runs[2] = SizeRun{SHEET_LAST_ROW, 240};
  // The document owns its height table, so the old one is freed before the new one, from the same
  // allocator, takes its place.
  mem_free_and_null(&doc_->row_heights);
  doc_->row_heights = runs;
  doc_->row_height_count = 3;

  ASSERT_EQ(edit_rows(5, 7, 0), 1);
  ASSERT_EQ(operation_record.kind, OPREC_DELETE);
  // Rows 5 to 7 are gone, so the former row 8 now stands at row 5.
  EXPECT_EQ(number("A5"), 8);
  EXPECT_EQ(edit_text("C1"), "=#REF");
  EXPECT_EQ(other_text("A1"), "=#REF");
  // The tall row went with the deletion; the row now at index 5 has the ordinary height.
  EXPECT_EQ(row_height(5), 240);

  // The insertion and the paste count their own changes besides the undo.
  const int16_t counter = doc_->change_counter;
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_GT(doc_->change_counter, counter);
  for (int r = 1; r <= 10; r++) EXPECT_EQ(number(("A" + std::to_string(r)).c_str()), r) << r;
  EXPECT_EQ(edit_text("B1"), "=sum(A5..A7)");
  EXPECT_EQ(edit_text("C1"), "=A6");
  EXPECT_EQ(edit_text("D12"), "=A10*2");
  EXPECT_EQ(other_text("A1"), "=Book:A6");
  EXPECT_EQ(other_text("A2"), "=Book:A9");
  // The name lay wholly inside the deleted rows, so it could not be found again by shifting and
  // must be restored.
  EXPECT_EQ(name_text("middle"), "6..6");
  EXPECT_EQ(doc_->stored_ranges[0].first_row, 4);
  EXPECT_EQ(doc_->stored_ranges[0].last_row, 6);
  EXPECT_EQ(row_height(5), 720);
  EXPECT_EQ(row_height(7), 240);
  recalc();
  EXPECT_EQ(number("B1"), 5 + 6 + 7);

  // Done again and taken back again: the same states.
  ASSERT_EQ(run("REDO"), 1);
  EXPECT_EQ(number("A5"), 8);
  EXPECT_EQ(edit_text("C1"), "=#REF");
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(edit_text("C1"), "=A6");
  EXPECT_EQ(other_text("A1"), "=Book:A6");
  EXPECT_EQ(number("A6"), 6);
}

TEST_F(UndoDeletionTest, UndoOfAnInsertionDeletesTheRowsAgain) {
  put("A5", "5");
  put("B1", "=A5");
  // Two rows go in before row 2, so A5 becomes A7 and the reference in B1 moves with it.
  ASSERT_EQ(edit_rows(2, 3, 1), 1);
  ASSERT_EQ(operation_record.kind, OPREC_INSERT);
  EXPECT_EQ(number("A7"), 5);
  EXPECT_EQ(edit_text("B1"), "=A7");
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(number("A5"), 5);
  EXPECT_EQ(edit_text("B1"), "=A5");
  ASSERT_EQ(run("UNDO"), 1);
  EXPECT_EQ(edit_text("B1"), "=A7");
}

// Saved formulas

TEST_F(UndoClearTest, SavedFormulasGoBackAcrossBlocksAndTheRestAreReleased) {
  // A few entries more than one block holds, so saving and restoring have to cross into a second
  // block.
  constexpr int kCells = SAVED_FORMULA_BLOCK_ENTRIES + 6;
  for (int r = 0; r < kCells; r++)
    put(("A" + std::to_string(r + 1)).c_str(), "=row()+" + std::to_string(r));
  // Each cell gets another formula while its old one is kept aside, as a
  // rewrite under way keeps it.
  std::vector<uint16_t> kept(kCells);
  for (int r = 0; r < kCells; r++) {
    const std::string name = "A" + std::to_string(r + 1);
    // The extra reference keeps the old formula alive when the entry below replaces it in the
    // cell.
    formula_addref(doc_, -1, slot(name.c_str())->formula, &kept[r]);
    put(name.c_str(), "=COLUMN()");
  }
  for (int r = 0; r < kCells; r++) ASSERT_EQ(undo_save_formula(nullptr, r, 0, kept[r]), 1);
  // One more is saved and withdrawn again: its reference is the caller's.
  uint16_t extra = 0;
  formula_addref(doc_, -1, slot("A1")->formula, &extra);
  ASSERT_EQ(undo_save_formula(nullptr, 0, 0, extra), 1);
  // The withdrawn entry names A1 with its newer formula; left in the list, it would compete with
  // the older one saved for the same cell.
  undo_withdraw_saved_formula();
  formula_release(doc_, -1, extra);

  undo_restore_saved_formulas();
  EXPECT_EQ(undo_saved_formulas, nullptr);
  for (int r = 0; r < kCells; r++) {
    const std::string name = "A" + std::to_string(r + 1);
    EXPECT_EQ(edit_text(name.c_str()), "=row()+" + std::to_string(r)) << name;
  }
  recalc();
  // A3 was entered with 2 as its added number, so row 3 gives 3 + 2.
  EXPECT_EQ(number("A3"), 5);

  // Saved and then freed: the references go, the cells keep theirs.
  uint16_t dropped = 0;
  formula_addref(doc_, -1, slot("A2")->formula, &dropped);
  // Read after the reference was added, so the count includes it. Freeing must lower it by exactly
  // one, and the cell's own use keeps the record readable afterwards.
  const int32_t uses = formula_record(doc_, dropped)->use_count;
  ASSERT_EQ(undo_save_formula(doc_, 1, 0, dropped), 1);
  undo_free_saved_formulas();
  EXPECT_EQ(formula_record(doc_, dropped)->use_count, uses - 1);
  EXPECT_EQ(undo_saved_formulas, nullptr);
}

}  // namespace
