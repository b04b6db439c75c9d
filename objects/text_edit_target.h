// The text the edit statements (cut, copy, paste and clear) work on when a
// text is being edited: the focused text box of the active window, or the
// open entry of the front worksheet window. The command dispatcher calls
// these; without a target text the statements act on cells.
#ifndef VORLA_OBJECTS_TEXT_EDIT_TARGET_H
#define VORLA_OBJECTS_TEXT_EDIT_TARGET_H

struct WindowRecord;

// The text (a TextEditState) that holds the keys in `window`, or null.
// `active_kind` is the active window's kind (0 for a worksheet window,
// whose `window` is then the front document window).
void *text_edit_target(WindowRecord *window, int active_kind);
// Cut (0), copy (1) or paste (2) on the target text of `window`, drawn
// there while screen updating is on. 1 when done.
int text_edit_target_clipboard(void *text, int sub_command, WindowRecord *window);
// Deletes the target text's selection. 1 when done.
int text_edit_target_clear(void *text, WindowRecord *window);

#endif
