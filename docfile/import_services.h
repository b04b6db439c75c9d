// The services the importers of text-based files share: the shared line
// stream with its line reader and the two line sources read through it,
// and the storing of imported column widths and row heights.
#ifndef VORLA_DOCFILE_IMPORT_SERVICES_H
#define VORLA_DOCFILE_IMPORT_SERVICES_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/stream.h"

// Prepares the shared line stream for `path` and opens it for reading
// with the line reader on it, reading the file through once for its
// encoding (foundation/text_encoding.h). 1; 0 with the stream's error
// posted.
int import_lines_begin(const LenString *path);
// The same for the file of a document whose stream is open: a URL's
// document, fetched once for the document's head, goes to the line stream
// (the document's stream keeps none) rather than being fetched again.
int import_lines_begin_document(StreamRecord *document, const LenString *path);
// Closes the line reader and disposes of the line stream.
void import_lines_end();
// The status of the line stream after the last line source call.
int import_lines_status();

// Line sources handed to the importers: 1 with the next line in *line;
// 0 at the end of the text (no message), on a read error (the stream's
// error posted) or on an interrupt (error 1272, status 5). Lines of a
// UTF-8 file come decoded into the internal character set by both; the
// converted source turns the lines of other files from the external
// character set, the plain one leaves them as they are. The line
// is the line reader's: it lives until the next call (sheet/text_import.h).
int import_line_plain(char **line);
int import_line_converted(char **line);

// Rebuilds the current document's (there must be one) column-width
// (`columns` non-zero) or row-height list from values[0..last]: the old
// first run kept, one run per stretch of equal values, then (32767, the
// default size) unless the last stretch has the size of the old second run,
// which then reaches to 32767. Saves the current sheet's settings. 1, or 0
// (error 21) with the old list kept.
int import_set_extents(const int32_t *values, int last, int columns);

#endif
