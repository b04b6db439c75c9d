#include "formula/cell_trail.h"

#include "formula/dep_graph.h"
#include "foundation/memory.h"

// Entries, each a number of 7-bit groups, lowest first, the high bit
// marking one more: the entry's first number carries its kind in its two
// low bits.
//   step:   (zigzag(rows) << 2 | 0), zigzag(columns)  the next cell is one step on
//   repeat: (count - 1) << 2 | 1                      the last step, count times more
//   jump:   sheet << 2 | 2, row, column               the next cell, anywhere
//   near:   (zigzag(columns) << 2 | zigzag(rows)) << 2 | 3, in one byte: a step
//           of -2..1 rows and -4..3 columns, as most steps between formulas are
namespace {

constexpr int32_t kFirstBytes = 64;
enum : uint32_t { kStep = 0, kRepeat = 1, kJump = 2, kNear = 3 };
constexpr uint32_t kNearRows = 4;     // zigzag(rows) below this
constexpr uint32_t kNearColumns = 8;  // zigzag(columns) below this

uint32_t zigzag(int value) {
  return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}
int unzigzag(uint32_t value) { return static_cast<int>(value >> 1) ^ -static_cast<int>(value & 1); }

bool put(CellTrail *trail, uint32_t value) {
  // A number takes at most five bytes.
  if (trail->used + 5 > trail->capacity &&
      !dep_grow(&trail->bytes, &trail->capacity, kFirstBytes, INT32_MAX)) {
    cell_trail_clear(trail);
    return false;
  }
  do {
    const auto low = static_cast<uint8_t>(value & 0x7f);
    value >>= 7;
    trail->bytes[trail->used++] = value != 0 ? static_cast<uint8_t>(low | 0x80) : low;
  } while (value != 0);
  return true;
}

uint32_t get(const CellTrail *trail, int32_t *at) {
  uint32_t value = 0;
  for (int shift = 0; *at < trail->used && shift < 35; shift += 7) {
    const uint8_t byte = trail->bytes[(*at)++];
    value |= static_cast<uint32_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

bool flush_repeats(CellTrail *trail) {
  if (trail->repeats == 0) return true;
  const auto count = static_cast<uint32_t>(trail->repeats);
  trail->repeats = 0;
  return put(trail, (count - 1) << 2 | kRepeat);
}

// A step of `rows` and `columns`: one byte when it is near.
bool put_step(CellTrail *trail, int rows, int columns) {
  if (zigzag(rows) < kNearRows && zigzag(columns) < kNearColumns) {
    return put(trail, (zigzag(columns) * kNearRows + zigzag(rows)) << 2 | kNear);
  }
  return put(trail, zigzag(rows) << 2 | kStep) && put(trail, zigzag(columns));
}

}  // namespace

bool cell_trail_add(CellTrail *trail, int sheet, int row, int column) {
  const int rows = row - trail->row;
  const int columns = column - trail->column;
  const bool first = trail->cells == 0;
  trail->cells++;
  if (!first && sheet == trail->sheet && rows == trail->step_rows &&
      columns == trail->step_columns) {
    trail->repeats++;
    trail->row = static_cast<int16_t>(row);
    trail->column = static_cast<int16_t>(column);
    return true;
  }
  bool ok = flush_repeats(trail);
  if (first || sheet != trail->sheet) {
    ok = ok && put(trail, static_cast<uint32_t>(sheet) << 2 | kJump) &&
         put(trail, static_cast<uint32_t>(row)) && put(trail, static_cast<uint32_t>(column));
    // No step repeats a jump.
    trail->step_rows = 0;
    trail->step_columns = 0;
  } else {
    ok = ok && put_step(trail, rows, columns);
    trail->step_rows = static_cast<int16_t>(rows);
    trail->step_columns = static_cast<int16_t>(columns);
  }
  if (!ok) return false;
  trail->sheet = static_cast<int16_t>(sheet);
  trail->row = static_cast<int16_t>(row);
  trail->column = static_cast<int16_t>(column);
  return true;
}

bool cell_trail_add_run(CellTrail *trail, int sheet, int row, int column, int32_t count,
                        int step_rows, int step_columns) {
  if (count <= 0) return true;
  if (!cell_trail_add(trail, sheet, row, column)) return false;
  if (count == 1) return true;
  if (!cell_trail_add(trail, sheet, row + step_rows, column + step_columns)) return false;
  // The second cell made the run's step the trail's: the rest repeat it.
  const int32_t rest = count - 2;
  trail->cells += rest;
  trail->repeats += rest;
  trail->row = static_cast<int16_t>(row + (count - 1) * step_rows);
  trail->column = static_cast<int16_t>(column + (count - 1) * step_columns);
  return true;
}

bool cell_trail_close(CellTrail *trail) { return flush_repeats(trail); }

void cell_trail_fit(CellTrail *trail) {
  if (trail->capacity <= trail->used + kFirstBytes) return;
  auto *bytes = static_cast<uint8_t *>(mem_realloc(trail->bytes, static_cast<size_t>(trail->used)));
  if (bytes == nullptr) return;
  trail->bytes = bytes;
  trail->capacity = trail->used;
}

void cell_trail_clear(CellTrail *trail) {
  trail->used = 0;
  trail->cells = 0;
  trail->repeats = 0;
}

void cell_trail_free(CellTrail *trail) {
  mem_free_and_null(&trail->bytes);
  trail->capacity = 0;
  cell_trail_clear(trail);
}

bool cell_trail_next(const CellTrail *trail, TrailCursor *cursor) {
  if (cursor->repeats > 0) {
    cursor->repeats--;
  } else {
    if (cursor->at >= trail->used) return false;
    const uint32_t head = get(trail, &cursor->at);
    switch (head & 3) {
      case kStep:
        cursor->step_rows = static_cast<int16_t>(unzigzag(head >> 2));
        cursor->step_columns = static_cast<int16_t>(unzigzag(get(trail, &cursor->at)));
        break;
      case kRepeat:
        cursor->repeats = static_cast<int32_t>(head >> 2);
        break;
      case kNear:
        cursor->step_rows = static_cast<int16_t>(unzigzag((head >> 2) % kNearRows));
        cursor->step_columns = static_cast<int16_t>(unzigzag((head >> 2) / kNearRows));
        break;
      default:  // a jump
        cursor->cell.sheet = static_cast<int16_t>(head >> 2);
        cursor->cell.row = static_cast<int16_t>(get(trail, &cursor->at));
        cursor->cell.column = static_cast<int16_t>(get(trail, &cursor->at));
        cursor->step_rows = 0;
        cursor->step_columns = 0;
        return true;
    }
  }
  cursor->cell.row = static_cast<int16_t>(cursor->cell.row + cursor->step_rows);
  cursor->cell.column = static_cast<int16_t>(cursor->cell.column + cursor->step_columns);
  return true;
}
