// The worksheet window's button release (slot 10), at the last position
// motion saw: ends pointing ranges, fires the release event of a cell with
// cell events, turns an edge drag into row-height or column-width
// commands, and ends presses of the edit bar, the pad and the tab bar.
#include <algorithm>

#include "graphics/units.h"
#include "objects/control_ops.h"
#include "objects/object_mouse.h"
#include "sheet/cell_storage.h"
#include "sheet/repaint.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"
#include "sheetwin/pointer_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

// The largest row height a drag makes, in twips.
constexpr int32_t kRowHeightCap = 32767;

// Pixels on the border do not count: with top 10 and bottom 20, only 11 to 19 are inside.
bool strictly_inside(const int32_t rect[4], int vertical, int horizontal) {
  return vertical > rect[0] && vertical < rect[2] && horizontal > rect[1] && horizontal < rect[3];
}

// A pressed pad gets the release wherever the pointer is now. Otherwise the last position decides,
// so a release outside the tab bar goes to the edit bar even if the press began on a tab.
void release_outside(WindowRecord *window, WorksheetWindowTail *tail, int modifiers) {
  const int v = pointer_last[0], h = pointer_last[1];
  if (tail->layout.pad_pressed != 0)
    dirpad_release(window, modifiers);
  else if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) == 0 &&
           strictly_inside(tail->layout.tab_bar, v, h))
    tabbar_release(window, v, h, modifiers);
  else
    entrybar_release(window);
}

void release_cells(WindowRecord *window, WorksheetWindowTail *tail, int modifiers) {
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_POINTING) continue;
    // One call ends pointing, and the walk stops there, so the list is not followed further after
    // a move that works on the selection.
    sheetwin_move_cell_pointer(window, 0, SHEETWIN_MOVE_KEEP_ENTRY, 0, 0, 0, 0);
    break;
  }
  key_select_mode = 0;
  if (!keyptr_still_sheet(window) || entry_pointing(window)) return;
  // The event test uses hover_cell, which press_cells sets, instead of looking up the cell under
  // the release point.
  const int16_t *hover = tail->events.hover_cell;
  if (tail->events.pointer_area != AREA_CELLS ||
      !keyptr_cell_has_events(window, hover[0], hover[1]))
    return;
  keyptr_fire_cell_event(window, CELL_EVENT_RELEASE, pointer_last[0], pointer_last[1], modifiers);
  // Turns 1 into -1 to show that the event has fired, so the test for a positive value in
  // sheetwin_release does not fire it again; 0 stays 0.
  right_button_click = static_cast<int16_t>(-right_button_click);
}

// The new size in twips of the dragged row (column): its size plus the
// drag, capped, at the window's zoomed resolution.
int32_t dragged_size(WindowRecord *window, bool columns) {
  const Port &port = window->port;
  const int32_t *edge = columns ? drag_edge_col : drag_edge_row;
  const int32_t dpi = columns ? port.zoomed_resolution_x : port.zoomed_resolution_y;
  // The second element of edge is the pixel where the edge lay: an edge at 100 released at 130
  // moved 30, so a row of 20 pixels becomes 50.
  const int32_t moved = (columns ? pointer_last[1] : pointer_last[0]) - edge[1];
  const int32_t old =
      columns ? sheetwin_col_width_px(window, edge[0]) : sheetwin_row_height_px(window, edge[0]);
  // Added in 64 bits so that a large size plus a long drag cannot overflow before the clamp.
  int64_t pixels = int64_t{old} + moved;
  const int32_t cap_twips = columns ? INT32_MAX : kRowHeightCap;
  // Dragging back past the start gives 0, as 20 pixels moved by -35 would be -15. The upper bound
  // stays one pixel below the converted cap.
  pixels = std::clamp<int64_t>(pixels, 0, int64_t{twips_to_pixels(dpi, cap_twips)} - 1);
  return pixels_to_twips(dpi, static_cast<int32_t>(pixels));
}

// Every whole-row (whole-column) range of the selection gets the size;
// the dragged row (column) too when none of them holds it.
void size_edge(WindowRecord *window, WorksheetWindowTail *tail, bool columns) {
  const int area = columns ? AREA_COLUMN_EDGE : AREA_ROW_EDGE;
  // Inverting the feedback line a second time at its last position erases it, which has to happen
  // before the size commands change the layout.
  pointer_invert_line(window, area, pointer_last[0], pointer_last[1]);
  // Measured once, before any command runs: the dragged row or column may itself be resized in the
  // loop, and every range must get the same size.
  const int32_t size = dragged_size(window, columns);
  const int dragged = columns ? drag_edge_col[0] : drag_edge_row[0];
  bool held = false;
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    // A whole column is recognised by its rows, running from 0 to the last one, and a whole row by
    // its columns, so the test reads the opposite axis.
    const int16_t first = columns ? item->first_row : item->first_column;
    const int16_t last = columns ? item->last_row : item->last_column;
    const int whole = columns ? SHEET_LAST_ROW : SHEET_LAST_COLUMN;
    if (item->kind != SEL_ITEM_CELLS || first != 0 || last != whole) continue;
    sheetwin_run_size_command(columns, item->first_row, item->last_row, item->first_column,
                              item->last_column, size);
    const int16_t low = columns ? item->first_column : item->first_row;
    const int16_t high = columns ? item->last_column : item->last_row;
    // With column 4 dragged, a range of columns 2 to 5 holds it, and the separate command below is
    // skipped.
    held = held || (dragged >= low && dragged <= high);
  }
  if (held) return;
  if (columns) {
    // The command takes a full range, so the axis not being sized is filled with the pointer's own
    // row, or its column in the other branch.
    const int row = tail->view.pointer_row;
    sheetwin_run_size_command(1, row, row, dragged, dragged, size);
  } else {
    const int column = tail->view.pointer_column;
    sheetwin_run_size_command(0, dragged, dragged, column, column, size);
  }
}

// Uses the area stored by the press or the last motion, so the release ends the same kind of
// action that was under way.
void release_by_area(WindowRecord *window, WorksheetWindowTail *tail, int modifiers) {
  switch (tail->events.pointer_area) {
    case AREA_NONE:
      release_outside(window, tail, modifiers);
      break;
    case AREA_CELLS:
    case AREA_POINTING:
      release_cells(window, tail, modifiers);
      break;
    case AREA_ROW_EDGE:
      size_edge(window, tail, false);
      break;
    case AREA_COLUMN_EDGE:
      size_edge(window, tail, true);
      break;
    case AREA_TEXT:
    case AREA_CONTROL:
      entry_mouse_release(window, pointer_last[0], pointer_last[1], modifiers);
      break;
    default:
      break;
  }
}

// Taken by an object handler: the window follows its cursor.
void taken_by_object(WindowRecord *window, WorksheetWindowTail *tail) {
  // The handler has already run, so the window is checked again before its tail is written.
  if (!keyptr_still_sheet(window)) return;
  tail->events.pointer_area = current_cursor_kind;
  key_select_mode = 0;
}

// What every release ends with.
void finish(WindowRecord *window) {
  update_sheet_windows(0);
  // Must be cleared before the motion call below, which would otherwise pass the point to
  // object_mouse_drag and return.
  object_drag_active = 0;
  if (keyptr_still_sheet(window)) {
    sheetwin_tail(window)->events.cell_event_running = 0;
    if (right_button_click == 0 && win_records_actions(window)) {
      // With the button marked down, the motion call refreshes the area and cursor but skips hover
      // tracking, so it fires no enter or leave events.
      mouse_button_down = 1;
      sheetwin_pointer_motion(window, pointer_last[0], pointer_last[1], 0);
    }
    ctl_tracking_modifiers = 0;
    ctl_drag_outside = 0;
    window->controls.pressed = nullptr;
    sheetwin_record_selection();
  }
  // Reset even when the window is no longer a sheet, since these are shared by all worksheet
  // windows. It comes last because the test above still needs right_button_click.
  right_button_click = 0;
  mouse_button_down = 0;
}

}  // namespace

// Offers the release to the object handler that holds a pixel drag, then to objects in sheet twips
// unless pointing, then to the stored area. Each path past the null test ends in finish.
void sheetwin_release(WindowRecord *window, int, int, int modifiers) {
  sheetwin_make_current(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if (object_drag_active != 0) {
    mouse_button_down = 0;
    object_mouse_release(window, pointer_last[0], pointer_last[1], modifiers);
    taken_by_object(window, tail);
    finish(window);
    return;
  }
  int32_t twips[2];
  keyptr_point_twips(window, pointer_last[0], pointer_last[1], twips);
  uint8_t saved[4];
  keyptr_text_push(window, saved, false);
  if (!entry_pointing(window) && object_mouse_release(window, twips[0], twips[1], modifiers) != 0) {
    taken_by_object(window, tail);
    // The pop that matches keyptr_text_push is done only while the window is still a sheet.
    if (keyptr_still_sheet(window)) {
      tail->events.cell_event_running = 0;
      keyptr_text_pop(window, saved);
    }
    finish(window);
    return;
  }
  keyptr_text_pop(window, saved);
  release_by_area(window, tail, modifiers);
  // Covers button-3 releases that release_cells has not reported, and has to run before finish
  // sets the value to 0.
  if (right_button_click > 0 && keyptr_still_sheet(window))
    keyptr_fire_cell_event(window, CELL_EVENT_RELEASE, pointer_last[0], pointer_last[1], modifiers);
  finish(window);
}
