// What the command dispatcher asks of worksheet windows before a command:
// whether the user moved the selection since the last command, and keeping
// the cell pointer or recording the new selection; the sheet-tab bars that
// an interface option redraws.
#ifndef VORLA_SHEETWIN_COMMAND_HOOKS_H
#define VORLA_SHEETWIN_COMMAND_HOOKS_H

#include <cstdint>

struct WindowRecord;

// Set by the worksheet window's key, mouse and scroll handlers when the
// selection moved; the dispatcher clears it.
extern int16_t sheetwin_selection_changed;

// Flags of sheetwin_move_cell_pointer: keep the entry, no reshow.
enum : int { SHEETWIN_MOVE_KEEP_ENTRY = 0xC400 };

// Whether the window's entry line holds the text being edited and that
// text begins with "=".
bool sheetwin_editing_formula(WindowRecord *window);
// The window's display flags, its view's flag word (VIEW_*): a set bit
// hides a display element; bits 1 and 2 also choose how text is drawn.
uint16_t sheetwin_display_flags(WindowRecord *window);
// The port's four text-drawing bytes for a text operation in the window,
// from its display flags: the first 2 with bit 1 (else 1), the second 1,
// the third and fourth 1 with bit 2.
void sheetwin_text_drawing_bytes(WindowRecord *window, uint8_t bytes[4]);
// The text object of the window's own entry line, or null.
void *sheetwin_entry_text(WindowRecord *window);
// Moves and extends the window's selection (code 0: in place).
int sheetwin_move_cell_pointer(WindowRecord *window, int code, int flags, int row1, int column1,
                               int row2, int column2);
// The selection statement (its bytes after the command number) in the
// active worksheet window; `active_kind` the front window's kind. The
// statement's result, 0 when it posted an error.
int select_command(const uint8_t *block, int active_kind);
// Writes the active worksheet window's selection to the macro recorder as
// selection statements, when the window records actions, and fires the
// window's selection event.
void sheetwin_record_selection();
// The same without the event: what a recorded line that acts on the
// selection needs before it, so that replaying it finds the same targets
// (a selection recorded last is replaced, not repeated).
void sheetwin_write_selection();
// Sets the window's scroll bars from its text (script editors, palettes).
void win_sync_scrollbars(WindowRecord *window);
// The text command (font, size, style, colour, alignment) on a script
// editor's text; 0 when refused.
int scriptwin_text_command(WindowRecord *editor, const uint8_t *block);
// Redraws the status boxes in `parts` of the tab bars of every visible
// worksheet window (bit 0 the interface flag's box, bit 1 the
// recalculation indicator).
void sheetwin_redraw_tab_bars(int parts);

#endif
