// Cell entry: the one road by which typed data reaches a cell. The entry
// line, script commands, add-ins, sheet controls and the foreign-format
// readers all come here. An entry checks protection and control links,
// recognises what the text is (number, quoted text, formula, percentage,
// date, time of day, plain text), lets the cell's listeners refuse it,
// compiles formulas, stores the cell, fills a whole range when one was
// given, gives the previous content back (or leaves it to the operation
// record), keeps dependencies, tells add-ins, recalculates an entered
// formula and marks the changed area for repaint.
#ifndef VORLA_SHEET_CELL_ENTRY_H
#define VORLA_SHEET_CELL_ENTRY_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/cell_storage.h"
#include "sheet/reference.h"

struct ValueRecord;
struct WorksheetDocument;

// What to enter where. With only a text the entry is quiet: the text may
// read as a number but never as a formula, and neither add-ins nor repaint
// hear of it (the add-in interface and the file readers enter so).
struct EntryRequest {
  RangeRef range;            // sheets -2: the document's current sheet
  const ValueRecord *value;  // or null; a text value leaves the text to `text`
  // Or null. Entry writes a NUL after its last character and may drop a
  // leading double quote in place, so it must be writable with room for
  // that NUL.
  LenString *text;
  const char *formula;  // NUL-terminated, beginning with "="; or null
  // A text that stays a text even when it begins with "=" (an element of
  // a put array, which may be any piece of a longer text).
  bool never_formula = false;
};

// The part of the entered text an entry error concerns, for the entry line
// to select: for a compile error the offsets from the "=" of the start of
// the compiler's last token and of where it stopped; for a refused value 0
// and the text's length.
struct EntryErrorSpan {
  int16_t start;
  int16_t end;
};

// State

// The span of the last entry error.
extern EntryErrorSpan entry_error_span;
// The cell as it was before the last entry. After an entry into the
// current cell it is the saved cell of the entry operation (operation
// record kind 8) and its content stays held until the operation is
// committed or undone; otherwise its content has been given back already.
extern CellImage entry_previous_image;
// The document (and sheet) whose cell entry_previous_image holds for the
// operation record; null when nothing is held. Undo, writing the image
// back into its cell, takes it over by clearing this.
extern WorksheetDocument *entry_previous_document;
extern int16_t entry_previous_sheet;
// Raised while an entry compiles its formula.
extern int16_t entry_compile_depth;

// Entry

// Enters the request's value, text or formula into the first cell of its
// range and, for a range of several cells, copies that cell over the
// range. 1 on success; 0 with the error posted (1015, 1000, a compile
// error with its span, 150 for a refused value, 21 for memory), the cells
// then unchanged; but a range that runs out of memory while the first
// cell is copied over it keeps each cell as it was, empty or entered.
// Does not mark the document modified: the caller does.
int enter_cell(const EntryRequest *request);

// Bulk entry (a whole file or a generated sheet loaded at once): between
// entry_bulk_begin and entry_bulk_end the document's entries register no
// dependencies one by one and recalculate nothing, even with manual
// recalculation; the document is left to rebuild its dependencies in one
// pass before its next recalculation, which evaluates every formula.
// Its end gives back the rows' spare room. Bulk entries do not nest.
void entry_bulk_begin(WorksheetDocument *document);
void entry_bulk_end(WorksheetDocument *document);

// Commits the entry operation: gives the held previous content back when
// it belongs to `document` (null: to any document). The next entry does so
// itself; freeing a document must first, while its tables still exist.
void entry_release_held(WorksheetDocument *document);

// Whether a cell as looked up may be entered: posts 1015 for a locked cell
// of a protected document and 1000 for a cell linked to a control outside
// an edit of the entry line or a control, returning 0; else 1.
int cell_accepts_entry(const WorksheetDocument *document, const CellImage *cell);

// Recognising typed text

// Reads a typed text that is no formula as a percentage, a date or a time
// of day, in that order. 1 with its number in *number and the family of
// *format switched to the matching one (percentage 0x30, dates 0x50..0x90 by
// the form written, times 0xa0..0xd0), the word's other bits kept, and a
// family of the same group left alone; 0 for a plain text (*number and
// *format untouched).
int entry_read_typed_text(const LenString *text, double *number, uint16_t *format);
// Whether the whole text reads as a number (its first character a digit,
// the decimal character or "-"); 1 with the number in *number.
int entry_text_is_number(const LenString *text, double *number);

#endif
