/*
 * Turns cell names such as "B4" into zero-based rows and columns, and uses them to drive the cell
 * store, the selection list and the object lists of the window's document. SetUp points the global
 * current document and sheet at the test's own and saves the recalculation state, which TearDown
 * puts back before the base fixture takes the window down. A test that reads a formula calls
 * enter, then recalc, then number or text; the readers look the cell up afresh and do not
 * recalculate. The lay_out calls come before work on drawing objects or a second sheet.
 */
#include "sheetwin/tests/sheet_command_fixture.h"

#include <cstring>

#include "charts/chart_glue.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/object_templates.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

void SheetCommandTest::SetUp() {
  SheetWindowTest::SetUp();
  saved_state_ = recalc_state;
  recalc_state.foreground = 1;
  vstack_reserve(1);
  current_document = doc_;
  current_sheet = doc_->current_sheet;
  pending_error = PendingError{};
}

void SheetCommandTest::TearDown() {
  recalc_state = saved_state_;
  pending_error = PendingError{};
  SheetWindowTest::TearDown();
}

// The number after the letter counts from 1, so "B4" gives row 3 and column 1. One upper-case
// letter is expected: in "AA1" stoi would start at the second A and throw.
int SheetCommandTest::row_of(const char *name) { return std::stoi(name + 1) - 1; }
int SheetCommandTest::column_of(const char *name) { return name[0] - 'A'; }

SheetBounds SheetCommandTest::bounds(const char *first, const char *last) {
  return SheetBounds{static_cast<int16_t>(row_of(first)), static_cast<int16_t>(row_of(last)),
                     static_cast<int16_t>(column_of(first)), static_cast<int16_t>(column_of(last))};
}

SheetBounds SheetCommandTest::rows(int first, int last) {
  return SheetBounds{static_cast<int16_t>(first), static_cast<int16_t>(last), 0, SHEET_LAST_COLUMN};
}

void SheetCommandTest::enter(const char *name, const std::string &typed) {
  LenString buf[PSTR_MAX_LEN + 2];
  EntryRequest request{};
  request.range.document = doc_;
  request.range.first_sheet = request.range.last_sheet = doc_->current_sheet;
  request.range.first_row = request.range.last_row = static_cast<int16_t>(row_of(name));
  request.range.first_column = request.range.last_column = static_cast<int16_t>(column_of(name));
  // A leading "=" sends the text down the formula path with the sign still in it; anything else
  // goes as a length-prefixed string in buf, which lives until this function returns.
  if (!typed.empty() && typed[0] == '=')
    request.formula = typed.c_str();
  else
    request.text = to_pstr(typed, buf);
  ASSERT_EQ(enter_cell(&request), 1) << name << " " << typed;
  entry_release_held(nullptr);
}

void SheetCommandTest::recalc() {
  doc_recalc_requested(doc_) = 1;
  recalculate(1);
}

double SheetCommandTest::number(const char *name) {
  // The odd starting value shows up in a failed comparison if the lookup stores no number.
  double v = -12345;
  cell_number_value(doc_, doc_->current_sheet, row_of(name), column_of(name), &v);
  return v;
}

std::string SheetCommandTest::text(const char *name) {
  cell_lookup(doc_, doc_->current_sheet, row_of(name), column_of(name));
  const CellImage &image = cell_lookup_state.image;
  switch (cell_kind(image.state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT: {
      const LenString *t = cell_image_text(&image);
      return std::string(reinterpret_cast<const char *>(t + 1), t[0]);
    }
    case CELL_NUMBER:
      // The cast drops the fraction, so 5.75 reads as "#5"; use number where the fraction matters.
      return "#" + std::to_string(static_cast<long long>(image.value.number));
    case CELL_ERROR:
      return "!" + std::to_string(image.value.error);
    default:
      return "";
  }
}

CellSlot *SheetCommandTest::slot(const char *name) {
  return cell_slot_find(doc_, doc_->current_sheet, row_of(name), column_of(name));
}

void SheetCommandTest::select(std::initializer_list<SheetBounds> ranges) {
  sheetwin_clear_selection(window_);
  for (const SheetBounds &r : ranges) {
    SelectionItem item{};
    item.first_row = r.first_row;
    item.last_row = r.last_row;
    item.first_column = r.first_column;
    item.last_column = r.last_column;
    item.kind = SEL_ITEM_CELLS;
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &item), 1);
  }
}

DrawObject *SheetCommandTest::add_object(int position, uint16_t type, int32_t id, const char *name,
                                         int row, int column) {
  auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  object->type = type;
  object->id = id;
  object->head_bytes[0] = static_cast<uint8_t>(std::strlen(name));
  std::memcpy(object->head_bytes + 1, name, object->head_bytes[0]);
  object->first_row = object->last_row = static_cast<int16_t>(row);
  object->first_column = object->last_column = static_cast<int16_t>(column);
  // tail points at the link to fill, either the list head or the last object's next, so an empty
  // list needs no separate case.
  DrawObject **tail = &doc_->sheets[position].objects;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = object;
  return object;
}

void SheetCommandTest::lay_out_for_objects() {
  run_layout(LAYOUT_FULL);
  init_object_templates(object_defaults_standard());
  chart_glue_init();
  sheetwin_make_current(window_);
}

void SheetCommandTest::lay_out_two_sheets() {
  lay_out_window();
  ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Second")), 1);
  ASSERT_EQ(sheetwin_switch_sheet(window_, 0, 0), 1);
  // The switch may change the document's current sheet, so the global that SetUp copied is read
  // again.
  current_sheet = doc_->current_sheet;
}
