// A list of cell positions kept as steps from one to the next: a step of a
// few rows and columns takes one byte, any other position seven. Searches
// that reach long runs of neighbouring cells (a chain of formulas, each
// reading the one above) keep their list at about a byte a cell. Items are
// read in the order they were added, while more are added.
#pragma once

#include <cstddef>
#include <cstdint>

struct CellPosition {
  int16_t sheet;
  int16_t row;
  int16_t column;
  bool operator==(const CellPosition &) const = default;
};

struct StepBlock;

struct PositionSteps {
  StepBlock *first;
  StepBlock *last;
  CellPosition written;  // the position the next step starts from
  size_t count;
};

struct StepCursor {
  const PositionSteps *steps;
  const StepBlock *block;  // null before the list's first block is read
  uint32_t at;
  CellPosition position;
};

// An empty list whose first step starts from `origin`.
PositionSteps position_steps_make(CellPosition origin);
// Adds `position`; false when no memory was left.
bool position_steps_add(PositionSteps *steps, CellPosition position);
// A cursor before the first item; it also sees items added later.
StepCursor position_steps_begin(const PositionSteps *steps, CellPosition origin);
// The next item into `out`; false when every item added so far was read.
bool position_steps_next(StepCursor *cursor, CellPosition *out);
void position_steps_free(PositionSteps *steps);
