// The writers of the foreign file types, as the exports call them. Each
// writes the current document's current sheet through a sink and returns
// 1 on success, 0 with the reason posted.
#ifndef VORLA_FORMATS_FOREIGN_WRITERS_H
#define VORLA_FORMATS_FOREIGN_WRITERS_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;
struct WorksheetDocument;

// Takes `count` bytes; 0 stops the writer.
using ExportByteSink = int (*)(const uint8_t *bytes, int32_t count);
// Takes one piece of text; 0 stops the writer.
using ExportTextSink = int (*)(const LenString *text);

// Lotus 1-2-3 of writer kind 0 or 1.
int write_lotus(int kind, ExportByteSink sink);
int write_sylk(ExportByteSink sink);
// An Excel workbook; the sink's stream becomes a compound document.
int write_excel(ExportByteSink sink);
// Comma-separated text of rows first_row..last_row and columns
// first_column..last_column of `sheet`.
int write_csv(int first_row, int last_row, int first_column, int last_column,
              WorksheetDocument *document, int sheet, ExportTextSink sink);
// The window's document as HTML into `path` (`mode` 1: a whole page).
int html_export(WindowRecord *window, int mode, const LenString *path);

#endif
