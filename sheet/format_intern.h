// Finding or adding a cell format in a document's style table: equal
// formats share one reference-counted entry, and an entry whose last
// reference went is reused before the table grows (but for entry 0, the
// document's default format).
#ifndef VORLA_SHEET_FORMAT_INTERN_H
#define VORLA_SHEET_FORMAT_INTERN_H

#include <cstdint>

struct FormatEntry;
struct WorksheetDocument;

// The most entries a style table holds: a style index is 16-bit, and
// 65534 and 65535 are never used.
constexpr int FORMAT_TABLE_MAX = 65534;

// Finds the entry equal to `format` or adds a copy of it, takes one
// reference to that entry and stores its index in *out_index. `format`
// may be an entry of this or another document: its texts are only read,
// and a new entry gets copies of them and a count of its own. A picture
// is entered once into the document's list of number formats. 0 with
// error 1099 when the table is full and no entry is free, or with error
// 21; the table is then as it was, but for a picture already entered.
int doc_format_intern(WorksheetDocument *document, const FormatEntry *format, uint16_t *out_index);

#endif
