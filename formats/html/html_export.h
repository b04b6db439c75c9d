// The HTML export's pieces: the table writer with its output buffer and
// the image writer. html_export (formats/foreign_writers.h) runs them for
// a page. Every piece of markup is a numbered message; every text taken
// from the document is escaped (&, <, >, ") before it goes in.
#ifndef VORLA_FORMATS_HTML_HTML_EXPORT_H
#define VORLA_FORMATS_HTML_HTML_EXPORT_H

#include <cstdint>

#include "foundation/pstring.h"

struct SelectionItem;
struct StreamRecord;
struct WorksheetDocument;

// Bytes of the table writer's output buffer.
constexpr int HTML_BUFFER_SIZE = 4096;

// Writes rows first_row..last_row and columns first_column..last_column
// of `sheet` of `document` as one table into `stream`, through a buffer of
// its own. 1, or 0 after a failed write (the stream error shown), a
// failed allocation (error 21) or a user interrupt (error 1272).
int html_write_table(StreamRecord *stream, int first_row, int first_column, int last_row,
                     int last_column, WorksheetDocument *document, int sheet);
// Writes the image reference of `image_path` into the page `stream` and
// the object of `item` (kind 3, the front window's whole selection) as a
// GIF file at that path. 1 only when the image file was written; else 0
// with the reason posted and no image file left.
int html_write_charts(StreamRecord *stream, const LenString *image_path, const SelectionItem *item);
// Appends `text` to the table writer's buffer, flushing the buffer first
// when the text does not fit. 0 after a failed flush (the stream error
// shown).
int html_put_text(StreamRecord *stream, const LenString *text);
// Appends `text` with &, <, > and " written as entities. 0 as
// html_put_text.
int html_put_escaped(StreamRecord *stream, const uint8_t *text, int length);
// `text` escaped as html_put_escaped does, into `out` (256 bytes), cut at
// 255 characters without splitting an entity; for the short texts of the
// page head.
void html_escape_pstr(const LenString *text, LenString *out);

#endif
