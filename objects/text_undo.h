// The one-level undo record of a text box, as far as the editing
// operations touch it: an open record that typing may extend is closed by
// moving the caret or setting a text, and follows the caret on insertion.
// Least form: the record's saved tables and the undo operation itself come
// with typing and the clipboard.
#ifndef VORLA_OBJECTS_TEXT_UNDO_H
#define VORLA_OBJECTS_TEXT_UNDO_H

#include <cstdint>

struct TextEditState;

struct TextUndoRecord {
  int32_t range_start;
  int32_t current_end;  // follows the caret while typing extends the record
  int16_t label;        // message number naming the edit
  uint8_t open;         // 1 while typing may extend the record
};

// Typing no longer extends the open record; it stays available for Undo.
void text_undo_close(TextEditState *text);
// Sets the open record's caret position.
void text_undo_follow(TextEditState *text, int32_t caret);
// Frees the text box's record.
void text_undo_discard(TextEditState *text);
// Before an edit labelled `label` (a message number): continues the open
// record when compatible, else makes a new one; 1 when the edit may
// proceed.
int text_undo_prepare(TextEditState *text, int label);

#endif
