// The operation record: the last undoable operation (which document,
// window, sheet and cell it applied to, and a copy of the cells it changes
// in the hidden undo document), with the document's modified flag kept up
// to date for edits outside cell storage.
#ifndef VORLA_SHEET_OPREC_H
#define VORLA_SHEET_OPREC_H

#include <cstdint>

#include "sheet/selection.h"

struct SheetBounds;
struct WindowRecord;
struct WorksheetDocument;

// Kinds of operation the undo code knows.
enum {
  OPREC_NONE = 0,
  OPREC_CUT = 1,
  OPREC_PASTE = 2,
  OPREC_CLEAR = 3,
  OPREC_FILL_RIGHT = 4,
  OPREC_FILL_DOWN = 5,
  OPREC_INSERT = 6,  // rows, columns or a block pushed right
  OPREC_DELETE = 7,  // rows, columns or a block pulled left
  OPREC_ENTRY = 8,   // entry into the current cell
  OPREC_INSERT_DOWN = 9,
  OPREC_DELETE_UP = 10,
  OPREC_TEXT_EDIT = 11,
  OPREC_ANALYSIS = 12,  // results written over a block; undo and redo swap it
};

struct OperationRecord {
  int16_t kind;                 // the undo code's operation kinds 1..11
  WorksheetDocument *document;  // null for operations not bound to a document
  WindowRecord *window;         // the front worksheet window at the time, or null
  int16_t sheet;                // the window's shown sheet, or the current sheet
  uint16_t done;                // cleared when opened; set by the undo code
  int16_t hold;                 // set when the record has been committed
  int16_t row;                  // the current row and column at the time
  int16_t column;
  SelectionItem saved_selection;     // what the copy took; head of its list
  WorksheetDocument *undo_document;  // the hidden "UNDOWS", or null
};

// The one record; it stays until the next oprec_begin.
extern OperationRecord operation_record;

// Opening

// Opens a record of `kind`. A kind above 0 binds it to the current
// document and the front worksheet window (its shown sheet, else the
// current sheet); a kind of 0 or below records the negated kind with no
// document and no window.
void oprec_begin(int kind);
// Commits the recorded operation and clears the record: a cut or clear
// not taken back removes its erased cells and deleted objects for good,
// a held entry gives back the content it replaced, and everything kept
// for undo is freed. A text-edit record survives `keep_text` 0; with 1
// its text drops its own undo record too. Then runs an automatic save
// that waited for the operation.
void oprec_end(int keep_text);
// Ends the record when it is bound to `document`, which is being freed:
// its operation is committed while the cells still exist, and a text-edit
// record lets go of the document and its window.
void oprec_forget_document(WorksheetDocument *document);
// Copies the front worksheet window's selection into the hidden undo
// document "UNDOWS", replacing the one before. 1, or 0 on failure.
int undo_save_selection();
// Copies the rectangle `cover` of the front worksheet window's sheet the
// same way, its selection standing in for a moment. 1, or 0 on failure.
int undo_save_block(const SheetBounds &cover);
// Opens a record of `kind` for results about to be written over `cover`
// on the current sheet of `document`, with a copy of its cells for undo;
// nothing when no worksheet window in front shows that sheet (a script
// run without windows).
void oprec_begin_block(int kind, WorksheetDocument *document, const SheetBounds &cover);

// Document state

// Brings the document's modified flag up to date with edits made outside
// cell storage (sheet text controls, script-editor windows) and returns
// it. With `set` 0 the flag and the controls' changed marks are cleared.
int doc_update_modified(WorksheetDocument *document, int set);

#endif
