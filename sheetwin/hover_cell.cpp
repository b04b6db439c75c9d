// The cell under the pointer between presses: cells whose style asks for
// cell events tell their document's script when the pointer leaves them
// (event 25) and enters them (event 24); a handler may cancel, and may
// change the cursor kind the pointer shows.
#include "sheetwin/handlers.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/pointer.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"

namespace {

// A cancelled cell event: the default cursor, the front window current.
int stopped(int *area) {
  if (area != nullptr) {
    *area = 0;
    set_cursor_kind(0);
  }
  sheet_current_from_front();
  return 0;
}

}  // namespace

int sheetwin_track_hover_cell(WindowRecord *window, int row, int column, int *area,
                              const int32_t position[2], int modifiers) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return 1;
  SheetEventPart &events = tail->events;
  if (events.tracked_object != nullptr) return 1;
  if (row == events.hover_cell[0] && column == events.hover_cell[1]) return 1;
  const int16_t kept_area = events.pointer_area;
  const int v = position != nullptr ? position[0] : 0;
  const int h = position != nullptr ? position[1] : 0;
  if (keyptr_cell_has_events(window, events.hover_cell[0], events.hover_cell[1])) {
    if (keyptr_fire_cell_event(window, CELL_EVENT_LEAVE, v, h, modifiers) == 0)
      return stopped(area);
    events.cell_event_running = 0;
    events.pointer_area = kept_area;
  }
  if (row < 0 || column < 0) {
    events.cell_event_running = 0;
    events.hover_cell[0] = events.hover_cell[1] = -2;
    return 1;
  }
  events.hover_cell[0] = static_cast<int16_t>(row);
  events.hover_cell[1] = static_cast<int16_t>(column);
  if (!keyptr_cell_has_events(window, row, column)) return 1;
  if (keyptr_fire_cell_event(window, CELL_EVENT_ENTER, v, h, modifiers) == 0) return stopped(area);
  if (area != nullptr) {
    *area = events.pointer_area;
    set_cursor_kind(*area);
  }
  events.cell_event_running = 0;
  events.pointer_area = kept_area;
  return 1;
}
