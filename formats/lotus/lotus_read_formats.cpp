// The format records of multi-sheet files: per sheet a default-format
// record and row records of format runs, kept until the import ends.
#include <cstring>

#include "formats/lotus/lotus_read_impl.h"
#include "foundation/memory.h"
#include "foundation/table_room.h"

namespace {

constexpr uint8_t RUN_REPEATS = 0x80;  // flags bit: a repeat count follows
constexpr int RUNS_START = 4;

// A copy {length u16, data}; null when memory is short (reported).
uint8_t *copy_record(const uint8_t *data, int length) {
  auto *copy = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(length) + 2));
  if (copy == nullptr) return nullptr;
  copy[0] = static_cast<uint8_t>(length);
  copy[1] = static_cast<uint8_t>(length >> 8);
  std::memcpy(copy + 2, data, static_cast<size_t>(length));
  return copy;
}

int copy_length(const uint8_t *copy) { return lotus_u16(copy); }

// Room for `row` (at most the last row); the room at least doubles, so
// rows that come in order cost linear time.
bool grow_rows(LotusSheetFormats *sheet, int row) {
  return mem_reserve(&sheet->rows, row + 1u, &sheet->row_capacity, LOTUS_LAST_ROW + 1u) != 0;
}

bool replace(uint8_t **slot, const uint8_t *data, int length) {
  uint8_t *copy = copy_record(data, length);
  if (copy == nullptr) return false;
  mem_free_and_null(slot);
  *slot = copy;
  return true;
}

const uint8_t *row_record(const LotusReader *r, int sheet, int row) {
  if (sheet < 0 || sheet >= LOTUS_SHEETS || row < 0) return nullptr;
  const LotusSheetFormats &s = r->state.sheet_formats[sheet];
  return row < s.row_capacity && s.rows != nullptr ? s.rows[row] : nullptr;
}

// Follows kind-2 references to the record that holds the runs; null for
// a missing record or a chain that comes back on itself.
const uint8_t *runs_record(const LotusReader *r, const uint8_t *record) {
  const uint8_t *visited[LOTUS_SHEETS];
  int count = 0;
  while (record != nullptr && copy_length(record) >= 8 && record[2 + 1] == 2) {
    for (int i = 0; i < count; i++)
      if (visited[i] == record) return nullptr;
    if (count == LOTUS_SHEETS) return nullptr;
    visited[count++] = record;
    record = row_record(r, lotus_u16(record + 2 + 4), lotus_u16(record + 2 + 6));
  }
  return record;
}

// Walks the runs until they pass `column`; the last run's format byte.
bool run_format(const uint8_t *record, int column, uint8_t *format) {
  const int length = copy_length(record);
  const uint8_t *data = record + 2;
  int covered = 0;
  bool any = false;
  for (int at = RUNS_START; at + 4 <= length && covered <= column;) {
    const bool repeats = (data[at + 3] & RUN_REPEATS) != 0;
    if (repeats && at + 5 > length) break;
    *format = data[at];
    any = true;
    covered += repeats ? data[at + 4] + 1 : 1;
    at += repeats ? 5 : 4;
  }
  return any && covered >= column;
}

bool default_format(const LotusReader *r, int sheet, uint8_t *format) {
  const int sheets[2] = {sheet, 0};
  for (int s : sheets) {
    const uint8_t *record = r->state.sheet_formats[s].default_record;
    if (record != nullptr && copy_length(record) > 4) {
      *format = record[2 + 4];
      return true;
    }
  }
  return false;
}

}  // namespace

LotusStep lotus_read_format_record(LotusReader *r, const uint8_t *data, int length) {
  if (length < 2 || data[0] >= LOTUS_SHEETS) return LOTUS_GO_ON;
  LotusSheetFormats &sheet = r->state.sheet_formats[data[0]];
  sheet.used = 1;
  if (data[1] == 1)
    return replace(&sheet.default_record, data, length) ? LOTUS_GO_ON : LOTUS_FAILED;
  if ((data[1] != 0 && data[1] != 2) || length < 4) return LOTUS_GO_ON;
  const int row = lotus_u16(data + 2);
  // No cell can be past the last row: its formats are not kept.
  if (row > LOTUS_LAST_ROW) return LOTUS_GO_ON;
  if (!grow_rows(&sheet, row)) return LOTUS_FAILED;
  return replace(&sheet.rows[row], data, length) ? LOTUS_GO_ON : LOTUS_FAILED;
}

bool lotus_sheet_format(const LotusReader *r, int sheet, int row, int column, uint8_t *format) {
  if (sheet >= LOTUS_SHEETS) return false;
  const uint8_t *record = runs_record(r, row_record(r, sheet, row));
  if (record != nullptr && run_format(record, column, format) && *format != 0xFF) return true;
  return default_format(r, sheet, format);
}

void lotus_free_formats(LotusReader *r) {
  LotusSheetFormats *sheets = r->state.sheet_formats;
  if (sheets == nullptr) return;
  for (int s = 0; s < LOTUS_SHEETS; s++) {
    for (int row = 0; sheets[s].rows != nullptr && row < sheets[s].row_capacity; row++)
      mem_free_and_null(&sheets[s].rows[row]);
    mem_free_and_null(&sheets[s].rows);
    sheets[s].row_capacity = 0;
    mem_free_and_null(&sheets[s].default_record);
  }
}
