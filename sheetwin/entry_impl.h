// What the in-cell entry's files share: the window's entry part, whether
// an entry is in progress, the end of an entry and the commit, and the
// recording of a committed text.
#ifndef VORLA_SHEETWIN_ENTRY_IMPL_H
#define VORLA_SHEETWIN_ENTRY_IMPL_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"
#include "sheetwin/entry_point_impl.h"

struct ControlList;
struct ControlRecord;
struct SheetEntryPart;
struct WindowRecord;
struct WorksheetDocument;

// Style bits of a cell's format entry that the entry asks about.
enum : uint16_t {
  STYLE_ENTRY_EVENT = 0x0100,  // typing into the cell fires window event 15
  STYLE_NO_ENTRY = 0x2000,     // the cell takes no typed entry
};

// The window's entry part, or null for other windows.
SheetEntryPart *entry_part(WindowRecord *window);
// Whether the window is still open (a script may have closed it).
bool entry_window_alive(const WindowRecord *window);
// The style bits of the cell's format entry (0 for a style out of range);
// `document` is never null.
uint16_t entry_cell_style_bits(const WorksheetDocument *document, int sheet, int row, int column);

// The rectangle the active text control lies in (the edit line's place,
// else the control's content rectangle).
const int32_t *entry_control_rect(WindowRecord *window);

// Starts an entry in the active text control: the document's script is
// held (window event 15 may refuse, then false), the control takes the
// focus and its rectangle becomes the control rectangle.
bool entry_start(WindowRecord *window);
// A formula whose range is written with a colon between two cells (B2:B4)
// where no open document has the first cell's name: posts the error that
// shows the range with two dots and returns true.
bool entry_refuse_colon_range(const char *text, size_t length);
// Ends the entry without entering: drops the held script, takes the focus
// from the active text control and finishes its entry; a Tab from a sheet
// text control moves the focus on.
void entry_end_plainly(WindowRecord *window, int key, int modifiers);
// While the user points into another window: the key and modifiers are
// kept and the origin window comes to the front to finish them. True when
// that happened.
bool entry_defer_to_origin(int key, int modifiers);

// Results of entry_commit.
enum EntryCommit { ENTRY_COMMIT_FAILED = 0, ENTRY_COMMITTED = 1, ENTRY_COMMIT_DEFERRED = 2 };
// Enters `text` into the cell as if it were typed: a formula after "=",
// a number, or a text (a leading double quote dropped). enter_cell's
// result; the document is not marked modified.
int entry_enter_typed(WorksheetDocument *document, int sheet, int row, int column,
                      const LenString *text);
// Commits the active text control's text into its cell.
EntryCommit entry_commit(WindowRecord *window, int key, int modifiers);
// Moves the cell pointer within the selection after Return, Enter or Tab.
void entry_move_after(WindowRecord *window, int key, int modifiers, int from_keyboard);

// Recording a committed text

// Whether the typed text is a number (only its first 255 characters are
// read); *number then holds it.
bool entry_classify_number(const char *text, int32_t length, double *number);
// The length of the text's copy in a recorded statement: a leading double
// quote dropped and every double quote doubled.
int32_t entry_recording_length(const char *text, int32_t length);
// The statement that enters the text into the cell, as the recorder
// takes it: message 1035 for a number, 1034 with the text as a string
// literal otherwise. False when the literal does not fit a statement.
bool entry_recorded_statement(const char *text, int32_t length, bool number,
                              const LenString *reference, char *out, int32_t size);

#endif
