// The worksheet window's pointer motion (slot 8): the area under the
// pointer and its cursor, cell events of the cells it passes, and drags:
// selection, edge feedback lines, the edit bar, the pad and the tab bar.
#include "objects/control_ops.h"
#include "objects/object_mouse.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/pointer.h"
#include "sheetwin/pointer_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

// The pointer code's flag word for a cell found under a point.
constexpr int CELL_FLAGS_IN = 0xf000;
// Pseudo rows of the heading parts: no cell under the pointer.
enum { NO_CELL_ROW = -2, EDIT_BAR_ROW = -7, CORNER_ROW = -6, COLUMN_HEADING_ROW = -5 };
enum { ROW_HEADING_ROW = -4 };

// The cursor kind of the edit bar's controls under the point. The edit
// line lies where the layout put the edit text area, not at its node's
// place.
int edit_bar_cursor(WindowRecord *window, const SheetLayout &layout, int vertical, int horizontal) {
  int kind = 0;
  const ControlRecord *edit_line = sheetwin_entry_line(window);
  cursor_push_busy(window);
  for (ControlNode *node = window->controls.first; node != nullptr && kind == 0;
       node = node->next) {
    const int32_t *place = node->control == edit_line ? layout.edit_text : node->rect;
    kind = ctl_cursor_at(node->control, vertical, horizontal, place);
  }
  cursor_pop(window);
  return kind;
}

// The heading strips: an edge within 2 pixels gives its area, else the
// pseudo row of the strip. Area 1 when the point is on no heading.
int heading_area(WindowRecord *window, const SheetLayout &layout, int vertical, int horizontal,
                 int *row) {
  int area = AREA_CELLS;
  const int32_t corner_right = layout.columns.entries[0].last_pixel;
  if (vertical <= layout.rows.entries[0].last_pixel) {
    area = axis_edge_at(window, horizontal, drag_edge_col, &layout.columns, sheetwin_col_width_px,
                        AREA_COLUMN_EDGE);
    *row = horizontal <= corner_right ? CORNER_ROW : COLUMN_HEADING_ROW;
  }
  if (area == AREA_CELLS && horizontal <= corner_right) {
    area = axis_edge_at(window, vertical, drag_edge_row, &layout.rows, sheetwin_row_height_px,
                        AREA_ROW_EDGE);
    *row = ROW_HEADING_ROW;
  }
  return area;
}

// Classifies the point with no button down (hover); -1 when a cell event
// stopped the default action.
int classify(WindowRecord *window, WorksheetWindowTail *tail, int vertical, int horizontal,
             int modifiers) {
  SheetEventPart &events = tail->events;
  const SheetLayout &layout = tail->layout;
  const uint16_t view = tail->view.view_flags;
  const int32_t position[2] = {vertical, horizontal};
  int area = events.pointer_area = AREA_NONE;
  const bool outside = vertical < layout.rows.start || horizontal < layout.columns.start;
  if ((view & VIEW_EDIT_BAR_HIDDEN) == 0 && outside) {
    if (mouse_button_down == 0 &&
        sheetwin_track_hover_cell(window, EDIT_BAR_ROW, 0, &area, position, modifiers) == 0)
      return -1;
    area = events.pointer_area =
        static_cast<int16_t>(edit_bar_cursor(window, layout, vertical, horizontal));
    return area;
  }
  if ((view & VIEW_TAB_BAR_HIDDEN) == 0 && outside) return AREA_NONE;
  if ((view & VIEW_CELLS_HIDDEN) != 0) return AREA_NONE;
  area = events.pointer_area = AREA_CELLS;
  int16_t row = NO_CELL_ROW, column = 0;
  if ((view & VIEW_HEADINGS_OFF) != 0 || layout.rows.count <= 0 || layout.columns.count <= 0) {
    if (mouse_button_down == 0 && sheetwin_track_hover_cell(window, NO_CELL_ROW, NO_CELL_ROW, &area,
                                                            position, modifiers) == 0)
      return -1;
    return area;
  }
  int pseudo = row;
  area = heading_area(window, layout, vertical, horizontal, &pseudo);
  row = static_cast<int16_t>(pseudo);
  if (mouse_button_down != 0) return area;
  if (area == AREA_CELLS) pointer_cell_at(window, vertical, horizontal, &row, &column);
  if (sheetwin_track_hover_cell(window, row, column, &area, position, modifiers) == 0) return -1;
  return area;
}

// A drag with button 1, by the area the press found.
void drag_by_area(WindowRecord *window, WorksheetWindowTail *tail, int area, int vertical,
                  int horizontal, int modifiers) {
  switch (area) {
    case AREA_NONE:
      if (tail->layout.pad_pressed != 0)
        dirpad_track(window, vertical, horizontal);
      else if (tail->layout.nav_pressed != 0)
        tabbar_drag(window, vertical, horizontal, modifiers);
      else
        entrybar_track(window, vertical, horizontal);
      break;
    case AREA_CELLS:
    case AREA_POINTING: {
      int16_t row = 0, column = 0;
      const int flags = pointer_cell_at(window, pointer_last[0], pointer_last[1], &row, &column);
      sheetwin_move_cell_pointer(window, MOVE_EXTEND | MOVE_TO, flags, row, column, 0, 0);
      break;
    }
    case AREA_ROW_EDGE:
      if (vertical == pointer_prev[0]) break;
      pointer_invert_line(window, area, pointer_prev[0], pointer_prev[1]);
      pointer_invert_line(window, area, vertical, horizontal);
      break;
    case AREA_COLUMN_EDGE:
      if (horizontal == pointer_prev[1]) break;
      pointer_invert_line(window, area, pointer_prev[0], pointer_prev[1]);
      pointer_invert_line(window, area, vertical, horizontal);
      break;
    case AREA_TEXT:
    case AREA_CONTROL:
      entry_mouse_drag(window, vertical, horizontal, modifiers);
      break;
    default:
      break;
  }
}

// Pointing shows the cells with the pointing cursor.
void show_cursor(WindowRecord *window, WorksheetWindowTail *tail, int area) {
  const bool pointing = entry_pointing(window);
  if (pointing && area == AREA_CELLS) area = AREA_POINTING;
  if (!pointing && area == AREA_POINTING) area = AREA_CELLS;
  tail->events.pointer_area = static_cast<int16_t>(area);
  set_cursor_kind(area);
}

// An object under the point in sheet twips; -1 when not taken, -2 when a cell
// event stopped the default action.
int offer_to_objects(WindowRecord *window, WorksheetWindowTail *tail, int vertical, int horizontal,
                     int modifiers) {
  int32_t twips[2];
  keyptr_point_twips(window, vertical, horizontal, twips);
  uint8_t saved[4];
  keyptr_text_push(window, saved, false);
  if (object_mouse_drag(window, twips[0], twips[1], modifiers) == 0) {
    keyptr_text_pop(window, saved);
    return -1;
  }
  if (!keyptr_still_sheet(window)) return AREA_NONE;
  const int area = current_cursor_kind;
  tail->events.pointer_area = static_cast<int16_t>(area);
  keyptr_text_pop(window, saved);
  if (mouse_button_down == 0 && sheetwin_track_hover_cell(window, -2, -2, nullptr, nullptr, 0) == 0)
    return -2;
  return area;
}

}  // namespace

int pointer_cell_at(WindowRecord *window, int vertical, int horizontal, int16_t *row,
                    int16_t *column) {
  int flags = CELL_FLAGS_IN;
  sheetwin_cell_at_point(window, horizontal, vertical, row, column, &flags);
  return flags;
}

void pointer_invert_line(WindowRecord *window, int area, int vertical, int horizontal) {
  const Port &port = window->port;
  int32_t rect[4] = {vertical, 0, vertical, port.view_width - 1};
  if (area == AREA_COLUMN_EDGE) {
    rect[0] = 0;
    rect[1] = rect[3] = horizontal;
    rect[2] = port.view_height - 1;
  }
  sheetwin_invert_cell_area(window, rect);
}

void sheetwin_pointer_motion(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  sheetwin_make_current(window);
  device_set_port(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  pointer_prev[0] = pointer_last[0];
  pointer_prev[1] = pointer_last[1];
  pointer_last[0] = vertical;
  pointer_last[1] = horizontal;
  const int old_area = tail->events.pointer_area;
  if (object_drag_active != 0) {
    object_mouse_drag(window, vertical, horizontal, modifiers);
    if (keyptr_still_sheet(window)) tail->events.pointer_area = current_cursor_kind;
    return;
  }
  int area = offer_to_objects(window, tail, vertical, horizontal, modifiers);
  if (area == -2) return;
  if (area == -1 && (modifiers & KP_BUTTONS) == 0) {
    area = classify(window, tail, vertical, horizontal, modifiers);
    if (area < 0) return;
  } else if (area == -1) {
    if ((modifiers & KP_BUTTON_1) != 0)
      drag_by_area(window, tail, old_area, vertical, horizontal, modifiers);
    if (!keyptr_still_sheet(window)) return;
    area = old_area;
  }
  if (!keyptr_still_sheet(window)) return;
  show_cursor(window, tail, area);
}
