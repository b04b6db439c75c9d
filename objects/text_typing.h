// Typing into a text box, the Cut, Copy, Paste and Clear commands, and the
// private styled copy that carries styles between text boxes. textbox_key
// is in objects/control_handlers.h.
#ifndef VORLA_OBJECTS_TEXT_TYPING_H
#define VORLA_OBJECTS_TEXT_TYPING_H

#include "objects/text_edit.h"

enum { TEXT_CLIP_CUT = 0, TEXT_CLIP_COPY = 1, TEXT_CLIP_PASTE = 2 };

// The Clear command; message 116 when read-only.
int text_clear_selection(TextEditState *text, TextRedraw redraw);
int text_clipboard_command(TextEditState *text, int operation, TextRedraw redraw);
// A whole text box holding just the selected characters with their
// styles, or null.
ControlRecord *text_make_styled_copy(TextEditState *text);
int text_paste_styled(ControlRecord *copy, TextEditState *text, TextRedraw redraw);
// The private styled copy, or null.
extern ControlRecord *text_styled_copy;

#endif
