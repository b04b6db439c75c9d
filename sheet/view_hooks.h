// What the model asks of the window that shows a view, beyond painting
// (sheet/repaint.h) and asking the user (sheet/user_hooks.h): to move the
// cell pointer and show it, to pick out the marked cells, to show the
// current cell in the entry line, where the mouse points, cell sizes. Each
// slot takes the view; the worksheet windows, which install their answers at
// start-up (sheetwin/view_hooks_install.h), find its window. Until then
// nothing is shown.
#ifndef VORLA_SHEET_VIEW_HOOKS_H
#define VORLA_SHEET_VIEW_HOOKS_H

#include <cstdint>

#include "sheet/document.h"

struct ControlRecord;
struct Port;
struct SheetView;

// Movement code bits of ViewHooks::move_pointer (the low five bits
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

// Flag-word bits of ViewHooks::move_pointer.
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

// The most panes a window shows cells in.
constexpr int VIEW_PANES = 4;

struct ViewHooks {
  // Moves and extends the window's selection (code 0: in place), as
  // sheetwin_move_cell_pointer does (sheetwin/command_hooks.h).
  int (*move_pointer)(SheetView *view, int code, int flags, int row1, int column1, int row2,
                      int column2);
  // Draws (1) or takes off (0) the cell pointer's box as it stands.
  void (*show_pointer_box)(SheetView *view, int show);
  // Clears the changed marks of `range` (null: the whole sheet, whose
  // marked cells then become the selection) on sheet `sheet`
  // (select_marked_cells, sheetwin/changed_marks.h).
  void (*select_marked_cells)(SheetView *view, int sheet, const SheetBounds *range);
  // Shows the current cell in the window's entry line
  // (sheetwin_show_current_cell, sheetwin/show_current_cell.h).
  void (*show_current_cell)(SheetView *view, int take, ControlRecord *control);
  // Whether the window's active editor is its entry line.
  bool (*entry_line_active)(SheetView *view);
  // The cell under the mouse pointer when the window shows it, else the
  // first cell the window shows.
  void (*hover_cell)(SheetView *view, int16_t *row, int16_t *column);
  // The cells the window's panes show (scrolling, left, top, corner),
  // empty panes left out, into `ranges`; how many. 0 for a window that
  // shows no worksheet.
  int (*shown_ranges)(SheetView *view, SheetBounds ranges[VIEW_PANES]);
  // A row's height and a column's width in the window, pixels.
  int32_t (*row_height_px)(SheetView *view, int row);
  int32_t (*column_width_px)(SheetView *view, int column);
  // The height and width in twips of a range whose ends lie inside cells,
  // on the current window (from the current document's sizes when it
  // shows none laid out); -1 in a direction of 32767 twips or more. Rows
  // and columns packed first in the low 16 bits, last in the high; the
  // fractions four bytes low to high: first row, last row, first column,
  // last column (sheetwin_range_extent, sheetwin/axis.h).
  void (*range_extent)(int32_t out[2], uint32_t rows, uint32_t columns, uint32_t fractions);
  // Shows the sheet at `position` in the window, saving the settings of
  // the sheet it leaves; with `redraw` repaints. 1, or 0 when the window
  // shows no worksheet (sheetwin_switch_sheet, sheetwin/sheet_window.h).
  int (*switch_sheet)(SheetView *view, int position, int redraw);
  // The view the front worksheet window showing `document` shows, or
  // null when no window shows it.
  SheetView *(*front_view_of)(const WorksheetDocument *document);
  // The view the current or first shown document window shows, or null
  // when there is none or it shows no worksheet.
  SheetView *(*front_document_view)();
  // The port the view's window draws into (graphics/port.h), or null.
  Port *(*port_of)(SheetView *view);
  // The script-defined document type of the view's window (negative), 0
  // for none.
  int (*doc_type_of)(SheetView *view);
};

extern ViewHooks view_hooks;
// Shows nothing, moves nothing; no editor is the entry line and no window
// shows a view.
extern const ViewHooks view_hooks_none;

#endif
