// Exports of a worksheet document to the foreign file types. An export
// writes a fresh file beside the target and renames it over the target
// only when the whole export succeeded: a failed export leaves no file
// behind and an existing file as it was.
#ifndef VORLA_DOCFILE_EXPORT_H
#define VORLA_DOCFILE_EXPORT_H

#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;
struct WorksheetDocument;

// Writer kinds of export_sylk_or_lotus.
enum { EXPORT_LOTUS = 0, EXPORT_LOTUS_1 = 1, EXPORT_SYLK = 3 };

// Bytes of the export buffer.
constexpr int EXPORT_BUFFER_SIZE = 4096;

// The current sheet's range from its first cell to the last used row and
// column, as text: tab-separated (`comma` 0) or comma-separated. 1 on
// success, 0 with the reason posted (error 21 without a buffer).
int export_text(WorksheetDocument *document, const LenString *path, int comma);
// The Lotus (kinds 0, 1) or SYLK (kind 3) writer. 1 or 0.
int export_sylk_or_lotus(WorksheetDocument *document, const LenString *path, int kind);
// The Excel writer, into a compound document. 1 or 0.
int export_excel(WorksheetDocument *document, const LenString *path);

// Runs `write` with the export buffer and stream on `path`, the fresh
// file replacing the target only when `write` gave 1. 1 or 0 with the
// reason posted (error 21 without a buffer).
int export_buffered(WorksheetDocument *document, const LenString *path,
                    int (*write)(WorksheetDocument *document));

// The current sheet as a DIF file. 1 or 0.
int write_dif(WorksheetDocument *document, const LenString *path);

// Sinks of the writers. export_write_callback writes straight to the
// export stream; export_write_bytes and export_write_pstr go through the
// export buffer, flushing it when the bytes would not fit. Each posts the
// stream's error and gives 0 when a write fails.
int export_write_callback(const uint8_t *bytes, int32_t count);
int export_write_bytes(const uint8_t *bytes, int32_t count);
int export_write_pstr(const LenString *text);
// The stream of the export under way, for the writers that tell its
// position or insert into it (the Excel writer).
StreamRecord *export_stream();

#endif
