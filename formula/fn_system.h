// What the system-information functions of page 239 share: their result
// setters, the bracket around calls that may run code on the value stack,
// and the reference, sheet and list arguments they read. The families of
// functions live beside the subsystems they read (documents here, page
// setups and window items with the windows) and register their rows in
// the function table.
#ifndef VORLA_FORMULA_FN_SYSTEM_H
#define VORLA_FORMULA_FN_SYSTEM_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "sheet/reference.h"

struct WorksheetDocument;

// Error numbers of the library (core messages: do not renumber).
enum : int16_t {
  SYSERR_WRONG_KIND = 3,       // text expected, a page that is no number
  SYSERR_OUT_OF_RANGE = 12,    // sheet, row, column or count out of range
  SYSERR_NO_DOCUMENT = 13,     // no current document, closed document
  SYSERR_NO_NAME = 14,         // a name that is not defined
  SYSERR_BAD_SELECTOR = 16,    // selector, page or position outside the set
  SYSERR_NO_MEMORY = 21,       // a list that could not be built
  SYSERR_NOT_REFERENCE = 23,   // a number where a reference was expected
  SYSERR_NOT_AVAILABLE = 35,   // the function is not available
  SYSERR_BAD_REFERENCE = 64,   // a text that is no valid reference
  SYSERR_NO_INFORMATION = 89,  // the information does not exist
  SYSERR_NO_PAGE_SETUP = 99,   // the sheet has no page setup
};

// Pushes a result slot above `top` (the number 0); null when the stack
// cannot grow.
ValueRecord *sysfn_push(ValueRecord *top);
// Releases `v` and makes it the number x, the error `code` or the text.
void sysfn_set_number(ValueRecord *v, double x);
void sysfn_set_error(ValueRecord *v, int code);
void sysfn_set_text(ValueRecord *v, const LenString *text);
// Releases `v` and makes it a one-dimensional array of `count` texts,
// freeing each text and the list. A count of -1 (the list builder ran out
// of memory) or a failed store gives error 21; a null list with count 0
// an array without elements.
void sysfn_set_text_list(ValueRecord *v, LenString **list, int32_t count);
// Releases `v` and makes it an array with these extents (0 rows allowed):
// 1, or 0 with `v` error 21.
int sysfn_make_array(ValueRecord *v, int rows, int columns);
// Stores a number or a text into an array made by sysfn_make_array (the
// column ignored for one dimension): 0 when memory ran out, the array
// then cleared and `v` error 21.
int sysfn_array_number(ValueRecord *v, int row, int column, double x);
int sysfn_array_text(ValueRecord *v, int row, int column, const LenString *text);

// A call that may run code or push on the value stack (evaluating text,
// parsing reference text, resolving names): sysfn_bracket_begin stores
// `slot` as the interpreter's stack top and keeps its code position;
// sysfn_bracket_end restores both and gives the slot again (the stack may
// have moved).
struct SysfnBracket {
  uint32_t slot;              // the function's slot, as an entry index
  uint32_t saved_top;         // the stack top before the call, as an index
  const uint8_t *saved_code;  // the code position before the call
};
void sysfn_bracket_begin(SysfnBracket *bracket, ValueRecord *slot);
ValueRecord *sysfn_bracket_end(const SysfnBracket *bracket);

// A reference argument: makes *v a reference (a text parsed as reference
// text, bracketed; *v then refreshed) and gives its range with ordered
// bounds, 1. Otherwise 0 and *v the error: for a number 23 (13 without a
// current document), an error value stays, a text that is no reference 64
// (only when `text_error` is set, else 23).
int sysfn_reference_argument(ValueRecord **v, RangeRef *range, bool text_error);

// A sheet argument of the current document: empty is the current sheet, a
// number n the sheet shown at position n, a text the sheet of that name
// (case ignored). The sheet id, or -1 with `v` made the error: 13 without
// a current document, 12 for a position or name that does not exist, an
// error value staying.
int sysfn_sheet_argument(ValueRecord *v);

// Writes the range of the current document (no sheet part, its reference
// style) into `v` as a text; a first row of -2 is the cell at row 0,
// column 0.
void sysfn_set_range_text(ValueRecord *v, int first_row, int last_row, int first_column,
                          int last_column);

#endif
