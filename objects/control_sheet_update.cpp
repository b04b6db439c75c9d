// A sheet control refreshed from the cell that drives it.
#include <cstring>

#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_link.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/control_value.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

ControlRecord *sheetctl_cell_write;

namespace {

// Digits of a number in the general format, as the cells show it.
constexpr uint16_t kDisplayDigits = 10;

// A text box takes the text unless it is being typed into.
bool refresh_text_box(ControlRecord *box, WorksheetDocument *document, int sheet, int row,
                      int column, ControlDrawHook notifier) {
  SheetEntryPart &entry = sheetwin_tail(current_sheet_window)->entry;
  if (entry.active_text == box) return false;
  LenString text[PSTR_MAX_LEN + 2];
  sheetctl_cell_display_text(document, sheet, row, column, text);
  const TextEditState &edit = box->text;
  if (edit.length == text[0] &&
      std::memcmp(text_real_chars(&edit), text + 1, static_cast<size_t>(text[0])) == 0)
    return false;
  text_set_text(&box->text, reinterpret_cast<const char *>(text + 1), text[0], notifier);
  return true;
}

bool bit_encoded(const ControlRecord *control) {
  return control->type == CONTROL_CHECK_GROUP ||
         (control->type == CONTROL_LIST_BOX &&
          (control->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) != 0);
}

// A text chooses the item of that text, as a script's text does; one that
// names no item changes nothing.
bool refresh_from_text(ControlRecord *control, WorksheetDocument *document, int sheet, int row,
                       int column, ControlDrawHook notifier) {
  LenString text[PSTR_MAX_LEN + 3];
  sheetctl_cell_display_text(document, sheet, row, column, text);
  ValueRecord value{};
  if (!val_set_text_copy(&value, text)) return false;
  int count = 0;
  ctl_set_value(control, -1, &value, &count, notifier);
  val_clear(&value);
  return count > 0;
}

// Another control takes the state of the cell's number, or the item its
// text names; an unusable value makes a check-box group or multiple-
// selection list box write its own state.
bool refresh_state(ControlRecord *control, WorksheetDocument *document, int sheet, int row,
                   int column, ControlDrawHook notifier) {
  cell_lookup(document, sheet, row, column);
  const CellImage &cell = cell_lookup_state.image;
  const int kind = (cell.state & CELL_ERASED) != 0 ? CELL_EMPTY : cell_kind(cell.state);
  if (kind == CELL_NUMBER) return ctl_set_state_from_number(control, cell.value.number, notifier);
  if (bit_encoded(control)) return true;
  if (kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT)
    return refresh_from_text(control, document, sheet, row, column, notifier);
  return false;
}

}  // namespace

void sheetctl_cell_display_text(WorksheetDocument *document, int sheet, int row, int column,
                                LenString *out) {
  cell_lookup(document, sheet, row, column);
  const uint8_t state = cell_lookup_state.image.state;
  out[0] = 0;
  if (cell_kind(state) == CELL_EMPTY || (state & CELL_ERASED) != 0) return;
  const uint16_t flags = static_cast<uint16_t>(document->option_word | DOC_OPTION_SHOW_VALUES);
  cell_to_text(document, flags, out, sheet, row, column, kDisplayDigits);
}

void ctl_update_from_linked_cell(ControlRecord *control, ControlDrawHook notifier) {
  WindowRecord *window = current_sheet_window;
  if (control == nullptr || sheetwin_tail(window) == nullptr) return;
  if ((control->link_flags & CONTROL_LINK_DRIVEN) == 0) return;
  if (sheetctl_cell_write != nullptr) {
    if (sheetctl_cell_write == control) return;
  } else if (sheetctl_in_progress != nullptr && sheetctl_in_progress != control) {
    return;
  }
  int16_t sheet_id = 0, row = 0, column = 0;
  if (!control_linked_cell(control, &sheet_id, &row, &column)) return;
  WorksheetDocument *document = win_document(window);
  if (document == nullptr) return;
  const int sheet = sheet_id;  // the sheet of the linked cell, as cells are looked up
  const bool changed = control->type == CONTROL_TEXT_BOX
                           ? refresh_text_box(control, document, sheet, row, column, notifier)
                           : refresh_state(control, document, sheet, row, column, notifier);
  if (changed) sheetctl_store_value(control);
}
