// The reference texts "document:A1" that callback slots take.
#ifndef VORLA_EXTERN_ADDIN_REFERENCE_H
#define VORLA_EXTERN_ADDIN_REFERENCE_H

struct WorksheetDocument;

// Reads a cell's column letters, then its row digits, each within the
// sheet: the position after them, or null.
const char *addin_read_cell(const char *p, int *row, int *column);
// The cell part of "document:A1" (the whole text without a colon).
const char *addin_cell_part(const char *text);
// The open document the part before the colon names, ignoring case (the
// current one for a text without a colon), or null.
WorksheetDocument *addin_named_document(const char *reference);

#endif
