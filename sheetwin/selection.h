// The selection of a worksheet window (its records: sheet/selection.h):
// the window keeps the list, the cell pointer, the cell-pointer box and
// the marks the pixel-copying scroll leaves for the painter.
#ifndef VORLA_SHEETWIN_SELECTION_H
#define VORLA_SHEETWIN_SELECTION_H

#include <cstdint>

#include "sheet/selection.h"

struct AxisEntry;
struct SheetAxis;
struct WindowRecord;

// Movement code bits of sheetwin_move_cell_pointer (the low five bits
// choose the movement).
enum : int {
  MOVE_UP = 1,
  MOVE_LEFT = 2,
  MOVE_DOWN = 3,
  MOVE_RIGHT = 4,
  MOVE_PAGE_UP = 5,
  MOVE_PAGE_LEFT = 6,
  MOVE_PAGE_DOWN = 7,
  MOVE_PAGE_RIGHT = 8,
  MOVE_FIRST_CELL = 9,
  MOVE_LAST_CELL = 10,
  MOVE_TO = 11,
  MOVE_ROW_START = 13,
  MOVE_BY = 14,
  MOVE_WHOLE = 15,
  MOVE_ENDS = 0x40,
  MOVE_FROM_RANGE = 0x80,
  MOVE_NEW_RANGE = 0x100,
  MOVE_NO_SCROLL = 0x200,
  MOVE_SET_VIEW = 0x400,
  MOVE_RANGE_END = 0x800,
  MOVE_EXTEND = 0x1000,
  MOVE_POINTER = 0x2000,
  MOVE_CLEAR_OBJECTS = 0x4000,
  MOVE_CLEAR_CELLS = 0x8000,
};

// Flag-word bits of sheetwin_move_cell_pointer.
enum : int {
  MOVEF_FROM_POINT_ANCHOR = 0x0100,
  MOVEF_SINGLE_POINT = 0x0200,
  MOVEF_DROP_POINTING = 0x0400,
  MOVEF_NEW_POINTING = 0x0800,
  MOVEF_BUILT_COLUMNS = 0x1000,
  MOVEF_BUILT_ROWS = 0x2000,
  MOVEF_KEEP_ENTRY = 0x4000,
  MOVEF_NO_ENTRY_SHOW = 0x8000,
};

// Shared by all worksheet windows.
extern SelectionItem sel_work_item;
extern int16_t sel_anchor[2];    // row, column
extern int16_t point_anchor[2];  // row, column

// The head of the worksheet window's selection list, or null.
SelectionItem *sheetwin_selection(WindowRecord *window);
// The window's current item after checking it (modes 0, 1, 2).
SelectionItem *sel_list_current(WindowRecord *window, int mode);
void sheetwin_clear_selection(WindowRecord *window);
void sheetwin_scroll_view(WindowRecord *window, int code, int value);
// `changes`: layout flags 1, 2, 8, 0x10.
void sheetwin_apply_view_change(WindowRecord *window, int changes);

// What part of an axis stays visible after its scroll index changed: the
// old scrolling entries against the axis laid out anew.
struct AxisCopySpan {
  int32_t from;       // first pixel of the pixels kept, before the scroll
  int32_t to;         // where that pixel goes
  int32_t size;       // pixels kept
  int16_t first_new;  // the indexes that became visible
  int16_t last_new;
};
// 1 and `span` filled when part of the old cells can be copied; 0 when
// nothing can. `old` holds `old_count` scrolling entries of the axis as
// it was, `old_scroll` its scroll index then.
int axis_copy_span(const SheetAxis *axis, const AxisEntry *old, int old_count, int old_scroll,
                   AxisCopySpan *span);
void sheetwin_cell_at_point(WindowRecord *window, int32_t horizontal, int32_t vertical,
                            int16_t *row, int16_t *column, int *flags);
void axis_index_at_pixel(const SheetAxis *axis, int32_t position, int32_t limit, int16_t *index,
                         int *flags, int mask);
void pointer_box_toggle(WindowRecord *window);
void pointer_box_show(WindowRecord *window, int show);
// rect {top, left, bottom, right}.
void sheetwin_invert_cell_area(WindowRecord *window, const int32_t rect[4]);

#endif
