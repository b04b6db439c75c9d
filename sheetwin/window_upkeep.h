// Laying a worksheet window out again and giving back what it owns: the
// window operations that the worksheet model's window helpers call.
#ifndef VORLA_SHEETWIN_WINDOW_UPKEEP_H
#define VORLA_SHEETWIN_WINDOW_UPKEEP_H

#include <cstdint>

struct WindowRecord;

// Change flags of sheetwin_layout.
enum : int { SHEETWIN_LAYOUT_FULL = 0x6d };

// Layout

// Copies the two saved layout values of the window into its layout state.
void sheetwin_restore_layout_values(WindowRecord *window);
// Recomputes the window's geometry for the change flags.
void sheetwin_layout(WindowRecord *window, int change_flags);
// Invalidates the window's cell area.
void sheetwin_invalidate_area(WindowRecord *window);
// Invalidates the window's whole rectangle.
void sheetwin_invalidate_window(WindowRecord *window);
void sheetwin_update_scrollbars(WindowRecord *window);

// Owned parts, for freeing the window

// Frees the chain of kept items (each node holds its successor).
void sheetwin_free_kept_items(WindowRecord *window);
// Frees the entry line's text box.
void sheetwin_free_entry_textbox(WindowRecord *window);
// Frees the window's other owned blocks and the window record.
void sheetwin_free_record(WindowRecord *window);
// Frees the window and all it owns (its saved selection restored first).
void sheetwin_free(WindowRecord *window);

#endif
