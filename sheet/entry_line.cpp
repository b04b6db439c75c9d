#include "sheet/entry_line.h"

#include <cstring>

#include "graphics/port.h"
#include "objects/control_link.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_registry.h"

LenString entry_edit_text[EDIT_TEXT_BUFFER];

namespace {

enum : uint16_t {
  FAMILY_FIRST_DATE = 0x50,
  FAMILY_PICTURE = 0xe0,
  // General with all the digits a double holds, for edit texts.
  EDIT_DEFAULT_DIGITS = 15,
};

// The reference text beside the entry line names the sheet by name.
constexpr unsigned kReferenceFlags = 0xa0;
constexpr int kFrontWorksheetWindow = 0;

// Whether entering the text again would lose it: an empty text, one that
// begins with a quote (entry drops one), one that reads wholly as a
// number, and one that begins with "=" (the entry line enters it as a
// formula). A quote cannot keep a text that reads as a percentage, date
// or time: entry reads those after dropping it.
bool needs_quote(const LenString *text) {
  if (text[0] == 0 || text[1] == '"' || text[1] == '=') return true;
  double number = 0;
  return entry_text_is_number(text, &number);
}

}  // namespace

void cell_edit_text(WorksheetDocument *document, int sheet, int row, int column,
                    LenString *buffer) {
  // Dates and times keep their format; everything else shows general.
  cell_lookup(document, sheet, row, column);
  CellImage &cell = cell_lookup_state.image;
  const uint16_t family = cell.format & CELL_FORMAT_FAMILY;
  if (family < FAMILY_FIRST_DATE || family == FAMILY_PICTURE) cell.format = 0;

  // Formulas as their text, never as their value.
  const uint16_t flags = document != nullptr ? document->option_word & ~DOC_OPTION_SHOW_VALUES : 0;
  cell_to_text(document, flags, buffer, sheet, row, column, EDIT_DEFAULT_DIGITS);
  buffer[buffer[0] + 1] = 0;

  // A text that would not come back as itself is quoted: entry drops
  // one leading quote.
  const int kind = cell_kind(cell.state);
  const bool text_cell = kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT ||
                         (kind == CELL_DATUM && cell.extra == DATUM_BYTES);
  if (text_cell && !cell_is_formula(cell.state) && needs_quote(buffer)) {
    // A text of 255 characters keeps them all in the C string; its length
    // byte stops at 255.
    const int length = buffer[0];
    std::memmove(buffer + 2, buffer + 1, static_cast<size_t>(length));
    buffer[1] = '"';
    buffer[0] = static_cast<LenString>(length < PSTR_MAX_LEN ? length + 1 : PSTR_MAX_LEN);
    buffer[length + 2] = 0;
  }
}

void sheetwin_show_current_cell(WindowRecord *window, int take, ControlRecord *control) {
  if (window == nullptr) return;
  WorksheetDocument *document = sheetwin_document(window);
  const int shown_sheet = sheetwin_shown_sheet(window);

  if (take && window == find_window(kFrontWorksheetWindow)) {
    current_sheet = static_cast<int16_t>(shown_sheet);
    sheetwin_cell_pointer(window, &current_row, &current_column);
  }
  if (sheetwin_has_saved_selection(window)) return;
  WindowRecord *port_window = sheetwin_is_shown(window) ? window : nullptr;
  device_set_port(port_window);
  uint8_t saved_attributes[4] = {};
  if (current_port != nullptr) {
    std::memcpy(saved_attributes, current_port->text_attributes, sizeof saved_attributes);
  }
  const int16_t saved_marker = sheetwin_swap_pending_entry(window, 0);

  // The control's linked cell, or the window's cell pointer.
  LenString reference[PSTR_MAX_LEN + 2];
  const LenString *reference_text = nullptr;
  int16_t sheet = 0, row = 0, column = 0;
  if (control != nullptr && control != sheetwin_entry_line(window) &&
      control_linked_cell(control, &sheet, &row, &column)) {
    current_sheet = sheet;
    current_row = row;
    current_column = column;
    cell_edit_text(document, sheet, row, column, entry_edit_text);
    sheetwin_set_cell_pointer(window, row, column);
    const int style = document != nullptr ? document->reference_style : int{REF_STYLE_A1};
    cell_ref_text(reference, sheet == shown_sheet ? REF_TEXT_NO_SHEET : sheet, row, column,
                  kReferenceFlags, style);
    reference_text = reference;
  } else {
    sheetwin_cell_pointer(window, &row, &column);
    cell_edit_text(document, shown_sheet, row, column, entry_edit_text);
  }

  if (current_port != nullptr) std::memset(current_port->text_attributes, 0, 4);
  entry_set_reference_text(window, reference_text);
  entry_set_text(window, reinterpret_cast<const char *>(entry_edit_text + 1), nullptr);
  sheetwin_swap_pending_entry(window, saved_marker);
  device_set_port(port_window);
  if (current_port != nullptr) {
    std::memcpy(current_port->text_attributes, saved_attributes, sizeof saved_attributes);
  }
}
