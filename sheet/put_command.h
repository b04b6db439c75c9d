// Putting a value, or an array of values spread over a range, into cells:
// the model half of the put command (script/put_command.h), also used by
// the multi-target fill and by sheet controls.
#ifndef VORLA_SHEET_PUT_COMMAND_H
#define VORLA_SHEET_PUT_COMMAND_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

struct RangeRef;
struct WorksheetDocument;

// One put at a time: the value put, the subscripts of the next array
// element, the strides at which they wrap, and whether a one-dimensional
// array runs along a single row.
struct PutState {
  ValueRecord value;
  uint16_t subscripts[3];
  int32_t row_stride;
  int32_t column_stride;
  int16_t single_row;
};

extern PutState put_state;

// Putting

// Puts `value` into `range`: an array spreads over it (with `repeat`
// repeating over the whole range, else only as far as the array reaches),
// any other value is entered into every cell, `text` (or null) being its
// text. On success the document is marked modified, its change counter
// raised and its sheet's untouched flag cleared. An array with an empty
// dimension puts nothing and gives 0. The put state keeps a copy of the
// value; the caller keeps ownership of its own value, except that an array
// owned by `value` (held 0) has its elements freed here.
int put_value_in_range(const ValueRecord *value, const RangeRef *range, int repeat,
                       LenString *text);
// Spreads the array of the put state over `range` (a single cell is
// stretched to the array's size) and frees the array's elements when it
// owns them. Fails with message 1020 when the range holds locked cells of
// a protected document, with error 21 before any cell is made when the
// range's cells cannot fit in memory (mem_bulk_fits), and with error 1272
// after the row an interrupt key stopped (the rows before it stay put).
int put_array_in_range(const RangeRef *range, int repeat);

// Range-walker steps of put_array_in_range: the start of a row, one
// cell, and the end of a row, which stops the walk with error 1272 when an
// interrupt key was pressed.
int put_array_next_row();
int put_array_cell();
int put_array_row_end();

#endif
