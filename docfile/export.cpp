// The export wrappers: the export stream, written as a fresh file beside
// the target that replaces the target only after a complete export, and
// the export buffer the text writers fill.
#include "docfile/export.h"

#include <cstring>

#include "formats/foreign_writers.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "sheet/cell_text.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"

namespace {

// Stream kinds of the export stream: an ordinary file, or a compound
// document made through memory.
constexpr int EXPORT_STREAM_FILE = 3;

// The one export under way: its stream and, for the text writers, the
// buffer and its fill.
struct ExportState {
  StreamRecord stream;
  uint8_t *buffer;
  int32_t fill;
};
ExportState export_state;

// Prepares the export stream for `path` and starts the new file beside
// it. 1, or 0 with the stream's error posted (nothing made).
int export_open(const LenString *path, int kind) {
  export_state.fill = 0;
  if (stream_init(&export_state.stream, path, kind, STREAM_MODE_UPDATE) != IO_OK ||
      stream_begin_save(&export_state.stream) != IO_OK) {
    report_io_error();
    stream_dispose(&export_state.stream);
    return 0;
  }
  return 1;
}

// Ends the export: after a complete export the new file replaces the
// target; after a failure it is deleted and the target left as it was.
// 1 when the export is in place.
int export_close(int ok) {
  int status = stream_end_save(&export_state.stream, !ok);  // reports its own failure
  stream_dispose(&export_state.stream);
  return ok && status == IO_OK;
}

int flush_buffer() {
  int32_t n = export_state.fill;
  export_state.fill = 0;
  if (n == 0 || stream_write(&export_state.stream, export_state.buffer, n) == IO_OK) return 1;
  report_io_error();
  return 0;
}

// The range from A1 to the last used row and column of the document's
// current sheet through the tab-text or the CSV writer.
int write_used_range(WorksheetDocument *document, int comma) {
  CurrentCellGuard position;
  current_document = document;
  current_sheet = document->current_sheet;
  sheet_used_range(1);
  const int last_row = used_last_row;
  const int last_column = used_last_col;
  if (comma)
    return write_csv(0, last_row, 0, last_column, document, current_sheet, export_write_pstr);
  return range_write_text(0, last_row, 0, last_column, document, current_sheet, current_sheet,
                          export_write_pstr);
}

int write_comma_separated(WorksheetDocument *document) { return write_used_range(document, 1); }
int write_tab_separated(WorksheetDocument *document) { return write_used_range(document, 0); }

}  // namespace

int export_write_callback(const uint8_t *bytes, int32_t count) {
  if (stream_write(&export_state.stream, bytes, count) == IO_OK) return 1;
  report_io_error();
  return 0;
}

int export_write_bytes(const uint8_t *bytes, int32_t count) {
  int ok = 1;
  if (export_state.fill + count > EXPORT_BUFFER_SIZE) ok = flush_buffer();
  // A piece larger than the buffer goes straight to the stream.
  if (count > EXPORT_BUFFER_SIZE) return export_write_callback(bytes, count) && ok;
  std::memcpy(export_state.buffer + export_state.fill, bytes, static_cast<size_t>(count));
  export_state.fill += count;
  return ok;
}

int export_write_pstr(const LenString *text) { return export_write_bytes(text + 1, text[0]); }

StreamRecord *export_stream() { return &export_state.stream; }

int export_buffered(WorksheetDocument *document, const LenString *path,
                    int (*write)(WorksheetDocument *document)) {
  export_state.buffer = static_cast<uint8_t *>(mem_alloc_raw(EXPORT_BUFFER_SIZE));
  if (export_state.buffer == nullptr) return 0;  // error 21 posted
  int ok = export_open(path, EXPORT_STREAM_FILE);
  if (ok) {
    ok = write(document) && flush_buffer();
    ok = export_close(ok);
  }
  mem_free_and_null(&export_state.buffer);
  return ok;
}

int export_text(WorksheetDocument *document, const LenString *path, int comma) {
  return export_buffered(document, path, comma ? write_comma_separated : write_tab_separated);
}

int export_sylk_or_lotus(WorksheetDocument *, const LenString *path, int kind) {
  if (!export_open(path, EXPORT_STREAM_FILE)) return 0;
  int ok = kind == EXPORT_SYLK ? write_sylk(export_write_callback)
                               : write_lotus(kind, export_write_callback);
  return export_close(ok);
}

int export_excel(WorksheetDocument *document, const LenString *path) {
  if (!export_open(path, STREAM_KIND_COMPOUND)) return 0;
  CurrentCellGuard position;
  current_document = document;
  return export_close(write_excel(export_write_callback));
}
