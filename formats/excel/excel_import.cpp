// The entry of the Excel importer: the size question, the compound
// document's workbook stream, the first BOF record and the reader it
// asks for; the document's stream is put back on every way out.
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/excel_read_switches.h"
#include "formats/foreign_import.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

ExcelReadSwitches excel_read_switches = {.names_as_cells = 1, .formulas_as_text = 0};

namespace {

// Files above this size are read only when the user says so.
constexpr int32_t kAskAboveBytes = 102400;
constexpr int kHeaderBytes = 4;

// The kinds 1-4 read their BOF and the next header in one read.
int first_read_size(int kind) { return kind == BIFF_KIND_2 ? 12 : 14; }

// 0 when the user declines to read a large file; the stream is back at
// its position otherwise.
int size_accepted(StreamRecord *stream) {
  const int32_t position = stream_tell(stream);
  const int32_t size = stream_size(stream);
  if (size > kAskAboveBytes) {
    char text[PSTR_MAX_LEN * 2];
    format_text(text, sizeof text, msg_cstr(MSG_EXCEL_LARGE_FILE));
    if (user_hooks.ask(text, MSGBOX_RETRY) == BOX_ANSWER_CANCEL) return 0;
  }
  stream_seek(stream, position);
  return 1;
}

// Replaces the open file by the workbook stream of the compound document:
// "Book" (BIFF5) first, then "Workbook" (BIFF8, the kind becomes 6).
int open_workbook_stream(StreamRecord *stream, int *kind) {
  stream_close(stream);
  LenString name[16];
  if (stream_open_compound(stream, c_to_pstr("Book", name)) == IO_OK) return 1;
  if (stream_open_compound(stream, c_to_pstr("Workbook", name)) == IO_OK) {
    *kind = BIFF_KIND_8;
    return 1;
  }
  // A workbook whose compound file is cut short or has no workbook stream.
  report_error_named(stream->base_name, ERR_FILE_DAMAGED);
  return 0;
}

// The BOF record and the next header into the buffer. Compound streams
// are read header first, so the BOF's own length says how much follows.
int read_first_record(ExcelReader *r, StreamRecord *stream, int kind) {
  BiffImportState &s = r->state;
  int size = first_read_size(kind);
  if (kind >= BIFF_KIND_5) {
    if (stream_read(stream, s.buffer, kHeaderBytes) != IO_OK) return 0;
    const int length = le_get_u16(s.buffer + 2);
    if (le_get_u16(s.buffer) != BIFF_REC_BOF || length < 4 ||
        length + 2 * kHeaderBytes > (kind == BIFF_KIND_8 ? BIFF_BUFFER_LARGE : BIFF_BUFFER_SMALL)) {
      report_error(ERR_EXCEL_UNKNOWN_SHEET);
      return 0;
    }
    size = length + kHeaderBytes;
    if (stream_read(stream, s.buffer + kHeaderBytes, size) != IO_OK) return 0;
    size += kHeaderBytes;
  } else if (stream_read(stream, s.buffer, size) != IO_OK) {
    return 0;
  }
  s.read_length = static_cast<uint16_t>(size);
  return 1;
}

// A workbook or worksheet: the import context is cleared and the kind's
// reader runs.
int run_reader(ExcelReader *r, int kind, int *selected_sheet) {
  BiffImportState &s = r->state;
  // The readers free their tables on every way out: these are empty.
  biff_free_format_tables(r);
  s.extern_sheet_count = s.name_count = s.shared_count = 0;
  s.file_kind = kind;
  biff_palette_reset(r);
  const int16_t result = kind <= BIFF_KIND_4_WORKBOOK ? read_biff_plain(r, kind)
                                                      : read_biff_compound(r, kind, selected_sheet);
  return result != 0;
}

// Step 5 of the entry: what the first BOF's sub-type asks for.
int read_by_subtype(ExcelReader *r, int kind, int *selected_sheet) {
  switch (le_get_u16(r->state.buffer + 6)) {
    case BIFF_SUBTYPE_WORKSHEET:
      r->state.sheet_counter = 1;
      return run_reader(r, kind, selected_sheet);
    case BIFF_SUBTYPE_GLOBALS:
    case BIFF_SUBTYPE_WORKSPACE:
      return run_reader(r, kind, selected_sheet);
    case BIFF_SUBTYPE_CHART:
      // A chart workbook leaves the document as it was.
      if (kind >= BIFF_KIND_5) return 1;
      report_error(ERR_EXCEL_CHART_FILE);
      return 0;
    case BIFF_SUBTYPE_MACROS:
      report_error(ERR_EXCEL_MACRO_SHEET);
      return 0;
    default:
      report_error(ERR_EXCEL_UNKNOWN_SHEET);
      return 0;
  }
}

int read_workbook(ExcelReader *r, StreamRecord *stream, int kind, int *selected_sheet) {
  if (kind >= BIFF_KIND_4_WORKBOOK && !size_accepted(stream)) return 0;
  if (kind >= BIFF_KIND_5 && !open_workbook_stream(stream, &kind)) return 0;
  if (kind < BIFF_KIND_2 || kind > BIFF_KIND_8) return 0;
  const int capacity = kind == BIFF_KIND_8 ? BIFF_BUFFER_LARGE : BIFF_BUFFER_SMALL;
  r->state.buffer = static_cast<uint8_t *>(mem_alloc_zero(capacity));
  if (r->state.buffer == nullptr || !read_first_record(r, stream, kind)) return 0;
  r->state.sheet_counter = 0;
  r->state.bof_subtype = le_get_u16(r->state.buffer + 6);
  return read_by_subtype(r, kind, selected_sheet);
}

}  // namespace

int read_excel(int kind, int *selected_sheet) {
  PRECONDITION(current_document != nullptr && selected_sheet != nullptr, 0);
  ExcelReader reader{};
  reader.document = current_document;
  reader.stream = &reader.document->stream;
  ExcelReader *r = &reader;
  StreamRecord *stream = r->stream;
  const int16_t saved_kind = stream->kind;
  const int16_t saved_mode = stream->mode;
  *selected_sheet = 0;
  int ok = read_workbook(r, stream, kind, selected_sheet);
  // The workbook's memory copy goes; the file is open again as it was.
  if (stream->kind == STREAM_KIND_MEMORY && (stream->flags & STREAM_FLAG_OPEN) != 0) {
    stream_close(stream);
    stream->kind = saved_kind;
    stream->mode = saved_mode;
  }
  if ((stream->flags & STREAM_FLAG_OPEN) == 0 && stream_open(stream) != IO_OK) {
    report_io_error();
    ok = 0;
  }
  mem_free_and_null(&r->state.buffer);
  mem_free_and_null(&r->state.text);
  return ok;
}
