// The function pages 254 and 241: their dispatchers and the functions page
// 254 runs itself (type and error tests, reference properties, the sheet
// and the sheet-qualified references, the missing-argument marker, the
// array opcodes). Properties of the selection, documents and windows are
// in page_selection.cpp and page_document.cpp, those of charts in
// charts/; the fields no build provides give error 21, those whose
// subsystem is not built error 35 (formula/standins.h).
#ifndef VORLA_FORMULA_PAGES_H
#define VORLA_FORMULA_PAGES_H

#include <cstdint>

#include "foundation/value.h"

// Page ids. Stored in code: do not renumber.
enum Page254Id {
  PAGE254_ERROR_CODE = 38,
  PAGE254_IS_REFERENCE = 39,
  PAGE254_REF_COLUMN = 146,
  PAGE254_REF_ROW = 147,
  PAGE254_CONSTANT_8 = 160,
  PAGE254_IS_NAME = 162,
  PAGE254_SUBSCRIPT_ALL = 164,
  PAGE254_SUBSCRIPT_RANGE = 165,
  PAGE254_ARRAY_NEW = 166,
  PAGE254_ARRAY_STORE = 167,
  PAGE254_ARRAY_LOAD = 168,
  PAGE254_IS_ARRAY = 169,
  PAGE254_ARRAY_DIMS = 170,
  PAGE254_ARRAY_SIZE = 171,
  PAGE254_SHEET_CELL = 181,      // 181..184
  PAGE254_SHEET_CELL_REF = 185,  // 185..188
  PAGE254_SHEET_RANGE = 189,
  PAGE254_LINK_SHEET_CELL = 190,  // 190..193
  PAGE254_LINK_SHEET_RANGE = 198,
  PAGE254_SHEET_NAME = 199,
  PAGE254_UNAVAILABLE = 200,
  PAGE254_ERROR_97 = 201,
  PAGE254_IS_DATUM = 202,
  PAGE254_ZERO = 203,
  PAGE254_IS_ERROR_0 = 204,
  PAGE254_DATUM_TYPE = 205,
  PAGE254_DATUM_DOCUMENT = 206,
  PAGE254_MISSING = 209,
  PAGE254_IS_EMPTY = 210,
  PAGE254_PERCENT = 211,
  PAGE254_LAST = 211,
};
// Database functions are ids below this.
constexpr int PAGE241_DATABASE_IDS = 20;

// Runs the page-254 function whose id is at *cursor (just past the page
// byte), moving the cursor past the id and the function's operands.
// `top` is the stack top; returns the new top, or null when the stack
// cannot grow (error 21 posted). Functions without arguments push their
// result; others leave it in the first argument's slot. An id above 211
// pops its arguments and gives error 35, which ends the run.
ValueRecord *dispatch_function(ValueRecord *top, const uint8_t **cursor);
// The page-241 (database) functions, as dispatch_function: ids below
// PAGE241_DATABASE_IDS run through db_function_hook. Without it, and for
// the ids above, the function pops its arguments and gives error 35.
ValueRecord *dispatch_db_function(ValueRecord *top, const uint8_t **cursor);
// The database functions, installed by the shell (the database layer lies
// above this one); null until then.
extern ValueRecord *(*db_function_hook)(ValueRecord *top, const uint8_t **cursor);

#endif
