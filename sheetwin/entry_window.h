// The worksheet window as cell entry and the entry line see it: the window
// a cell operation works in, its entry line, the cell it shows there and
// its selection state.
#ifndef VORLA_SHEETWIN_ENTRY_WINDOW_H
#define VORLA_SHEETWIN_ENTRY_WINDOW_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/current_window.h"  // current_sheet_window, which the windows read
#include "sheet/repaint.h"         // screen_updating, which the windows read

struct ViewState;

struct ControlRecord;
struct WindowRecord;

// Entry line

// Whether the window's active editor is its entry line (a control or the
// in-cell editor may have the edit instead).
bool sheetwin_entry_line_active(WindowRecord *window);
// The window's entry line, as a control.
ControlRecord *sheetwin_entry_line(WindowRecord *window);
// Puts the NUL-terminated text into the window's entry line (`control`
// null; the active text control loses the focus first) or into that
// control, which becomes the active text control with its whole text
// selected, not modified, and nothing inserted by pointing.
void entry_set_text(WindowRecord *window, const char *text, ControlRecord *control);
// Shows the reference text beside the entry line; null shows the window's
// cell pointer on its shown sheet.
void entry_set_reference_text(WindowRecord *window, const LenString *text);
// Sets the window's pending-entry marker and returns the one before.
int16_t sheetwin_swap_pending_entry(WindowRecord *window, int16_t marker);

// Cell pointer and selection

void sheetwin_cell_pointer(WindowRecord *window, int16_t *row, int16_t *column);
void sheetwin_set_cell_pointer(WindowRecord *window, int row, int column);
// Takes the cell pointer's box off the screen (`show` 0) before the
// pointer is set by sheetwin_set_cell_pointer rather than moved, and
// draws it around the pointer cell (or pointing range) after (1).
void sheetwin_place_pointer_box(WindowRecord *window, int show);
// The first row (`rows`) or column after the view's fixed titles, 0
// without titles.
int sheetwin_first_after_titles(const ViewState &view, bool rows);
// Whether the window keeps a saved selection while a command runs.
bool sheetwin_has_saved_selection(WindowRecord *window);
// Keeps the selection and cell pointer while a command works, unless the
// window keeps a saved selection already: a copy of the list (`copy` 1) or
// the list itself (`copy` 0: the window's selection is then empty). 0
// only when the copy cannot be made.
int sheetwin_save_selection_temp(WindowRecord *window, int copy);
// Restores the selection and cell pointer kept by the saved selection,
// makes the window's sheet current and rebuilds its document's object
// items. The next worksheet window that still holds a saved selection, or
// null when none is left (paints are then drawn again at once).
WindowRecord *sheetwin_restore_saved_selection(WindowRecord *window);
// Restores every worksheet window's saved selection, when any window holds
// one: done whenever a window becomes current.
void restore_all_saved_selections();
// Shows the window's selection again without moving it.
void sheetwin_reshow_selection(WindowRecord *window);
// Whether the window is shown on the screen.
bool sheetwin_is_shown(WindowRecord *window);

#endif
