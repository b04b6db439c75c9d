// Repaint bookkeeping of sheets: model changes do not paint. Each change
// reports its change flags and its cells; the cells queue per sheet in a
// list of disjoint, merged areas, and the update later brings every
// window that shows a changed sheet up to date in one pass.
#ifndef VORLA_SHEETWIN_REPAINT_H
#define VORLA_SHEETWIN_REPAINT_H

#include <cstdint>

#include "sheetwin/entry_window.h"

struct DrawObject;
struct RepaintArea;
struct WindowRecord;
struct WorksheetDocument;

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

// Brings the window up to date with its sheet's change flags and paints
// its queued areas; the document's current sheet, the current document,
// sheet, worksheet window and port are as before afterwards. With `force`
// extents and the current cell are shown also while screen updating is
// off.
void sheetwin_update(WindowRecord *window, int force);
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
// Updates the window when its sheet has work, then clears its document's
// repaint lists.
void sheetwin_update_if_pending(WindowRecord *window);
// Lays the window out whole and, while screen updating is on, invalidates
// it, shows the current cell and updates its scroll bars.
void sheetwin_relayout_and_redraw(WindowRecord *window);
// sheetwin_relayout_and_redraw for every worksheet window of the document.
void doc_relayout_windows(WorksheetDocument *document);
// Queues the heading row, title rows and first shown row across all
// columns, and the heading column, title columns and first shown column
// across all rows, of the current worksheet window.
void sheetwin_invalidate_titles(WorksheetDocument *document);
// Queues the cells of every chart object of the list (groups walked) whose
// references meet `filter` (null: every chart): its anchor cells, or
// `replacement`: {first row, last row, first column, last column} or null.
void invalidate_chart_objects(DrawObject *list, const int16_t *filter, const int16_t *replacement,
                              WorksheetDocument *document);

#endif
