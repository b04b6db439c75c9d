// The commands that change text boxes from scripts and dialog
// definitions: the text command (font, size, style, colour, alignment)
// and the text box attribute commands (text, scroll bar, selection,
// margins, spacing, find and replace, layout mode, single style, mask,
// live references, maximum length, tab width).
#ifndef VORLA_OBJECTS_TEXT_COMMANDS_H
#define VORLA_OBJECTS_TEXT_COMMANDS_H

#include <cstdint>

#include "objects/text_edit.h"

// The opcode byte at *cursor, then its arguments; 1 done, 0 refused or a
// bad argument.
int exec_text_command(TextEditState *text, const uint8_t **cursor, TextRedraw redraw);
// Opcodes 20 to 29; *changed is cleared when nothing needs redrawing.
int textbox_command(TextEditState *text, const uint8_t **cursor, int16_t *changed);
// 1 when the text box has a scroll bar afterwards.
int textbox_attach_scrollbar(TextEditState *text);
void textbox_detach_scrollbar(TextEditState *text);

#endif
