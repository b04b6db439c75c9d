// A list of cell positions in the order they were added, kept as the step
// from one to the next in a byte or two, and a step repeated as a count:
// a column or row walked cell by cell costs a few bytes in all, a sheet
// filled in a regular way about two bytes a cell.
#ifndef VORLA_FORMULA_CELL_TRAIL_H
#define VORLA_FORMULA_CELL_TRAIL_H

#include <cstdint>

struct CellTrail {
  uint8_t *bytes;  // owned
  int32_t used;
  int32_t capacity;
  int32_t cells;
  // Where adding stands: the last cell, the last step and how many times
  // it was repeated since it was written.
  int16_t sheet;
  int16_t row;
  int16_t column;
  int16_t step_rows;
  int16_t step_columns;
  int32_t repeats;
};

// A position read back.
struct TrailCell {
  int16_t sheet;
  int16_t row;
  int16_t column;
};

// Reading a trail: where it stands and what is left of a repeated step.
struct TrailCursor {
  int32_t at;
  int32_t repeats;
  TrailCell cell;
  int16_t step_rows;
  int16_t step_columns;
};

// Adds a cell. False when memory ran out (error 21 posted; the trail is
// then emptied).
bool cell_trail_add(CellTrail *trail, int sheet, int row, int column);
// Adds `count` cells from (row, column) on, each `step_rows` and
// `step_columns` on from the one before: a run of a row or column costs
// what its first two cells do. False as above.
bool cell_trail_add_run(CellTrail *trail, int sheet, int row, int column, int32_t count,
                        int step_rows, int step_columns);
// Writes out what adding holds back; the trail can be read after it. False
// when memory ran out, as above.
bool cell_trail_close(CellTrail *trail);
// Gives the room not used back. The trail stays as it is when that fails.
void cell_trail_fit(CellTrail *trail);
// Empties the trail, keeping its room.
void cell_trail_clear(CellTrail *trail);
// Frees it.
void cell_trail_free(CellTrail *trail);

// The next cell of a closed trail; false at its end.
bool cell_trail_next(const CellTrail *trail, TrailCursor *cursor);

#endif
