// The values of a worksheet as comma-separated text, for batch runs that
// compare the program's results with other spreadsheets'.
#ifndef VORLA_DOCFILE_EXPORT_VALUES_H
#define VORLA_DOCFILE_EXPORT_VALUES_H

#include <cstddef>

struct WorksheetDocument;

// Takes `n` bytes of output; 0 stops the export.
using ValuesSink = int (*)(const char *bytes, size_t n, void *context);

// Writes the values of the document's first sheet (in tab order) from A1
// to its last used row and column, one line per row ended by "\n": empty
// fields for empty cells, numbers in their shortest round-trip form, date
// cells as yyyy-mm-dd, texts quoted when they hold a comma, a quote or a
// line end, errors as the worksheet shows them. With `raw` numbers are
// written without their format and errors as "#" and their number. 1, or
// 0 when the sink stopped.
int export_values_csv(WorksheetDocument *document, int raw, ValuesSink sink, void *context);
// The same for the sheet at position `tab` of the tab order (0 when the
// document has no such sheet).
int export_sheet_values_csv(WorksheetDocument *document, int tab, int raw, ValuesSink sink,
                            void *context);

#endif
