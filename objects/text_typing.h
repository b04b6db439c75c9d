// Typing into a text box, the Cut, Copy, Paste and Clear commands, and the
// private styled copy that carries styles between text boxes. textbox_key
// (the text box's key entry) is in objects/control_handlers.h.
#ifndef VORLA_OBJECTS_TEXT_TYPING_H
#define VORLA_OBJECTS_TEXT_TYPING_H

#include "objects/text_edit.h"

// Typing

// One typed key: a character, CR or LF (a CR), BS, DEL; ESC is ignored;
// with Ctrl (modifier 0x01) only Return does something: in script
// development mode it runs the selection, or the caret's line, as script
// text. 0 when refused (read-only or full texts beep).
int text_type_key(TextEditState *text, int key, int modifiers, TextRedraw redraw);
// What runs that line: run_script_text unless a test put another here.
extern int (*text_script_runner)(const char *line);

// Clipboard commands

enum { TEXT_CLIP_CUT = 0, TEXT_CLIP_COPY = 1, TEXT_CLIP_PASTE = 2 };

// The Clear command; message 116 when read-only.
int text_clear_selection(TextEditState *text, TextRedraw redraw);
// Cut, Copy or Paste (TEXT_CLIP_*); Cut and Paste report message 116 for
// read-only texts. 1 done, 0 refused or failed.
int text_clipboard_command(TextEditState *text, int operation, TextRedraw redraw);

// The private styled copy

// A whole text box holding just the selected characters with their
// styles, or null (empty selection, out of memory). The caller owns it.
ControlRecord *text_make_styled_copy(TextEditState *text);
// Inserts the copy's characters over the selection with the copy's styles
// (the target's style when either is single-style). 1, or 0 with the
// target unchanged.
int text_paste_styled(ControlRecord *copy, TextEditState *text, TextRedraw redraw);
// The private styled copy, or null; kept by Copy and Cut.
extern ControlRecord *text_styled_copy;
// Destroys the private styled copy.
void text_discard_styled_copy();

#endif
