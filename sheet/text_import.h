// Text import: lines of delimited or fixed-width text into cells of the
// current sheet from the current cell, read through a line source. A
// field that reads as a date, a time or a number becomes a number with a
// matching number format; any other field becomes text.
#ifndef VORLA_SHEET_TEXT_IMPORT_H
#define VORLA_SHEET_TEXT_IMPORT_H

#include "foundation/pstring.h"

struct TextImportOptions;  // sheet/import_options.h
struct CellImage;          // sheet/cell_storage.h

// A line source: stores a pointer to the next line (NUL-terminated,
// writable: the reader may cut it up) in *line and gives 1, or 0 at the
// end of the text or on failure. The line lives until the source's next
// call, which may overwrite or free it (the line reader reuses one
// buffer): a reader copies what it keeps before it asks for a line.
typedef int (*ImportLineSource)(char **line);

// Set to 1 when a field was cut to 255 characters; the caller clears it
// before an import and tells the user afterwards.
extern int import_field_cut;
// Set by an import that stopped at the last row of the sheet with a line
// of the text still unread (message 1197 shown); cleared by every import.
extern int import_lines_left;

// Where an import hands each field that begins with "=" and reads as no
// number (its quotes removed, NUL-terminated): `enter` stores the cell at
// (sheet, row, column) from it, as the file's own rules say, before the
// next field is read. 1 when the cell was stored; 0 stops the import
// (error posted). Without one such a field is a text like any other.
struct ImportFormulaSink {
  int (*enter)(void *context, int sheet, int row, int column, const char *formula);
  void *context;
};

// Reads the lines of `source` into the current sheet from the current
// cell, with `options` or none (tab-separated, every line), fields that
// begin with "=" handed to `formulas` when given. 1 when the text was
// imported, also when it stopped at the sheet's edge with a message; 0
// with the error posted, or when a cell could not be stored.
int import_text_cells(ImportLineSource source, const TextImportOptions *options,
                      const ImportFormulaSink *formulas = nullptr);

// Types a field as a date, a time or a number (leading blanks skipped; a
// leading "$" or currency text, a trailing "%" or currency text give those
// families; decimals as written, scientific with an exponent): 1 with the
// value and the format word in *cell, whose format it starts from; 0 for
// a text.
int text_typed_field(const LenString *field, CellImage *cell);

// The field of `line` that starts at *next, cut by the options' kind
// (none: tab-separated), into `field` (257 bytes: at most 255 characters,
// NUL after them), with *quoted telling whether it was written in double
// quotes (they are removed). *next moves to the following field, null
// after the last. Null when *next is null. Control characters the scan
// passes are made blanks in the line.
LenString *text_next_field(const TextImportOptions *options, char *line, char **next,
                           LenString *field, bool *quoted);

#endif
