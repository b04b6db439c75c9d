/*
 * Rebuilds one window's layout in a fixed order: the saved values come back first, the layout is
 * computed with the window as the port, then the sheet is flagged and a shown window's areas are
 * invalidated.
 */
#include "sheetwin/relayout.h"

#include "foundation/precondition.h"
#include "graphics/port.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_upkeep.h"

namespace {

constexpr uint16_t SHEET_LAYOUT_CHANGED = 0x100;  // flag of SheetRecord::change_flags

}  // namespace

void sheetwin_relayout_full(WindowRecord *window) {
  PRECONDITION(window != nullptr);
  sheetwin_restore_layout_values(window);
  // This port stays current on return; the invalidating calls below only put back the one they
  // find.
  device_set_port(window);
  sheetwin_layout(window, SHEETWIN_LAYOUT_FULL);
  const WorksheetDocument *document = sheetwin_document(window);
  SheetRecord *record =
      document != nullptr ? sheet_record_of(document, sheetwin_shown_sheet(window)) : nullptr;
  if (record != nullptr) record->change_flags |= SHEET_LAYOUT_CHANGED;
  if (sheetwin_is_shown(window)) {
    sheetwin_invalidate_area(window);
    sheetwin_update_scrollbars(window);
    sheetwin_invalidate_window(window);
  }
}
