// What the key, scroll and pointer handlers of the worksheet window share.
#include <cstring>

#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/object_mouse.h"
#include "sheet/cell_store.h"
#include "sheet/format_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/window_events.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The style flag of cells that tell their document's script when the
// pointer enters, leaves, clicks and releases on them.
constexpr uint16_t STYLE_CELL_EVENTS = 0x0100;

}  // namespace

void keyptr_make_current(WindowRecord *window) {
  sheetwin_make_current(window);
  device_set_port(window);
  objmouse_forget_clicked();
}

// Handlers ask this once a script or a control has run, before they touch the window's port again,
// since that code may have closed the window.
bool keyptr_still_sheet(WindowRecord *window) {
  return is_window_of_kind(window, WINDOW_KIND_WORKSHEET);
}

void keyptr_text_push(WindowRecord *window, uint8_t saved[4], bool edit_line) {
  // Only the four attribute bytes are saved, not which port they came from; the window's own port
  // serves when none is current.
  Port *port = current_port != nullptr ? current_port : &window->port;
  std::memcpy(saved, port->text_attributes, 4);
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (edit_line || tail == nullptr) {
    // The edit line measures as the screen does.
    const uint8_t screen[4] = {1, 1, 0, 0};
    std::memcpy(port->text_attributes, screen, 4);
    return;
  }
  sheetwin_set_text_settings(port, tail);
}

void keyptr_text_pop(WindowRecord *window, const uint8_t saved[4]) {
  // The handler in between may have left another port current, so the window's port is selected
  // before the bytes go back.
  device_set_port(window);
  Port *port = current_port != nullptr ? current_port : &window->port;
  std::memcpy(port->text_attributes, saved, 4);
}

void keyptr_point_twips(WindowRecord *window, int vertical, int horizontal, int32_t out[2]) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  out[0] = vertical;
  out[1] = horizontal;
  if (tail == nullptr) return;
  // Each axis is offset from the destination corner, converted, then moved by the source corner.
  // The resolutions are stored horizontal first, the corners vertical first, hence the crossed
  // indexes. Without a tail the pixels come back unconverted.
  const ScaledMapping &m = tail->layout.mapping;
  const Port &port = window->port;
  out[0] = port_units_to_twips_ex(port.zoomed_resolution_y, m.source_resolution[1],
                                  vertical - m.destination[0]) +
           m.source[0];
  out[1] = port_units_to_twips_ex(port.zoomed_resolution_x, m.source_resolution[0],
                                  horizontal - m.destination[1]) +
           m.source[1];
}

bool keyptr_cell_has_events(WindowRecord *window, int row, int column) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr || row < 0 || column < 0) return false;
  cell_lookup(document, tail->shown_sheet, row, column);
  // The lookup leaves its answer in shared state, so the style is read before another lookup can
  // replace it. A style number at or past the format count means no events.
  const uint16_t style = cell_lookup_state.image.style;
  if (document->formats == nullptr || style >= document->format_count) return false;
  return (document->formats[style].style_bits & STYLE_CELL_EVENTS) != 0;
}

int keyptr_fire_cell_event(WindowRecord *window, int kind, int vertical, int horizontal,
                           int modifiers) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return 1;
  // The mark is not cleared here. sheetwin_track_hover_cell clears it after a nonzero answer, and
  // after 0 leaves the tail alone, as the window may be gone.
  tail->events.cell_event_running = 1;
  const int32_t point[2] = {vertical, horizontal};
  int16_t first = static_cast<int16_t>(modifiers);
  return script_fire_window_event(kind, window, nullptr, point, &first, nullptr);
}

void keyptr_record_unless_pointing(WindowRecord *window) {
  if (!entry_pointing(window)) sheetwin_record_selection();
}
