// The worksheet window's handler table and its slots for selecting,
// activating, ticking, opening and showing the selection. Painting is in
// handlers_paint.cpp, the window-manager slots in handlers_frame.cpp.
#include "sheetwin/handlers.h"

#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/object_mouse.h"
#include "objects/object_select.h"
#include "script/script_events.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/sheets.h"
#include "sheetwin/autosave.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/init_view.h"
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

const WindowHandlers sheetwin_handlers = {
    .select = sheetwin_select,
    .paint = sheetwin_paint_rect,
    .scroll_key = sheetwin_scroll_input,
    .resize = sheetwin_resize,
    .move = sheetwin_move,
    .state = sheetwin_set_state,
    .close = sheetwin_close_request,
    .scroll_to = sheetwin_thumb_track,
    .pointer_moved = sheetwin_pointer_motion,
    .pointer_pressed = sheetwin_press,
    .pointer_released = sheetwin_release,
    .char_key = sheetwin_key,
    .special_key = sheetwin_scroll_command,
    .idle = sheetwin_idle,
    .opened = sheetwin_opened,
    .activate = sheetwin_activate,
    .set_title = nullptr,
    .focus_mark = sheetwin_show_selection,
};

namespace {

// Document script events of the window besides those the script events
// name: the idle tick and the window's opening.
enum { IDLE_TICK_EVENT = 9, WINDOW_OPENED_EVENT = 11 };

// Makes the window the current worksheet window and the current port.
void make_current(WindowRecord *window) {
  sheetwin_make_current(window);
  device_set_port(window);
}

void fire_document_event(WindowRecord *window, int kind) {
  WorksheetDocument *document = win_document(window);
  if (document != nullptr) script_fire_event(document->script, kind, nullptr, window);
}

// The window loses the front: a formula being pointed keeps its entry,
// the hovered cell is left and the document hears of the deactivation.
// False when the document's script closed the window.
bool lose_front(WindowRecord *window) {
  if (entry_pointing(window)) {
    // The entry goes back to the sheet it is made on.
    WorksheetWindowTail *tail = sheetwin_tail(window);
    const int entry_sheet = tail != nullptr ? tail->layout.reference_sheet : -1;
    if (entry_sheet >= 0 && entry_sheet != current_sheet) {
      sheetwin_switch_sheet(window, sheet_position(win_document(window), entry_sheet), 1);
    }
    entry_point_switch(window);
    key_select_mode = 0;
  }
  if (entry_pointing_origin.window != nullptr) return true;
  if (sheetwin_track_hover_cell(window, -2, -2, nullptr, nullptr, 0) == 0) return true;
  fire_document_event(window, EVENT_DESELECT);
  if (is_window_of_type(window, WINDOW_TYPE_MAIN)) return true;
  sheet_current_from_front();
  return false;
}

}  // namespace

void sheetwin_select(WindowRecord *window, int selected, int raise) {
  objmouse_forget_clicked();
  active_sheet_window = window;
  sheetwin_make_current(window);
  WorksheetDocument *document = win_document(window);
  current_document = document;
  if (operation_record.document != document) oprec_end(1);
  if (selected == 0 && raise != 0 && !lose_front(window)) return;
  win_move_to_front(window, selected, raise);
  sheet_current_from_front();
  if (raise == 0) return;
  device_set_port(window);
  if (selected == 0) return;
  // A formula pointed across windows comes in (or home) instead of the
  // activation event.
  if (entry_pointing_origin.window != nullptr && entry_point_enter(window)) return;
  fire_document_event(window, EVENT_SELECT);
}

void sheetwin_activate(WindowRecord *window, int on) {
  active_sheet_window = window;
  sheetwin_make_current(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) {
    current_document = nullptr;
    return;
  }
  WorksheetDocument *document = win_document(window);
  if (on != 0) {
    current_row = tail->view.pointer_row;
    current_column = tail->view.pointer_column;
    current_sheet = tail->shown_sheet;
    if (document != nullptr && document->current_sheet != tail->shown_sheet)
      sheetwin_switch_sheet(window, sheet_position(document, document->current_sheet), 0);
  } else {
    // The view keeps the pointer as it moves; the shared current cell may
    // belong to a window made current since (a new one): not copied back.
    oprec_end(1);
  }
  chart_interaction_hooks.window_activated(tail->object_items, on);
  current_document = document;
  if (document == nullptr) {
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
  }
}

void sheetwin_idle(WindowRecord *window) {
  autosave_due_documents(0);
  sheetwin_make_current(window);
  fire_document_event(window, IDLE_TICK_EVENT);
}

void sheetwin_opened(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  sheetwin_make_current(window);
  current_sheet = tail->shown_sheet;
  dev_ops->open_port(&window->port);
  sheetwin_init_view(window);
  tail->events.cell_event_running = 0;
  tail->events.hover_cell[0] = tail->events.hover_cell[1] = -2;
  tail->events.tracked_object = nullptr;
  tail->events.pointer_area = 0;
  fire_document_event(window, WINDOW_OPENED_EVENT);
  objmouse_forget_clicked();
}

void sheetwin_show_selection(WindowRecord *window, int gained) {
  make_current(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  current_sheet = tail != nullptr ? tail->shown_sheet : -1;
  if (tail == nullptr) return;
  objsel_draw_handles(gained, 0);
  for (const SelectionItem *item = &tail->sel.head; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    // Whole columns and whole rows take their headings along.
    int first_row = item->first_row, first_column = item->first_column;
    if (item->first_row == 0 && item->last_row == 0x7fff) first_row = -1;
    if (item->first_column == 0 && item->last_column == 0x7fff) first_column = -1;
    paint_sheet_rect(window, first_row, item->last_row, first_column, item->last_column,
                     PAINT_DEFER);
  }
  sel_for_each_range(tail, nullptr, 0, nullptr, 0, PAINT_CELLS, 0);
}
