// The 1-2-3 writer: the fixed sequence of records of a WKS or WK1 file
// around the names and cells of the current sheet.
#include <cmath>
#include <cstring>
#include <vector>

#include "data/messages.h"
#include "formats/foreign_writers.h"
#include "formats/lotus/lotus_format.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/lotus/lotus_write_impl.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/user_hooks.h"

namespace {

constexpr int WKS_LAST_ROW = 2047;
constexpr int WK1_LAST_ROW = 8191;
constexpr int LAST_COLUMN = 255;
// Twips per character of column width; the default of 10 characters is thus 1440 twips.
constexpr int WIDTH_UNIT = 144;
constexpr int DEFAULT_WIDTH = 10;
constexpr int MESSAGE_BOX_OK_CANCEL = 2;
// The largest data length built on the stack. put_zeros must not be asked for more, while
// lotus_put_record turns to the heap above it.
constexpr int MAX_RECORD = 512;

// An unset cell address: column -1, row 0.
void unset_addresses(uint8_t *p, int count) {
  for (int i = 0; i < count; i++) {
    lotus_put_i16(p + 4 * i, -1);
    lotus_put_i16(p + 4 * i + 2, 0);
  }
}

bool put_byte(LotusWriter *w, int type, int value) {
  const uint8_t b = static_cast<uint8_t>(value);
  return lotus_put_record(w, type, &b, 1);
}

// The `before` and `after` bytes around the addresses stay zero. All three parts together must fit
// in the 32 bytes; six addresses and one extra byte take 25.
bool put_addresses(LotusWriter *w, int type, int count, int before, int after) {
  uint8_t data[32] = {};
  unset_addresses(data + before, count);
  return lotus_put_record(w, type, data, before + 4 * count + after);
}

bool put_zeros(LotusWriter *w, int type, int length) {
  uint8_t data[MAX_RECORD] = {};
  return lotus_put_record(w, type, data, length);
}

// The extent: the used range, clipped after asking when it passes what
// the file holds. False when the user cancels.
bool extent(LotusWriter *w, int *last_column) {
  sheet_used_range(1);
  // A negative last row or column becomes 0, so the extent has at least one cell and last_column +
  // 1 is at least 1.
  int last_row = used_last_row < 0 ? 0 : used_last_row;
  int column = used_last_col < 0 ? 0 : used_last_col;
  const int limit = lotus_write_state.row_limit;
  // A WKS sheet used to row 3000 and column 300 is cut to row 2047 and column 255 once the user
  // agrees; the cells beyond are left out.
  if (column > LAST_COLUMN || last_row > limit) {
    char text[2 * PSTR_MAX_LEN];
    format_text(text, sizeof text, msg_cstr(MSG_IMPORT_STOPPED),
                lotus_write_state.variant ? "WK1" : "WKS");
    if (user_hooks.ask(text, MESSAGE_BOX_OK_CANCEL) == BOX_ANSWER_CANCEL) return false;
    if (column > LAST_COLUMN) column = LAST_COLUMN;
    if (last_row > limit) last_row = limit;
  }
  w->last_row = last_row;
  *last_column = column;
  return true;
}

bool active_range(LotusWriter *w) {
  uint8_t data[8] = {};
  // Bytes 0 to 3 stay zero, so the range starts at column 0, row 0. The column goes before the
  // row, as in the other addresses.
  lotus_put_i16(data + 4, lotus_write_state.last_column);
  lotus_put_i16(data + 6, w->last_row);
  return lotus_put_record(w, 6, data, 8);
}

// WK1's column extents: first and last row of every column with cells.
bool column_extents(LotusWriter *w) {
  const int columns = lotus_write_state.last_column + 1;
  std::vector<int> first(static_cast<size_t>(columns), -1), last(static_cast<size_t>(columns), -1);
  WorksheetDocument *d = current_document;
  for (int row = 0; row <= w->last_row; row++) {
    for (int column = 0; column < columns; column++) {
      // Empty slots are passed over before the lookup, which must come before the state test
      // because that test reads what the lookup left in cell_lookup_state.
      if (cell_slot_find(d, d->current_sheet, row, column) == nullptr) continue;
      cell_lookup(d, d->current_sheet, row, column);
      if (!cell_has_value(cell_lookup_state.image.state)) continue;
      // Rows are walked upwards, so the first hit stays and the last one is overwritten: values in
      // rows 3 and 9 give 3 and 9.
      if (first[static_cast<size_t>(column)] < 0) first[static_cast<size_t>(column)] = row;
      last[static_cast<size_t>(column)] = row;
    }
  }
  std::vector<uint8_t> data;
  for (int column = 0; column < columns; column++) {
    if (first[static_cast<size_t>(column)] < 0) continue;
    uint8_t entry[6];
    lotus_put_i16(entry, column);
    lotus_put_i16(entry + 2, first[static_cast<size_t>(column)]);
    lotus_put_i16(entry + 4, last[static_cast<size_t>(column)]);
    data.insert(data.end(), entry, entry + 6);
  }
  if (data.size() > 0xFFFF) data.resize(0xFFFF / 6 * 6);
  // Columns without values get no entry. With none at all the record still goes out, with length
  // 0.
  return lotus_put_record(w, 150, data.data(), static_cast<int>(data.size()));
}

bool calculation(LotusWriter *w) {
  WorksheetDocument *d = current_document;
  const int passes = doc_max_passes(d);
  const bool target = d->test_row != RECALC_NO_TEST_ROW;
  const int order = doc_calc_order(d);
  // A pass count from 1 to 255 is kept only when no test row is set; 300 passes, or a test row,
  // give 1. Calculation orders 0 and 1 go out as they are, higher ones as 0xFF.
  return put_byte(w, 47, passes >= 1 && passes <= 255 && !target ? passes : 1) &&
         put_byte(w, 2, d->auto_recalc ? 0xFF : 0) && put_byte(w, 3, order >= 2 ? 0xFF : order) &&
         put_byte(w, 4, 0) && put_byte(w, 5, 0);
}

bool window1(LotusWriter *w) {
  uint8_t data[32] = {};
  const ViewState &view = current_document->view;
  lotus_put_i16(data, current_column);
  lotus_put_i16(data + 2, current_row);
  data[4] = LOTUS_FORMAT_GENERAL;
  lotus_put_i16(data + 6, DEFAULT_WIDTH);
  lotus_put_i16(data + 12, view.first_column);
  lotus_put_i16(data + 14, view.first_row);
  // A negative title column or row is written as 0.
  lotus_put_i16(data + 20, view.title_columns[0] < 0 ? 0 : view.title_columns[0]);
  lotus_put_i16(data + 22, view.title_rows[0] < 0 ? 0 : view.title_rows[0]);
  lotus_put_i16(data + 24, 4);
  lotus_put_i16(data + 26, 4);
  lotus_put_i16(data + 28, 72);
  return lotus_put_record(w, 7, data, lotus_write_state.variant ? 32 : 31);
}

// The column's width in twips from the current sheet's runs.
int32_t column_twips(const WorksheetDocument *d, int column) {
  // The first run that ends at or after the column decides its width, so the runs must be in
  // rising order of `last`. Columns past the last run get the default.
  for (int i = 0; i < d->column_width_count; i++)
    if (d->column_widths[i].last >= column) return d->column_widths[i].size;
  return DEFAULT_WIDTH * WIDTH_UNIT;
}

// Widths in whole characters, at least 1 for a column that shows.
bool column_widths(LotusWriter *w) {
  for (int column = 0; column <= lotus_write_state.last_column; column++) {
    const int32_t twips = column_twips(current_document, column);
    // Rounds to the nearest character: 1080 twips are 7.5 characters and give 8. A shown column of
    // 50 twips would round to 0, so it is raised to 1; only zero twips stay 0.
    int width = static_cast<int>((twips + WIDTH_UNIT / 2) / WIDTH_UNIT);
    if (width == 0 && twips > 0) width = 1;
    if (width > 255) width = 255;
    // window1 has already written the default width of 10, so only columns that differ need a
    // record.
    if (width == DEFAULT_WIDTH) continue;
    uint8_t data[3];
    lotus_put_i16(data, column);
    data[2] = static_cast<uint8_t>(width);
    if (!lotus_put_record(w, 8, data, 3)) return false;
  }
  return true;
}

bool ranges(LotusWriter *w) {
  return put_addresses(w, 24, 6, 1, 0) && put_addresses(w, 25, 6, 0, 1) &&
         put_addresses(w, 26, 2, 0, 0) && put_byte(w, 48, 0) && put_addresses(w, 28, 2, 0, 0) &&
         put_addresses(w, 27, 2, 0, 0) && put_addresses(w, 29, 2, 0, 1) &&
         put_addresses(w, 35, 2, 0, 1) && put_addresses(w, 32, 4, 0, 0);
}

bool margins(LotusWriter *w) {
  uint8_t data[10];
  const int values[5] = {4, 76, 66, 2, 2};
  for (int i = 0; i < 5; i++) lotus_put_i16(data + 2 * i, values[i]);
  return lotus_put_record(w, 40, data, 10);
}

bool graph(LotusWriter *w) {
  uint8_t data[437] = {};
  // The 26 addresses fill bytes 0 to 103, which is why the next value starts at 104. Bytes not set
  // below stay zero.
  unset_addresses(data, 26);
  lotus_put_i16(data + 104, 4);
  std::memset(data + 107, 3, 6);
  data[433] = data[434] = LOTUS_FORMAT_GENERAL;
  data[435] = 1;
  return lotus_put_record(w, 45, data, 437);
}

bool page_and_print(LotusWriter *w) {
  return put_byte(w, 36, current_document->protection) && put_zeros(w, 37, 242) &&
         put_zeros(w, 38, 242) && put_zeros(w, 39, 40) && margins(w) && put_byte(w, 41, '\'') &&
         put_addresses(w, 42, 4, 0, 0) && graph(w);
}

bool write_file(LotusWriter *w) {
  const bool wk1 = lotus_write_state.variant != 0;
  // Read low byte first, the two bytes are 0x0406 for WK1 and 0x0404 for WKS.
  const uint8_t bof[2] = {wk1 ? uint8_t{0x06} : uint8_t{0x04}, 0x04};
  int last_column = 0;
  if (!lotus_put_record(w, 0, bof, 2)) return false;
  if (!extent(w, &last_column)) return false;
  // Must be stored before the chain below, since active_range, column_extents and column_widths
  // read it from the shared state.
  lotus_write_state.last_column = static_cast<int16_t>(last_column);
  // The order of the operands is the order of the records in the file, and the first failure stops
  // the rest. Column extents and the type 100 record go into WK1 files only; the empty type 1
  // record comes last.
  return active_range(w) && (!wk1 || column_extents(w)) && calculation(w) && window1(w) &&
         (!wk1 || put_zeros(w, 100, 32)) && column_widths(w) && lotus_write_names(w) && ranges(w) &&
         page_and_print(w) && lotus_write_cells(w) && lotus_put_record(w, 1, nullptr, 0);
}

}  // namespace

// Stores the low 16 bits, low byte first: 300 becomes 2C 01 and -1 becomes FF FF.
void lotus_put_i16(uint8_t *p, int value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// Puts type, length and data together so that the sink gets each record in one call. The length
// field has 16 bits, so callers must keep `length` within 65535. A sink failure is reported here,
// and callers only pass the false on.
bool lotus_put_record(LotusWriter *w, int type, const uint8_t *data, int length) {
  uint8_t stack[4 + MAX_RECORD];
  std::vector<uint8_t> heap;
  uint8_t *record = stack;
  // Column extents can need this: 256 columns of 6 bytes make 1536.
  if (length > MAX_RECORD) {
    heap.resize(static_cast<size_t>(length) + 4);
    record = heap.data();
  }
  lotus_put_i16(record, type);
  lotus_put_i16(record + 2, length);
  if (length > 0) std::memcpy(record + 4, data, static_cast<size_t>(length));
  if (w->sink(record, length + 4)) return true;
  report_error(ERR_FOREIGN_WRITE);
  return false;
}

bool lotus_write_problem(int message, const LenString *subject) {
  LotusWriteState &s = lotus_write_state;
  // Counted before the stop_asking test, so the closing notice in write_lotus includes problems
  // that were not asked about.
  s.problems++;
  if (s.stop_asking) return true;
  double answer = 0;
  if (!lotus_prompt_ask(message, subject, &answer) || answer == 0) return false;
  // Answer 1 gives 0 and asking goes on; answer 2 gives 1 and later problems pass without a
  // question. Answer 0 has already ended the export above.
  s.stop_asking = static_cast<int16_t>(std::lround(answer) - 1);
  return true;
}

int write_lotus(int variant, ExportByteSink sink) {
  if (current_document == nullptr || sink == nullptr) return 0;
  const int32_t errors = pending_error.error_count;
  // Clears the problem count and stop_asking left by an earlier export; variant and row limit must
  // be set after this and before write_file reads them.
  lotus_write_state = LotusWriteState{};
  lotus_write_state.variant = static_cast<int16_t>(variant != 0);
  lotus_write_state.row_limit = static_cast<int16_t>(variant != 0 ? WK1_LAST_ROW : WKS_LAST_ROW);
  LotusWriter writer{sink, 0};
  if (!write_file(&writer)) return 0;
  // The file is whole: what could not be converted is told once, and a
  // script saving it goes on.
  if (lotus_write_state.problems > 0) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(ERR_CONVERT_PROBLEMS),
                static_cast<int>(lotus_write_state.problems));
    user_hooks.notice(text);
  }
  // Takes back errors counted during a successful export. The early return on failure leaves the
  // count as it is.
  pending_error.error_count = errors;
  return 1;
}
