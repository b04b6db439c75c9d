/*
 * Refreshes a window's entry line in two stages: a cell's edit text is built in the shared buffer
 * entry_edit_text, then handed to the window with an optional reference text. On the way the
 * shared current sheet, row and column may change, through a take or through a control's linked
 * cell. The texts are set between a save and a restore of the port's text attributes and the
 * window's pending-entry marker, so both pairs must stay balanced.
 */
#include "sheetwin/show_current_cell.h"

#include <cstring>

#include "foundation/precondition.h"
#include "graphics/port.h"
#include "objects/control_link.h"
#include "sheet/document.h"
#include "sheet/entry_line.h"
#include "sheet/reference_text.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_registry.h"

namespace {

// The reference text beside the entry line names the sheet by name.
constexpr unsigned kReferenceFlags = 0xa0;
constexpr int kFrontWorksheetWindow = 0;

}  // namespace

void sheetwin_show_current_cell(WindowRecord *window, int take, ControlRecord *control) {
  PRECONDITION(window != nullptr);
  WorksheetDocument *document = sheetwin_document(window);
  const int shown_sheet = sheetwin_shown_sheet(window);

  if (take && window == find_window(kFrontWorksheetWindow)) {
    current_sheet = static_cast<int16_t>(shown_sheet);
    sheetwin_cell_pointer(window, &current_row, &current_column);
  }
  // Tested after the take, so the shared current cell is updated even when the entry line is left
  // alone.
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
  // When the control has no linked cell, the else branch fetches row and column afresh and
  // reference_text stays null.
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
  // The + 1 skips the length element in front of the characters.
  entry_set_text(window, reinterpret_cast<const char *>(entry_edit_text + 1), nullptr);
  sheetwin_swap_pending_entry(window, saved_marker);
  // Selects the port again so that the attributes go back to the port they were read from.
  device_set_port(port_window);
  if (current_port != nullptr) {
    std::memcpy(current_port->text_attributes, saved_attributes, sizeof saved_attributes);
  }
}
