#include "docfile/import_services.h"

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "foundation/text_encoding.h"
#include "foundation/text_reader.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheet/size_runs.h"

namespace {

TextReader line_reader;  // the shared line stream and its reader
bool lines_open;
TextEncoding lines_encoding;
bool first_line;  // the next line is the file's first

// The bytes of a file's head in which an encoding is declared.
constexpr int32_t ENCODING_HEAD_BYTES = 4096;

// Reads the whole file once for its encoding, then rewinds the reader.
// A file that cannot be read through reads as external text.
bool detect_encoding(TextReader *reader) {
  uint8_t head[ENCODING_HEAD_BYTES];
  int32_t head_bytes = 0;
  Utf8Scan scan{};
  uint8_t piece[ENCODING_HEAD_BYTES];
  for (;;) {
    const int status = stream_read(&reader->stream, piece, sizeof piece);
    const int32_t n = static_cast<int32_t>(stream_byte_count);
    if (head_bytes == 0) {
      std::memcpy(head, piece, static_cast<size_t>(n));
      head_bytes = n;
    }
    utf8_scan_feed(&scan, piece, n);
    if (status != IO_OK || n < static_cast<int32_t>(sizeof piece) || scan.invalid) break;
  }
  lines_encoding = text_encoding_of(head, head_bytes, &scan);
  first_line = true;
  return textreader_rewind(reader);
}

// The reader polls the interrupt keys itself (error 1272 posted): only
// a read failure is reported here.
int next_line(char **line) {
  const int32_t posted = pending_error.error_count;
  *line = textreader_next_line(&line_reader);
  if (*line == nullptr) {
    if (stream_status == TEXTREADER_NOT_TEXT)
      report_error(ERR_NOT_TEXT_FILE);
    else if (stream_status != IO_END && pending_error.error_count == posted)
      report_io_error();
    return 0;
  }
  return 1;
}

// A line of a UTF-8 file decoded, its byte-order mark dropped; a line of
// any other file as it is, or from the external character set when
// `convert`.
int next_line_in_encoding(char **line, bool convert) {
  if (!next_line(line)) return 0;
  if (lines_encoding == TEXT_ENCODING_UTF8) {
    if (first_line) *line += utf8_bom_length(*line);
    utf8_line_to_internal(*line);
  } else if (convert) {
    xlat_from_external(*line, static_cast<long>(std::strlen(*line)));
  }
  first_line = false;
  return 1;
}

// The number of runs values[0..last] form.
int count_runs(const int32_t *values, int last) {
  int runs = 1;
  for (int i = 1; i <= last; i++) runs += values[i] != values[i - 1];
  return runs;
}

}  // namespace

int import_lines_begin(const LenString *path) { return import_lines_begin_document(nullptr, path); }

int import_lines_begin_document(StreamRecord *document, const LenString *path) {
  line_reader = TextReader{};
  if (stream_init(&line_reader.stream, path, 1, STREAM_MODE_READ) != IO_OK ||
      (document != nullptr && stream_take_url_document(&line_reader.stream, document) != IO_OK) ||
      !textreader_open(&line_reader)) {
    report_io_error();
    stream_dispose(&line_reader.stream);
    return 0;
  }
  if (!detect_encoding(&line_reader)) {
    report_io_error();
    textreader_close(&line_reader);
    return 0;
  }
  lines_open = true;
  return 1;
}

void import_lines_end() {
  if (!lines_open) return;
  textreader_close(&line_reader);
  lines_open = false;
}

int import_lines_status() { return stream_status; }

int import_line_plain(char **line) { return next_line_in_encoding(line, false); }

int import_line_converted(char **line) { return next_line_in_encoding(line, true); }

int import_set_extents(const int32_t *values, int last, int columns) {
  WorksheetDocument *d = current_document;
  PRECONDITION(d != nullptr, 0);
  if (last < 0 || last >= SHEET_LAST_INDEX) return 0;
  SizeRun *&list = columns ? d->column_widths : d->row_heights;
  int16_t &count = columns ? d->column_width_count : d->row_height_count;
  if (list == nullptr || count < 1) return 0;
  const int runs = count_runs(values, last);
  auto *fresh = static_cast<SizeRun *>(mem_alloc_zero(sizeof(SizeRun) * (runs + 2)));
  if (fresh == nullptr) return 0;
  int n = 0;
  fresh[n++] = list[0];
  for (int i = 0; i <= last; i++) {
    if (i < last && values[i + 1] == values[i]) continue;
    fresh[n++] = SizeRun{static_cast<int16_t>(i), values[i]};
  }
  const bool extends = count >= 2 && fresh[n - 1].size == list[1].size;
  if (extends) {
    fresh[n - 1].last = SHEET_LAST_INDEX;
  } else {
    fresh[n++] = SizeRun{SHEET_LAST_INDEX, size_runs_default(columns)};
  }
  mem_free_and_null(&list);
  list = fresh;
  count = static_cast<int16_t>(n);
  // The heading run came from the old list: the new one is checked too.
  const int ok = size_runs_repair(&list, &count, columns);
  if (d->sheet_index != nullptr && d->current_sheet >= 0 &&
      d->current_sheet < d->sheet_index_count) {
    doc_save_sheet_settings(d, d->sheet_index[d->current_sheet].position);
  }
  return ok;
}
