// The selection of a worksheet window (its records: sheet/selection.h):
// the window keeps the list, the cell pointer, the cell-pointer box and
// the marks the pixel-copying scroll leaves for the painter.
#ifndef VORLA_SHEETWIN_SELECTION_H
#define VORLA_SHEETWIN_SELECTION_H

#include <cstdint>

#include "sheet/selection.h"
#include "sheet/view_hooks.h"  // the movement codes and flags

struct AxisEntry;
struct SheetAxis;
struct WindowRecord;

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
