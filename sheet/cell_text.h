// The text of a cell as the user would see or type it (entry line, edit
// bar, text export, HTML, add-in listeners, printing of formulas), the
// text export of a range as tab-separated lines, the list of a document's
// number formats as texts, and a lookup in a table of key/value pairs.
#ifndef VORLA_SHEET_CELL_TEXT_H
#define VORLA_SHEET_CELL_TEXT_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Default digits of the text export: the general format with ten digits.
constexpr uint16_t EXPORT_DEFAULT_DIGITS = 10;

// Receives one piece of exported text; 0 stops the export.
using TextWriterFn = int (*)(const LenString *text);

// One pair of a pair table; the table is in ascending key order and ends
// with a pair whose key no look-up exceeds.
struct KeyValuePair {
  int16_t key;
  int32_t value;
};

// Replaces the tab between the cells of a row in the text export; null
// (the default) for a tab. A heap block, assigned with pstr_assign.
extern LenString *export_column_separator;

// Cell text

// Writes the text of the cell cell_lookup has just loaded into `out` (256
// bytes: a LenString, with a NUL after it when it has at most 254
// characters). `sheet`, `row` and `column` are its position (a sheet below
// 0: the document's current sheet); a live formula gives "=" and its text
// unless `doc_flags` has DOC_OPTION_SHOW_VALUES.
// A cell whose format has no family is formatted with `default_digits` in
// the low bits. Returns the formatter's result flags when the text was made
// by number or picture formatting, else 0.
int cell_to_text(WorksheetDocument *document, uint16_t doc_flags, LenString *out, int sheet,
                 int row, int column, uint16_t default_digits);
// The DOC_OPTION_SHOW_VALUES bit of the document's view: a file written
// for other programs holds what the window shows, values or formulas.
uint16_t cell_text_view_shows(const WorksheetDocument *document);
// As cell_to_text, for a file other programs read: an error value shown
// as a value is written as their text for it (#N/A, #DIV/0!...) where
// they have one.
int cell_to_foreign_text(WorksheetDocument *document, uint16_t doc_flags, LenString *out, int sheet,
                         int row, int column, uint16_t default_digits);

// Range export

// Hands the texts of rows first_row..last_row to `writer`, each row from
// first_column to its last stored cell within the range: a cell's text
// (a text that would read back as a number in double quotes), then the
// column separator, or a carriage return after the row's last cell. 1; 0
// when the writer stopped it, the user interrupted, or the sheets differ
// (error 1396). Sheets below 0: the current sheet and the first sheet.
// The walker's state and the used-range results are kept.
int range_write_text(int first_row, int last_row, int first_column, int last_column,
                     WorksheetDocument *document, int first_sheet, int last_sheet,
                     TextWriterFn writer);

// Other helpers

// A new array of new LenStrings, one per number format of the current
// document as picture text; the caller frees each and the array. Null with
// *count 0 when there is no document or no format; null with *count -1
// when memory runs out (error 21, nothing left allocated).
LenString **format_list(int32_t *count);
// The value of the first pair whose key is not below `key`.
int32_t pair_table_lookup(const KeyValuePair *table, int key);

#endif
