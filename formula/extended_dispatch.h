// The system-information functions of page 239: one entry point that
// reads the function's id and runs the function its module registered in
// the function table (formula/function_table.h).
#ifndef VORLA_FORMULA_EXTENDED_DISPATCH_H
#define VORLA_FORMULA_EXTENDED_DISPATCH_H

#include <cstdint>

#include "foundation/value.h"

// Ids of page 239 run through this dispatcher. Stored in code: do not
// renumber.
enum : int {
  EXTENDED_ID_FIRST = 0,
  EXTENDED_ID_LAST = 205,
  EXTENDED_EVALUATE_TEXT = 41,  // its errors are reported by the evaluation
};

// Runs the page-239 function whose signed 16-bit id is at *cursor (just
// past the page byte); the cursor moves past the id and the function's
// own operands. `top` is the stack top; returns the new top, or null when
// the stack cannot grow. Ids without a function (63, 129, 173, 174 and
// every id outside 0 to 205) pop their arguments and leave error 35, on
// which the interpreter stops the run; an id whose module is not part of
// this build gives error 21.
ValueRecord *dispatch_extended_function(ValueRecord *top, const uint8_t **cursor);

// Whether the id names a function at all.
bool extended_id_available(int id);

#endif
