// The one-level undo of text edits: a record that saves what an edit is
// about to change (characters, styles and runs, rulers and format,
// attributes), is extended while typing goes on, and turns into the Redo
// record when it is performed. A record sits in one undo slot: the
// worksheet window's own, or the control list's of the current window.
#ifndef VORLA_OBJECTS_TEXT_UNDO_H
#define VORLA_OBJECTS_TEXT_UNDO_H

#include <cstdint>

struct ControlRecord;
struct Ruler;
struct StyleRun;
struct TextEditState;
struct TextStyle;

// What a record saves (its `groups`).
enum : uint16_t {
  TEXT_UNDO_CHARS = 1,
  TEXT_UNDO_STYLES = 2,  // styles and runs
  TEXT_UNDO_FORMAT = 4,  // rulers, margins, tab width, wrap and numbering
  TEXT_UNDO_ATTRIBUTES = 8,
};

// Labels: message numbers naming the edits. Stored in no file.
enum : int16_t {
  TEXT_UNDO_CUT = 1370,
  TEXT_UNDO_PASTE = 1371,
  TEXT_UNDO_CLEAR = 1372,
  TEXT_UNDO_TYPING = 1391,
  TEXT_UNDO_SINGLE_STYLE = 1392,
  TEXT_UNDO_CUT_TO_MAXIMUM = 1393,
  TEXT_UNDO_LAYOUT = 1394,
  TEXT_UNDO_ATTRIBUTE = 1395,
  TEXT_UNDO_REPLACE_ONE = 1397,
  TEXT_UNDO_REPLACE_ALL = 1398,
};

// Where a window keeps its undo: the text box, the record and the label.
struct TextUndoSlot {
  ControlRecord **owner;
  void **record;
  int16_t *label;
};

struct TextUndoRecord {
  TextStyle *saved_styles;  // font names owned
  Ruler *saved_rulers;
  StyleRun *saved_runs;  // saved_run_capacity entries
  char *saved_text;      // saved_capacity bytes
  TextEditState *text_box;
  TextUndoSlot slot;     // the slot holding the record
  int32_t range_start;   // where the saved characters belong
  int32_t range_end;     // start + saved length when made
  int32_t saved_length;  // characters in saved_text
  int32_t saved_capacity;
  int32_t current_end;      // end of what now stands there; follows the caret
  int32_t saved_format[5];  // top, bottom, left, right margins, tab width
  uint16_t saved_flags;
  int16_t saved_style_count, saved_ruler_count, saved_run_count, saved_max_length;
  int16_t saved_run_capacity;
  uint16_t groups;  // TEXT_UNDO_*
  int16_t label;
  uint8_t open;  // 1 while typing may extend the record
  uint8_t saved_flags2;
};

// Making and extending

// A new record for an edit labelled `label` in `slot`, or when null in
// the slot of the current window (the worksheet window's own when that is
// the active worksheet window). 1 when the edit may proceed (also when no
// record is kept: masked texts, number fields, windows without undo); 0
// when memory ran out (nothing is left taken).
int text_undo_create(TextEditState *text, const TextUndoSlot *slot, int label);
// Continues the open record for a compatible edit (1); else closes it (0).
int text_undo_continue(TextEditState *text, int label);
// text_undo_continue, or else text_undo_create.
int text_undo_prepare(TextEditState *text, int label);
// With the characters about to be deleted selected: saves those outside
// the record's range at its front (`backward`, BS) or its end (DEL). 0
// when the record is not open or memory ran out.
int text_undo_save_deleted(TextEditState *text, TextUndoRecord *record, int backward);
// Typing no longer extends the record (the text box's when null).
void text_close_undo(TextEditState *text, TextUndoRecord *record);

// Performing and releasing

// Undo and Redo, the text box's undo hook (the Undo command passes its
// window's slot): exchanges what the record saved with the box's text and
// redraws the box through the current window's notifier. 1, or 0 when
// memory ran out (nothing changed).
int text_undo_perform(ControlRecord *box, TextUndoRecord *record);
// Frees *record and clears it. With `owner` (a slot's text box pointer)
// that text box forgets the record and the slot's operation is over;
// without, the slot still holding the record is cleared.
void text_free_undo(ControlRecord **owner, TextUndoRecord **record);
// Releases whatever the slot holds (its text box forgets the record).
void text_undo_release_slot(const TextUndoSlot *slot);

// The slot of a window's control list.
struct ControlList;
TextUndoSlot text_undo_list_slot(ControlList *list);

// The operation record's text edit
// Undo or Redo of the text edit the operation record holds, in the slot
// of its worksheet window, else of the active dialog-kind window's
// controls (that window the drawing port): text_undo_perform's answer, 0
// when the slot holds no record.
int text_undo_operation_perform();
// Releases the undo record of the operation record's text edit.
void text_undo_operation_release();

#endif
