// The 1-2-3 reader: the record loop over a 1540-byte buffer, the settings
// records and the end of the import. Cells, names and formats are in
// their own files.
#include <cstring>

#include "data/messages.h"
#include "docfile/import_services.h"
#include "formats/foreign_import.h"
#include "formats/lotus/lotus_read_impl.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"
#include "sheet/row_table.h"

namespace {

constexpr int HEADER = 4;
constexpr int WIDTH_UNIT = 144;  // twips of one character of width
constexpr int TYPE_EOF = 1;
constexpr uint16_t CHANGE_FLAG_IMPORTED = 0x0100;

using Handler = LotusStep (*)(LotusReader *r, const uint8_t *data, int length);

int32_t width_twips(int characters) { return characters * WIDTH_UNIT; }

// Replaces the widths set so far, so a record for a single column counts only when it comes after
// the record that calls this. The 2 extra twips set these widths apart from explicit ones: 9
// characters give 1298 here, but 1296 from column_width.
void set_all_widths(LotusReader *r, int characters) {
  for (int c = 0; c <= LOTUS_LAST_FOLDED_COLUMN; c++) r->widths[c] = width_twips(characters) + 2;
}

// Sheets lie side by side in one sheet here, 256 columns each, so a sheet exists when its first
// folded column does. Callers check this before they form a column from the sheet number.
bool sheet_of_folded(const LotusReader *r, int sheet) {
  return sheet >= 0 && sheet * 256 <= r->last_column;
}

// The setting waits in the reader and reaches the document in finish, so a failed import leaves
// the document's own setting alone.
LotusStep calc_mode(LotusReader *r, const uint8_t *data, int length) {
  if (length >= 1) r->auto_recalc = data[0] != 0;
  return LOTUS_GO_ON;
}

LotusStep calc_order(LotusReader *, const uint8_t *data, int length) {
  // Bit 1 wins over bit 0: a byte of 3 gives 2, a byte of 1 gives 1, and 0 gives 0.
  if (length >= 1) doc_calc_order(current_document) = (data[0] & 2) ? 2 : (data[0] & 1);
  return LOTUS_GO_ON;
}

// The range is a hint for making room, not a limit: cells outside it are still read. Values out of
// range are passed over, and only a failed reservation of rows ends the import.
LotusStep active_range(LotusReader *r, const uint8_t *data, int length) {
  if (length < 8) return LOTUS_GO_ON;
  const int first_column = lotus_i16(data), last_column = lotus_i16(data + 4);
  const int last_row = lotus_i16(data + 6);
  if (last_row >= 0 && last_row <= LOTUS_LAST_ROW &&
      !sheet_reserve_rows(current_document, r->sheet, last_row))
    return LOTUS_FAILED;
  if (first_column >= 0 && first_column <= last_column && last_column <= r->last_column) {
    // The store step of the cell records makes room in each new row over these columns. Left at
    // -1, they are taken from the first cell stored.
    r->span_first = first_column;
    r->span_last = last_column;
  }
  return LOTUS_GO_ON;
}

// Title rows or columns first .. first + count - 1; a count of 0 leaves
// them. `clear` is the display bit that hides them.
void set_titles(int16_t *titles, int first, int count, int last, uint16_t clear) {
  // A title area that would run past the last row or column is dropped whole rather than cut.
  if (count <= 0 || first < 0 || first + count - 1 > last) return;
  titles[0] = static_cast<int16_t>(first);
  // The end is inclusive: first 2 and count 3 give 2 and 4.
  titles[1] = static_cast<int16_t>(first + count - 1);
  current_document->view.view_flags &= static_cast<uint16_t>(~clear);
}

// Row and column are checked separately, so a bad one leaves the old value while the other still
// takes effect.
void set_cursor(int row, int column, int last_column) {
  ViewState &view = current_document->view;
  if (row >= 0 && row <= LOTUS_LAST_ROW) view.pointer_row = static_cast<int16_t>(row);
  if (column >= 0 && column <= last_column) view.pointer_column = static_cast<int16_t>(column);
}

void set_scroll(int top_row, int left_column, int last_column) {
  ViewState &view = current_document->view;
  if (top_row >= 0 && top_row <= LOTUS_LAST_ROW) view.first_row = static_cast<int16_t>(top_row);
  if (left_column >= 0 && left_column <= last_column)
    view.first_column = static_cast<int16_t>(left_column);
}

LotusStep window1(LotusReader *r, const uint8_t *data, int length) {
  // The last field read is the word at byte 22, hence at least 24 bytes. A shorter record changes
  // nothing.
  if (length < 24) return LOTUS_GO_ON;
  set_cursor(lotus_i16(data + 2), lotus_i16(data), LOTUS_LAST_COLUMN);
  // Used later for the cells whose own format byte says default, so it must be read before them.
  r->state.default_format = data[4];
  const int width = lotus_i16(data + 6);
  if (width >= 0 && width <= 255) set_all_widths(r, width);
  set_scroll(lotus_i16(data + 14), lotus_i16(data + 12), LOTUS_LAST_COLUMN);
  ViewState &view = current_document->view;
  set_titles(view.title_columns, lotus_i16(data + 20), lotus_i16(data + 16), LOTUS_LAST_COLUMN,
             VIEW_NO_TITLE_COLUMNS);
  set_titles(view.title_rows, lotus_i16(data + 22), lotus_i16(data + 18), LOTUS_LAST_ROW,
             VIEW_NO_TITLE_ROWS);
  return LOTUS_GO_ON;
}

LotusStep column_width(LotusReader *r, const uint8_t *data, int length) {
  if (length < 3) return LOTUS_GO_ON;
  const int column = lotus_i16(data);
  if (column >= 0 && column <= LOTUS_LAST_COLUMN) r->widths[column] = width_twips(data[2]);
  return LOTUS_GO_ON;
}

LotusStep protection(LotusReader *, const uint8_t *data, int length) {
  if (length >= 1) current_document->protection = data[0];
  return LOTUS_GO_ON;
}

LotusStep iteration_count(LotusReader *, const uint8_t *data, int length) {
  // A count of 1 leaves the document's own number of passes as it is.
  if (length >= 1 && data[0] != 1) doc_max_passes(current_document) = data[0];
  return LOTUS_GO_ON;
}

// Protected files are refused: their cells cannot be read.
LotusStep password(LotusReader *r, const uint8_t *, int) { return lotus_malformed(r); }

LotusStep calc_settings(LotusReader *r, const uint8_t *data, int length) {
  if (length < 6) return LOTUS_GO_ON;
  // Automatic only for the word 1 exactly, unlike calc_mode, where any byte but 0 turns it on.
  r->auto_recalc = lotus_i16(data) == 1;
  const int order = lotus_i16(data + 2);
  if (order >= 0 && order <= 2) doc_calc_order(current_document) = static_cast<int16_t>(order);
  doc_max_passes(current_document) = lotus_i16(data + 4);
  return LOTUS_GO_ON;
}

LotusStep cursor_window(LotusReader *r, const uint8_t *data, int length) {
  if (length < 16 || !sheet_of_folded(r, data[0])) return LOTUS_GO_ON;
  // Columns in the record count from the start of their sheet, so the base folds them: column 3 of
  // sheet 1 becomes 256 + 3 = 259.
  const int base = data[0] * 256;
  set_cursor(lotus_i16(data + 4), base + lotus_i16(data + 6), r->last_column);
  set_scroll(lotus_i16(data + 8), base + data[7], r->last_column);
  ViewState &view = current_document->view;
  set_titles(view.title_columns, base + data[12], data[13], r->last_column, VIEW_NO_TITLE_COLUMNS);
  set_titles(view.title_rows, lotus_i16(data + 10), lotus_u16(data + 14), LOTUS_LAST_ROW,
             VIEW_NO_TITLE_ROWS);
  return LOTUS_GO_ON;
}

LotusStep sheet_layout(LotusReader *r, const uint8_t *data, int length) {
  if (length >= 5) set_all_widths(r, data[4]);
  return LOTUS_GO_ON;
}

// Types 263 and 264: {column byte, width byte} or {column byte, byte}
// pairs from byte 4; hidden columns get width 0.
LotusStep sheet_columns(LotusReader *r, const uint8_t *data, int length, bool hidden) {
  // The sheet check keeps the column index below within the widths array, whose length follows the
  // last folded column.
  if (length < 4 || !sheet_of_folded(r, data[0])) return LOTUS_GO_ON;
  // A single byte left over after the last pair is ignored.
  for (int at = 4; at + 2 <= length; at += 2) {
    const int column = data[0] * 256 + data[at];
    // For hidden columns the second byte of the pair is stepped over but not used.
    r->widths[column] = hidden ? 0 : width_twips(data[at + 1]);
  }
  return LOTUS_GO_ON;
}

LotusStep column_widths(LotusReader *r, const uint8_t *data, int length) {
  return sheet_columns(r, data, length, false);
}

LotusStep hidden_columns(LotusReader *r, const uint8_t *data, int length) {
  return sheet_columns(r, data, length, true);
}

// A record type and the function that reads it. The handler gets the bytes after the header; they
// lie in the read buffer and move with the next refill, so a handler must not keep pointers to
// them.
struct RecordHandler {
  int16_t type;
  Handler handler;
};

// The types are those take_record leaves in record_type, after the shift by 256 for multi-sheet
// files. One handler may serve several types and then tells them apart by record_type.
constexpr RecordHandler HANDLERS[] = {
    {2, calc_mode},
    {3, calc_order},
    {6, active_range},
    {7, window1},
    {8, column_width},
    {11, lotus_read_name},
    {13, lotus_read_cell},
    {14, lotus_read_cell},
    {15, lotus_read_cell},
    {16, lotus_read_cell},
    {36, protection},
    {47, iteration_count},
    {71, lotus_read_name},
    {75, password},
    {258, password},
    {259, calc_settings},
    {261, cursor_window},
    {262, sheet_layout},
    {263, column_widths},
    {264, hidden_columns},
    {265, lotus_read_folded_name},
    {266, lotus_read_system_range},
    {269, password},
    {275, lotus_read_format_record},
    {276, lotus_read_cell},
    {277, lotus_read_cell},
    {278, lotus_read_cell},
    {279, lotus_read_cell},
    {280, lotus_read_cell},
    {281, lotus_read_cell},
};

// Types above 256 are the multi-sheet records: in a one-sheet file a type
// of that number is one the reader does not know.
Handler handler_of(const LotusReader *r, int type) {
  // Without this test a one-sheet file whose raw type is 263 would be read by column_widths, which
  // expects a different layout.
  if (type > 256 && !r->state.multi_sheet) return nullptr;
  for (const RecordHandler &h : HANDLERS)
    if (h.type == type) return h.handler;
  return nullptr;
}

// Moves what is left of the buffer to its start and fills it up.
bool refill(LotusReader *r) {
  LotusReadState &s = r->state;
  const int32_t left = s.bytes_left;
  // The two areas can overlap, so this has to be memmove. Pointers into the buffer taken before
  // this call no longer point at the same bytes.
  std::memmove(s.buffer, s.position, static_cast<size_t>(left));
  s.position = s.buffer;
  const int status =
      stream_read(&current_document->stream, s.buffer + left, LOTUS_BUFFER_SIZE - left);
  // The end of the stream is no failure here: the last read is usually short, and the caller
  // checks whether enough bytes arrived.
  if (status != IO_OK && status != IO_END) return false;
  s.bytes_left = static_cast<int16_t>(left + static_cast<int32_t>(stream_byte_count));
  return true;
}

// Makes the record at the position whole in the buffer and reads its
// header. False for a record that does not fit or a stream that ends.
bool take_record(LotusReader *r) {
  LotusReadState &s = r->state;
  // The count is tested again after the refill because the stream may end within the header.
  if (s.bytes_left < HEADER && (!refill(r) || s.bytes_left < HEADER)) return false;
  // The type first: a record that cannot be taken is reported by it.
  int type = lotus_u16(s.position);
  // Moves the multi-sheet types clear of the one-sheet ones, which reuse the same numbers: raw
  // type 7 becomes 263, not window1. Types 0 and 1 stay, so the end record is the same for both
  // kinds of file.
  if (s.multi_sheet && type > TYPE_EOF) type += 256;
  s.record_type = static_cast<int16_t>(type);
  const int length = lotus_u16(s.position + 2);
  // A record must fit in the buffer whole, which allows 1540 - 4 = 1536 bytes of data. Longer ones
  // are refused even when their type would be skipped.
  if (HEADER + length > LOTUS_BUFFER_SIZE) return false;
  if (s.bytes_left < HEADER + length && (!refill(r) || s.bytes_left < HEADER + length))
    return false;
  s.record_length = static_cast<int16_t>(length);
  return true;
}

// Needs the record_length of a record that take_record accepted; only then are that many bytes in
// the buffer, and bytes_left cannot go below 0.
void step_past_record(LotusReader *r) {
  LotusReadState &s = r->state;
  s.position += HEADER + s.record_length;
  s.bytes_left = static_cast<int16_t>(s.bytes_left - HEADER - s.record_length);
}

// The EOF record: widths, trimming, settings, the problems' count.
LotusStep finish(LotusReader *r) {
  WorksheetDocument *d = current_document;
  if (!import_set_extents(r->widths, r->last_column, 1)) return LOTUS_FAILED;
  // A row is trimmed when the next one begins, so the last row filled is still waiting for it.
  // This comes before the row table is shrunk.
  if (r->previous_row >= 0) row_trim(d, r->sheet, r->previous_row);
  sheet_shrink_row_table(d, r->sheet);
  d->auto_recalc = r->auto_recalc;
  SheetRecord *sheet = sheet_record_of(d, r->sheet);
  if (sheet != nullptr) sheet->change_flags |= CHANGE_FLAG_IMPORTED;
  const LotusReadState &s = r->state;
  // While questions are still asked, the user has heard of each problem as it came. Once they are
  // stopped, this count is the only word of the later ones.
  if (s.stop_asking && s.failed_formulas > 0) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(ERR_CONVERT_PROBLEMS),
                static_cast<int>(s.failed_formulas));
    report_error_cstr(text, ERR_CONVERT_PROBLEMS);
  }
  return LOTUS_DONE;
}

// Runs until the end record, which alone leads to LOTUS_DONE. A stream that stops before it counts
// as malformed. Unknown types are stepped over, and any handler answer but LOTUS_GO_ON ends the
// loop at once.
LotusStep read_records(LotusReader *r) {
  LotusReadState &s = r->state;
  // The detection has seen the first record (BOF): it is taken as it comes.
  for (;;) {
    if (!take_record(r)) return lotus_malformed(r);
    if (s.record_type == TYPE_EOF) return finish(r);
    const Handler handler = handler_of(r, s.record_type);
    if (handler != nullptr) {
      const LotusStep step = handler(r, s.position + HEADER, s.record_length);
      if (step != LOTUS_GO_ON) return step;
    }
    step_past_record(r);
  }
}

// Variant 1 is the plain one-sheet form, 2 is one-sheet but later than WKS, and 3 and 4 are
// multi-sheet. On false, some of the blocks may already be allocated; reader_end releases them, so
// the caller must run it either way.
bool reader_begin(LotusReader *r, int variant) {
  r->widths = static_cast<int32_t *>(
      mem_alloc_raw(sizeof(int32_t) * static_cast<size_t>(LOTUS_LAST_FOLDED_COLUMN + 1)));
  r->state.buffer = static_cast<uint8_t *>(mem_alloc_raw(LOTUS_BUFFER_SIZE));
  const bool multi = variant >= 3;
  if (multi)
    r->state.sheet_formats =
        static_cast<LotusSheetFormats *>(mem_alloc_zero(sizeof(LotusSheetFormats) * LOTUS_SHEETS));
  if (r->widths == nullptr || r->state.buffer == nullptr ||
      (multi && r->state.sheet_formats == nullptr))
    return false;
  // The widths came as raw memory and finish hands over the whole array, so each column needs a
  // value before the first record.
  set_all_widths(r, 9);
  r->state.position = r->state.buffer;
  r->state.later_than_wks = variant >= 2;
  r->state.multi_sheet = multi;
  r->state.default_format = 0x71;
  r->last_column = multi ? LOTUS_LAST_FOLDED_COLUMN : LOTUS_LAST_COLUMN;
  r->sheet = current_document->current_sheet;
  // No row has been filled yet: nothing to trim, and the first cell counts as a new row.
  r->previous_row = -1;
  r->span_first = r->span_last = -1;
  return true;
}

// Also runs after a reader_begin that failed halfway, when some pointers are still null. The
// formats go first, while the state still holds sheet_formats.
void reader_end(LotusReader *r) {
  lotus_free_formats(r);
  mem_free_and_null(&r->state.sheet_formats);
  mem_free_and_null(&r->state.buffer);
  mem_free_and_null(&r->widths);
  // The state lives on the stack of read_lotus, so the global must not outlast the call.
  lotus_read_state = nullptr;
}

}  // namespace

// Built byte by byte, so `p` may have any alignment and the byte order of the machine does not
// matter.
uint16_t lotus_u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Words from 0x8000 up come out negative, which the callers' tests for values below 0 then refuse.
int16_t lotus_i16(const uint8_t *p) { return static_cast<int16_t>(lotus_u16(p)); }

// Reports the damage and returns LOTUS_FAILED, so that a handler can return the call itself. With
// the stream at 1540 and 1000 bytes left in the buffer, the offset reported is 540.
LotusStep lotus_malformed(const LotusReader *r) {
  // The record in hand begins where the buffered bytes left of it do.
  const int32_t offset = stream_tell(&current_document->stream) - r->state.bytes_left;
  report_damaged_input(ERR_FILE_MALFORMED, r->state.record_type, offset);
  return LOTUS_FAILED;
}

// Gives nonzero only when the end record was reached and the recalculation succeeded. After a
// failure the cells stored so far stay in the current document; nothing here takes them back.
int read_lotus(int variant) {
  if (current_document == nullptr || variant < 1 || variant > 4) return 0;
  LotusReader reader{};
  LotusStep step = LOTUS_FAILED;
  if (reader_begin(&reader, variant)) {
    lotus_read_state = &reader.state;
    // Formulas register no dependencies one by one: the document is
    // recalculated once, in dependency order, after the last cell.
    entry_bulk_begin(current_document);
    step = read_records(&reader);
    // Runs after a failed read too, so that the document does not stay in bulk entry.
    entry_bulk_end(current_document);
  }
  reader_end(&reader);
  return step == LOTUS_DONE && recalc_after_import(current_document);
}
