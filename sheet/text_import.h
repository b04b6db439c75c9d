// Text import: lines of delimited or fixed-width text into cells of the
// current sheet from the current cell, read through a line source.
#ifndef VORLA_SHEET_TEXT_IMPORT_H
#define VORLA_SHEET_TEXT_IMPORT_H

struct TextImportOptions;  // docfile/open_state.h

// A line source: stores a pointer to the next line (NUL-terminated,
// writable: the reader may cut it up) in *line and gives 1, or 0 at the
// end of the text or on failure.
typedef int (*ImportLineSource)(char **line);

// Set when a field was cut to 255 characters by the last import.
extern int import_field_cut;

// Reads the lines of `source` into the current sheet from the current
// cell, with `options` or none. 1, or 0 with the error posted.
int import_text_cells(ImportLineSource source, const TextImportOptions *options);

#endif
