// What the text command files share: the owner's current text style, the
// redraw hook of the text box commands and the line-limit check of
// commands that change the layout.
//
// Arguments: a sub-code, an alignment or an on/off switch, written by the
// statement's option words, is one raw byte; a value the script gives (a
// mask character, a number, a text) is an argument item.
#ifndef VORLA_OBJECTS_TEXT_COMMANDS_IMPL_H
#define VORLA_OBJECTS_TEXT_COMMANDS_IMPL_H

#include "objects/text_edit.h"
#include "objects/text_host.h"

// Bit of text_state_flags: something asked for a redraw while a text box
// command ran.
constexpr uint16_t TEXT_STATE_COMMAND_CHANGED = 0x0400;

// The owner's text font: the current text style, the source of every
// style change; null for a text without an owner.
ControlFont *text_commands_font(TextEditState *text);
// Puts the fields of `style` that `mask` (TEXT_STYLE_*) chooses into
// `font`; the font name pointer as it stands (its owner frees it).
void text_commands_put_style(ControlFont *font, const TextStyle &style, int mask);
// The redraw hook text box commands run their operations with: it only
// notes that something changed.
int text_commands_note_redraw(ControlDrawFn paint, ControlRecord *box);
// Whether the text, laid out as `probe` says (a copy of the record with
// other settings), needs at most TEXT_LINE_LIMIT lines; when not, notice
// 430 is shown.
bool text_commands_lines_fit(TextEditState *probe);

#endif
