// What the worksheet model asks of a worksheet window: its document and
// shown sheet, its per-sheet view entries, switching the sheet it shows
// and invalidating its areas.
#ifndef VORLA_SHEETWIN_SHEET_WINDOW_H
#define VORLA_SHEETWIN_SHEET_WINDOW_H

#include "sheet/repaint.h"  // the masks of sheetwin_invalidate_areas

struct SheetRecord;
struct SheetView;
struct ViewState;
struct WindowRecord;
struct WorksheetDocument;

// Window state

// The document the worksheet window shows, or null.
WorksheetDocument *sheetwin_document(WindowRecord *window);
// The window's view of the sheet it shows, or null.
ViewState *sheetwin_view(WindowRecord *window);
// The view of its document the window shows (null: none, or no window).
SheetView *sheetwin_sheet_view(const WindowRecord *window);
// The sheet id the window shows, or -1.
int sheetwin_shown_sheet(WindowRecord *window);
// Remembers `sheet` as the last sheet the window showed before a deletion.
void sheetwin_set_last_sheet(WindowRecord *window, int sheet);
// Shows the sheet at `position`, saving the settings of the sheet it
// leaves; with `redraw` repaints. 1 or 0.
int sheetwin_switch_sheet(WindowRecord *window, int position, int redraw);
// Switches back an earlier temporary switch; then, for a window, switches
// it quietly to `position` with screen updating off until the next call.
void sheetwin_switch_sheet_temp(WindowRecord *window, int position);
// The window a temporary switch is in force in, or null.
WindowRecord *sheetwin_temp_switched_window();

// The window's layout stamp, a counter of its layout changes.
int sheetwin_layout_stamp(WindowRecord *window);
void sheetwin_set_layout_stamp(WindowRecord *window, int stamp);
// Gives every worksheet window of the document the front worksheet
// window's layout stamp plus 1.
void sheetwin_bump_layout_stamp(WorksheetDocument *document);

// Repainting

// Invalidates areas of every worksheet window of the document.
void sheetwin_invalidate_areas(WorksheetDocument *document, int mask);

#endif
