// The selection of a worksheet window: a list of items in order, each a
// rectangle of cells, a pointing range, a drawing object or part of one,
// or a kind without data. The list's first item is held inside the
// window (or a saved view); the items after it are blocks of their own.
// Beside it the window keeps the cell pointer, the cell-pointer box and
// the marks the pixel-copying scroll leaves for the painter.
#ifndef VORLA_SHEETWIN_SELECTION_H
#define VORLA_SHEETWIN_SELECTION_H

#include <cstdint>

struct AxisEntry;
struct SheetAxis;
struct WindowRecord;

// Item kinds.
enum : int16_t {
  SEL_ITEM_EMPTY = 0,     // only the head; an empty head is an empty list
  SEL_ITEM_CELLS = 1,     // a cell range of the window's sheet
  SEL_ITEM_POINTING = 2,  // the range pointed at while a formula is typed
  SEL_ITEM_OBJECT = 3,    // a drawing object (further ones: parts of a chart)
  SEL_ITEM_OBJECT_PART = 4,
  SEL_ITEM_FOOTER = 6,  // kinds 6, 7, 8, 10 carry no data
  SEL_ITEM_HEADER = 7,
  SEL_ITEM_FRAME = 8,
  SEL_ITEM_TITLES = 9,  // the fixed titles of the sheet
  SEL_ITEM_TITLE_LINES = 10,
  SEL_ITEM_CONTROL_TEXT = 11,
};

struct SelectionItem {
  SelectionItem *next;
  int16_t first_row;  // cell kinds; 0..0x7fff in a whole-column range
  int16_t last_row;
  int16_t first_column;  // 0..0x7fff in a whole-row range
  int16_t last_column;
  int16_t kind;      // SEL_ITEM_*
  void *object;      // object kinds: the drawing object (or a control's host)
  int16_t sub_kind;  // object parts: 1 to 8
  int16_t part_index;
  void *item_link;  // objects: the on-screen item of the scrolling pane, or null
};

// What a worksheet window keeps of its selection.
struct SheetSelection {
  SelectionItem head;         // the list's first item
  SelectionItem *current;     // one item of the list
  int32_t pointer_box[4];     // {top, left, bottom, right}, pixels
  int16_t pointer_box_drawn;  // 0 or 1
  int16_t rows_scrolled;      // set by the pixel-copying scroll,
  int16_t columns_scrolled;   // cleared by the next paint
  // A selection kept aside while a command works (the painter shows it
  // instead of the live one).
  int16_t saved;             // the selection-saved flag
  SelectionItem saved_head;  // kind 0: none
  int16_t saved_pointer[2];  // row, column
};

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
// Copies `item` into an empty head or a new node at the end; 0 when the
// node cannot be allocated.
int sel_list_add(SelectionItem *head, const SelectionItem *item);
// Whether the item's rows and columns hold the cell.
bool sel_item_holds(const SelectionItem *item, int row, int column);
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
