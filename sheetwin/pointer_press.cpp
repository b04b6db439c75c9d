// The worksheet window's button press (slot 9): routed by the area the
// press classifies into: drawing objects first, then cells (select,
// extend, add, point, the titles by a double click on the corner), edge
// drags, the edit line, the direction pad, the tab bar, the reference box
// and the edit-bar buttons. A button-3 press fires the click event whatever it hit.
#include "objects/object_mouse.h"
#include "sheet/user_hooks.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"
#include "sheetwin/pointer_impl.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

// The movement code and flag word of a press in the cells.
enum : int {
  PRESS_CODE = MOVE_EXTEND | MOVE_TO,  // 0x100b
  PRESS_FLAGS = MOVEF_BUILT_COLUMNS | MOVEF_BUILT_ROWS,
  PRESS_MOVE_NEW = MOVE_POINTER | MOVE_NEW_RANGE,  // 0x2100
  PRESS_CLEAR = MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS,
  PRESS_POINTING_FLAGS = 0xc800,
};

// The object handlers took the press: the window follows their cursor.
void taken_by_object(WindowRecord *window, WorksheetWindowTail *tail) {
  if (!keyptr_still_sheet(window)) return;
  tail->events.pointer_area = current_cursor_kind;
  key_select_mode = 0;
}

bool inside(const int32_t rect[4], int vertical, int horizontal) {
  return vertical >= rect[0] && vertical <= rect[2] && horizontal >= rect[1] &&
         horizontal <= rect[3];
}

bool strictly_inside(const int32_t rect[4], int vertical, int horizontal) {
  return vertical > rect[0] && vertical < rect[2] && horizontal > rect[1] && horizontal < rect[3];
}

// Over the edit bar, the direction pad or the tab bar.
void press_outside(WindowRecord *window, WorksheetWindowTail *tail, int vertical, int horizontal,
                   int modifiers) {
  if (right_button_click != 0) return;
  if (dirpad_press(window, vertical, horizontal) != 0) {
    key_select_mode = 0;
  } else if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) == 0 &&
             strictly_inside(tail->layout.tab_bar, vertical, horizontal)) {
    tabbar_press(window, vertical, horizontal, modifiers);
  } else if (inside(tail->layout.reference_box, vertical, horizontal)) {
    user_hooks.ask_go_to(tail);  // the reference box is a go-to box
  } else {
    entrybar_press(window, vertical, horizontal);
  }
}

// The movement code of a press in the cells, by the modifiers and the
// keyboard selection mode.
int cell_press_code(WindowRecord *window, int modifiers) {
  const SelectionItem *head = sheetwin_selection(window);
  const int head_kind = head != nullptr ? head->kind : int{SEL_ITEM_EMPTY};
  if (right_button_click != 0 || head_kind != SEL_ITEM_CELLS) modifiers &= ~KP_SHIFT;
  if (key_select_mode == 1 && head_kind != SEL_ITEM_CELLS && head_kind != SEL_ITEM_POINTING)
    key_select_mode = 0;
  int code = PRESS_CODE;
  if ((modifiers & KP_SHIFT) == 0 && (key_select_mode & 3) != 1) {
    code |= PRESS_MOVE_NEW;
    if ((modifiers & KP_CONTROL) == 0 && (key_select_mode & 3) != 2) code |= PRESS_CLEAR;
  }
  if ((key_select_mode & 3) == 2) key_select_mode = 0;
  return code;
}

void press_cells(WindowRecord *window, WorksheetWindowTail *tail, int vertical, int horizontal,
                 int modifiers) {
  const int code = cell_press_code(window, modifiers);
  int16_t row = 0, column = 0;
  int flags = PRESS_FLAGS;
  sheetwin_cell_at_point(window, horizontal, vertical, &row, &column, &flags);
  SelectionItem *current = sel_list_current(window, 0);
  if (row == -1 && column == -1 && (modifiers & KP_CLICKS) != 0 && right_button_click == 0 &&
      current != nullptr && current->kind == SEL_ITEM_CELLS) {
    sheet_invalidate_range(win_document(window), tail->shown_sheet, -1, 0x7fff, -1, 0x7fff, 0, 4);
    current->kind = SEL_ITEM_TITLES;
    return;
  }
  if (entry_pointing(window)) {
    sheetwin_move_cell_pointer(window, code & ~0xe000, flags | PRESS_POINTING_FLAGS, row, column, 0,
                               0);
    return;
  }
  tail->events.hover_cell[0] = row;
  tail->events.hover_cell[1] = column;
  sheetwin_move_cell_pointer(window, code, flags, row, column, 0, 0);
  if (right_button_click != 0 || !keyptr_still_sheet(window)) return;
  if (tail->events.pointer_area == AREA_CELLS && keyptr_cell_has_events(window, row, column)) {
    keyptr_fire_cell_event(window, CELL_EVENT_CLICK, vertical, horizontal, modifiers);
  } else if ((modifiers & KP_CLICKS) != 0 && (modifiers & (KP_SHIFT | KP_CONTROL)) == 0 &&
             tail->events.pointer_area == AREA_CELLS) {
    entry_edit_at_end(window);  // a double click edits the cell
  }
}

void press_by_area(WindowRecord *window, WorksheetWindowTail *tail, int vertical, int horizontal,
                   int modifiers) {
  const int area = tail->events.pointer_area;
  switch (area) {
    case AREA_NONE:
      press_outside(window, tail, vertical, horizontal, modifiers);
      break;
    case AREA_CELLS:
    case AREA_POINTING:
      press_cells(window, tail, vertical, horizontal, modifiers);
      break;
    case AREA_ROW_EDGE:
    case AREA_COLUMN_EDGE:
      if (right_button_click == 0) pointer_invert_line(window, area, vertical, horizontal);
      break;
    case AREA_TEXT:
    case AREA_CONTROL:
      if (right_button_click == 0) entry_mouse_press(window, vertical, horizontal, modifiers);
      break;
    default:
      break;
  }
}

}  // namespace

void sheetwin_press(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  right_button_click = (modifiers & KP_BUTTON_3) != 0 ? 1 : 0;
  object_drag_active = 0;
  sheetwin_make_current(window);
  mouse_button_down = 1;
  sheetwin_pointer_motion(window, vertical, horizontal, 0);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || !keyptr_still_sheet(window)) return;
  if (vertical < tail->layout.rows.start &&
      object_mouse_press(window, vertical, horizontal, modifiers) != 0) {
    taken_by_object(window, tail);
    object_drag_active = 1;
    return;
  }
  int32_t twips[2];
  keyptr_point_twips(window, vertical, horizontal, twips);
  uint8_t saved[4];
  keyptr_text_push(window, saved, false);
  if (!entry_pointing(window) && object_mouse_press(window, twips[0], twips[1], modifiers) != 0) {
    taken_by_object(window, tail);
    if (keyptr_still_sheet(window)) keyptr_text_pop(window, saved);
    return;
  }
  const int area = tail->events.pointer_area;
  if (area != AREA_CELLS && area != AREA_POINTING) key_select_mode = 0;
  keyptr_text_pop(window, saved);
  press_by_area(window, tail, vertical, horizontal, modifiers);
  if (right_button_click != 0 && keyptr_still_sheet(window))
    keyptr_fire_cell_event(window, CELL_EVENT_CLICK, vertical, horizontal, modifiers);
}
