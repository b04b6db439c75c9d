// A sheet control writing into its linked cell: its number (value link)
// or its text (text link), only when the cell does not already hold it;
// then the worksheet windows are brought up to date and, after input, the
// cell and what depends on it are recalculated.
#include <cstdint>
#include <cstring>

#include "formula/recalc.h"
#include "formula/recalc_command.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_link.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/control_value.h"
#include "script/script_events.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/entry_line.h"
#include "sheet/put_command.h"
#include "sheet/reference.h"
#include "sheet/repaint.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Numbers equal but for their three lowest mantissa bits count as equal.
constexpr uint64_t IGNORED_BITS = 7;

bool same_number(double a, double b) {
  uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return (x & ~IGNORED_BITS) == (y & ~IGNORED_BITS);
}

struct CellAt {
  WorksheetDocument *document;
  int16_t sheet, row, column;
};

// The looked-up cell holds a value of its own: no formula, not empty or
// erased.
bool plain_value(uint8_t state) {
  return (state & (CELL_FORMULA | CELL_ERASED)) == 0 && cell_kind(state) > CELL_BLANK;
}

bool empty_cell(uint8_t state) {
  return cell_kind(state) == CELL_EMPTY || (state & CELL_ERASED) != 0;
}

bool is_text(uint8_t state) {
  return cell_kind(state) == CELL_SHORT_TEXT || cell_kind(state) == CELL_LONG_TEXT;
}

bool same_text(const LenString *a, const LenString *b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

uint8_t lookup(const CellAt &at) {
  cell_lookup(at.document, at.sheet, at.row, at.column);
  return cell_lookup_state.image.state;
}

// The value into the cell, with the guards against the refresh it causes;
// 1 when it was put.
int put_value(const CellAt &at, ControlRecord *control, const ValueRecord *value, LenString *text) {
  if (sheetctl_cell_write != nullptr) return 0;
  ControlRecord *saved_progress = sheetctl_in_progress;
  sheetctl_cell_write = control;
  sheetctl_in_progress = &ctl_drawing_sentinel;
  const RangeRef range{at.row, at.row, at.column, at.column, at.document, at.sheet, at.sheet};
  const int put = put_value_in_range(value, &range, 0, text);
  if (put) {
    at.document->modified = 1;
    at.document->change_counter++;
    at.document->recalc_pending = 1;
    update_sheet_windows(0);
  }
  sheetctl_cell_write = nullptr;
  sheetctl_in_progress = saved_progress;
  return put;
}

int put_number(const CellAt &at, ControlRecord *control, double number) {
  const uint8_t state = lookup(at);
  if (plain_value(state) && cell_kind(state) == CELL_NUMBER &&
      same_number(cell_lookup_state.image.value.number, number)) {
    return 0;
  }
  ValueRecord value{};
  value.tag = VAL_NUMBER;
  value.number = number;
  return put_value(at, control, &value, nullptr);
}

int put_text(const CellAt &at, ControlRecord *control, LenString *text) {
  ValueRecord value{};
  const LenString *held = text;
  value.tag = VAL_HEAP_TEXT;
  std::memcpy(value.payload, &held, sizeof held);
  return put_value(at, control, &value, text);
}

// The cell's shown text (empty for an empty or erased cell).
void shown_text(const CellAt &at, LenString *out) {
  sheetctl_cell_display_text(at.document, at.sheet, at.row, at.column, out);
}

// A text box's text written as typed: a formula text against the cell's
// formula, any other against what the cell shows.
int store_text_box(const CellAt &at, ControlRecord *box, LenString *text) {
  if (sheetwin_tail(current_sheet_window)->entry.active_text == box) return 0;
  const uint8_t state = lookup(at);
  const bool formula = cell_is_formula(state);
  if ((box->link_flags & CONTROL_LINK_DRIVEN) && formula) return 0;
  if (text[0] > 0 && empty_cell(state)) return put_text(at, box, text);
  LenString cell[PSTR_MAX_LEN + 3];
  if (text[0] == 0 || text[1] != '=') {
    shown_text(at, cell);
    if (same_text(cell, text)) return 0;
  } else {
    cell_edit_text(at.document, at.sheet, at.row, at.column, cell);
    if (formula && same_text(cell, text)) return 0;
  }
  if (sheetctl_cell_write != nullptr) return 0;
  sheetctl_cell_write = box;
  const int entered = entry_enter_typed(at.document, at.sheet, at.row, at.column, text);
  sheetctl_cell_write = nullptr;
  if (entered) {
    at.document->modified = 1;
    at.document->change_counter++;
    update_sheet_windows(0);
  }
  return entered;
}

// Another control's text, unless the cell holds it as a plain text.
int store_text(const CellAt &at, ControlRecord *control, LenString *text) {
  const uint8_t state = lookup(at);
  if (plain_value(state) && is_text(state)) {
    LenString cell[PSTR_MAX_LEN + 3];
    shown_text(at, cell);
    if (same_text(cell, text)) return 0;
  }
  return put_text(at, control, text);
}

// Whether `control` may write now: while a sheet control's input runs only
// that control, otherwise while a control event runs only its control.
bool may_write(const ControlRecord *control) {
  if (sheetctl_in_progress != nullptr) return sheetctl_in_progress == control;
  return ctl_event_top == nullptr || ctl_event_top->control == control;
}

}  // namespace

int ctl_store_to_linked_cell(ControlRecord *control) {
  if (control == nullptr || sheetwin_tail(current_sheet_window) == nullptr) return 0;
  if ((control->link_flags & CONTROL_LINK_OUTPUT) == 0 || !may_write(control)) return 0;
  CellAt at{win_document(current_sheet_window), 0, 0, 0};
  if (at.document == nullptr || !control_linked_cell(control, &at.sheet, &at.row, &at.column))
    return 0;
  double number = 0;
  LenString text[PSTR_MAX_LEN + 3] = {0};
  ctl_get_cell_value(control, &number, text);
  if (control->link_flags & CONTROL_LINK_WRITES_VALUE) return put_number(at, control, number);
  if (control->type == CONTROL_TEXT_BOX) return store_text_box(at, control, text);
  return store_text(at, control, text);
}

int sheetctl_store_value(ControlRecord *control) {
  if (!ctl_store_to_linked_cell(control)) return 0;
  CellAt at{win_document(current_sheet_window), 0, 0, 0};
  control_linked_cell(control, &at.sheet, &at.row, &at.column);
  at.document->modified = 1;
  at.document->change_counter++;
  const RangeRef range{at.row, at.row, at.column, at.column, at.document, at.sheet, at.sheet};
  recalc_range(&range);
  recalc_schedule_pending();
  return 1;
}

void sheetctl_store_after_input(ControlRecord *control) {
  if ((control->link_flags & CONTROL_LINK_OUTPUT) == 0 || !sheetctl_is_current(control)) return;
  WorksheetDocument *document = win_document(current_sheet_window);
  if (document == nullptr) return;
  document->recalc_pending = RECALC_CHANGED;
  sheetctl_store_value(control);
  // What the press wrote is recalculated too, with what depends on it.
  recalc_schedule_pending();
  update_sheet_windows(0);
}
