// Repaint bookkeeping of sheets: model changes do not paint. Each change
// reports its change flags and its cells; the cells queue per sheet in a
// list of disjoint, merged areas, and the windows read them when they
// update (sheetwin/repaint.h). The model asks the windows to update now
// through the repaint hooks below.
#ifndef VORLA_SHEET_REPAINT_H
#define VORLA_SHEET_REPAINT_H

#include <cstdint>

struct RepaintArea;
struct SheetView;
struct WorksheetDocument;

// [0] screen updating: while 0 nothing is painted and no repaint areas
// are collected (scripts switch it off); [1] selection display: while 0
// selections are neither invalidated nor highlighted. Both 1 at start.
extern int16_t screen_updating[2];

// Sheet change flags.
enum : uint16_t {
  CHANGE_LAYOUT = 0x7f,        // the layout flags (layout.h): the parts to rebuild
  CHANGE_FULL_LAYOUT = 0x6d,   // both axes with their frozen parts, and the objects
  CHANGE_CURRENT_CELL = 0x80,  // show the current cell again in the entry line
  CHANGE_EXTENTS = 0x100,      // used range, extents and scroll bars
  CHANGE_PAGE_BREAKS = 0x200,
  CHANGE_CONTENTS = 0x400,
  CHANGE_UNASSIGNED = 0xf800,  // no meaning of their own, but they run the layout
  // Any of these runs the layout, with the whole flag word.
  CHANGE_LAYOUT_ANY = CHANGE_LAYOUT | CHANGE_PAGE_BREAKS | CHANGE_UNASSIGNED,
  CHANGE_CELLS = CHANGE_CONTENTS | CHANGE_EXTENTS | CHANGE_CURRENT_CELL,
  CHANGE_PAGE_SETUP = CHANGE_PAGE_BREAKS | CHANGE_FULL_LAYOUT,
  CHANGE_INSERTED = CHANGE_CELLS | CHANGE_PAGE_SETUP,  // rows or columns inserted or deleted
};

// The kinds of a repaint area, also the flags of the sheet painter
// (paint_sheet_rect, sheetwin/paint.h).
enum : uint16_t {
  PAINT_LINES = 0x01,       // title and grid lines; with PAINT_CELLS the background
  PAINT_FULL_BIT = 0x02,    // no effect in the painter; callers pass 7 for a full repaint
  PAINT_CELLS = 0x04,       // headings and cells
  PAINT_DEFER = 0x08,       // only queue the rectangle
  PAINT_LINES_ONLY = 0x20,  // lines without the background fill
  PAINT_ALL = 0x07,
};

// ORed into every paint's flags; bit PAINT_DEFER while any worksheet
// window holds a saved selection or a command asks it.
extern uint16_t paint_extra_flags;

// Options of sheet_invalidate_range besides the area's kinds (the paint
// flags).
enum : uint16_t {
  INVALIDATE_WHOLE_ROWS = 0x10,
  INVALIDATE_HEADER_FOOTER = 0x40,
  INVALIDATE_ABOVE_LEFT = 0x200,
  INVALIDATE_CELL_CHANGE = 0x76,
};

// ORs `change_flags` into the sheet's record and, while screen updating is
// on, queues the rectangle for repainting. `sheet` is a sheet id or any
// negative value for the current sheet; a first row of -1 includes the
// heading row, a first column of -1 the heading column.
void sheet_invalidate_range(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, uint16_t change_flags,
                            uint16_t options);
// 1 when `area` was merged into `listed`; a third band goes to `spill`.
int repaint_area_merge(RepaintArea *listed, RepaintArea *area, RepaintArea *spill);
void repaint_area_insert(RepaintArea *head, const RepaintArea *area);

// Frees the pending repaint lists of every sheet of the document and
// clears their change flags; while screen updating is off the cell-change
// flags (0x580) stay for the next update.
void doc_clear_pending_repaints(WorksheetDocument *document);

// Parts of the worksheet windows for RepaintHooks::invalidate_areas.
enum {
  SHEETWIN_AREA_ALL = 1,
  SHEETWIN_AREA_NAMES = 2,
  SHEETWIN_AREA_SHEET_INSERTED = 64,
  SHEETWIN_AREA_SHEETS_CHANGED = 66,
};

// What the model asks of the worksheet windows that show its sheets: to
// paint now what the bookkeeping above holds, and to show again what
// changed beside it. The shell installs the windows' entries at start-up
// (shell/foundation_hooks.h); until then no window is painted: the quiet
// defaults do nothing, and the bookkeeping is cleared as after an update.
struct RepaintHooks {
  // Brings every worksheet window whose sheet has change flags or queued
  // areas up to date; with `force` extents and the current cell are shown
  // also while screen updating is off.
  void (*update_windows)(int force);
  // The same for one window, whether or not its sheet has work.
  void (*update_window)(SheetView *view, int force);
  // Invalidates the parts (SHEETWIN_AREA_*) of every worksheet window of
  // the document.
  void (*invalidate_areas)(WorksheetDocument *document, int mask);
  // Shows the window's selection again without moving it.
  void (*reshow_selection)(SheetView *view);
  // Lays every worksheet window of the document out whole and, while
  // screen updating is on, repaints it.
  void (*relayout_windows)(WorksheetDocument *document);
};

extern RepaintHooks repaint_hooks;

// The quiet defaults, as before start-up.
extern const RepaintHooks repaint_quiet_hooks;

// Brings every worksheet window up to date with its sheet's change flags
// and queued areas, then clears every document's repaint lists; with
// `recalculate` the pending automatic recalculation runs first.
void update_sheet_windows(int recalculate);
// update_sheet_windows without recalculation, forced, and every
// document's current sheet left without change flags.
void force_update_sheet_windows();
// Screen updating on while a picture is drawn (the windows brought up to
// date first when it was off), as it was afterwards.
struct ScreenUpdatingOn {
  int16_t kept[2] = {screen_updating[0], screen_updating[1]};
  ScreenUpdatingOn() {
    screen_updating[0] = screen_updating[1] = 1;
    if (kept[0] == 0) force_update_sheet_windows();
  }
  ~ScreenUpdatingOn() {
    screen_updating[0] = kept[0];
    screen_updating[1] = kept[1];
  }
  ScreenUpdatingOn(const ScreenUpdatingOn &) = delete;
  ScreenUpdatingOn &operator=(const ScreenUpdatingOn &) = delete;
};

#endif
