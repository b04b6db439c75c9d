// The text engine of text boxes over the model's record
// (sheet/text_edit_record.h): the primitive edits (replace a range,
// insert, delete, set the whole text, select, mask, read back). Layout is
// in objects/text_layout.h, styles and runs in objects/text_runs.h.
#ifndef VORLA_OBJECTS_TEXT_EDIT_H
#define VORLA_OBJECTS_TEXT_EDIT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "objects/control_list.h"
#include "sheet/text_edit_record.h"

struct ValueRecord;

// The redraw function of the caller's window (the control list's
// notifier): makes the window the current port and runs a paint operation
// on the text box wherever it is shown. Null: operations only change the
// data and mark the layout stale.
using TextRedraw = ControlDrawHook;

// The most lines a text may need; an edit that would pass it is refused.
constexpr int32_t TEXT_LINE_LIMIT = 32760;

// Why the last edit was refused: TEXT_REFUSED_* (0 when it was not).
enum { TEXT_REFUSED_NONE = 0, TEXT_REFUSED_READ_ONLY, TEXT_REFUSED_LENGTH, TEXT_REFUSED_LINES };
extern int text_refusal;
// Tells the user that a text was refused or cut at TEXT_LINE_LIMIT lines.
void text_notice_line_limit();
// The engine's shared state word: bits 0x000F mouse tracking, 0x0400
// changed while a command ran, 0x0800 caret-only redraw, 0x1000-0x8000
// search defaults (kept by text_init).
extern uint16_t text_state_flags;

// Creation and release
// An empty text styled like the owner's current style; 0 when memory ran
// out (nothing is left taken). Keeps `owner`.
int text_init(TextEditState *text);
// Frees everything the record owns; a null record only clears the
// tracking bits of text_state_flags.
void textbox_free(TextEditState *text);
// Gives a byte-for-byte copy its own blocks and makes `owner` (the copied
// control) its owner; 0 when a copy failed (the caller destroys the copy).
// The undo record and live references are not copied.
int text_copy_tail(TextEditState *copy, ControlRecord *owner);

// Edits (1 done, 0 refused or out of memory; text_refusal says why)
int text_replace_range(TextEditState *text, int32_t start, int32_t end, const char *chars,
                       int32_t count, int adjust, TextRedraw redraw);
// Inserts at the selection start (where 0), over the selection (1) or at
// its end (-1). Refused with a beep when read-only or beyond max_length.
int text_insert(TextEditState *text, const char *chars, int32_t count, int where,
                TextRedraw redraw);
int text_delete_selection(TextEditState *text, TextRedraw redraw);
// Replaces the whole text, cut to max_length; never refused for length.
int text_set_text(TextEditState *text, const char *chars, int32_t count, TextRedraw redraw);

// Selection
// 1 when the selection changed.
int text_set_selection(TextEditState *text, int32_t start, int32_t end, TextRedraw redraw);
void text_select_line(TextEditState *text, int32_t line, TextRedraw redraw);
void text_locate_caret(TextEditState *text);
// While the selection shows (the text is active, or always shows it):
// locates the caret and redraws the caret or the selected characters.
void text_redraw_selection(TextEditState *text, TextRedraw redraw);

// Masking and reading back
int text_set_mask(TextEditState *text, uint8_t mask);
// which -1 the selection, 0 the text, k > 0 the character k (1-based);
// at most 255 characters, from the real text.
int text_get_substring(const TextEditState *text, LenString *out, int32_t which);
// which 0 length, 1 sel_start, 2 sel_end, 3 and 4 the 1-based lines of
// the selection's ends; any other gives error value 16.
int text_value(const TextEditState *text, ValueRecord *out, int which);

// The characters the text holds (the real ones while masked).
inline const char *text_real_chars(const TextEditState *text) {
  return text->masked_text != nullptr ? text->masked_text : text->text;
}

#endif
