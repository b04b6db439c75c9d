// Formulas as BIFF5 token lists for the Excel writer: the formula is
// listed as text, lexed again in the foreign-formula mode and encoded by
// an operator-precedence pass; what cannot be carried falls back to text.
#ifndef VORLA_FORMATS_EXCEL_BIFF_ENCODE_H
#define VORLA_FORMATS_EXCEL_BIFF_ENCODE_H

#include <cstdint>

#include "foundation/pstring.h"

// The token buffer of the formula last encoded.
struct ExcelTokens {
  uint8_t *bytes;  // 1025 bytes, zero-filled before each formula
  uint16_t length;
  int fallback;     // bytes hold the fallback text instead of tokens
  int always_calc;  // bit 0 of the FORMULA record's flags
};

extern ExcelTokens excel_tokens;

// The lists the formula scan fills and the writer declares before the
// formulas refer to them (EXTERNSHEET, EXTERNNAME and add-in names).
struct ExcelExternLists {
  int sheet_count;
  LenString **sheets;
  int link_count;  // one name list per linked document
  int *name_counts;
  LenString ***names;
  int addin_count;
  LenString **addins;
};

extern ExcelExternLists excel_externs;

// Encodes formula `formula` of the current document for the current cell.
// 0 only when the token buffer cannot be had.
int excel_formula_tokens(int formula);
// The precedence pass over the lexer's current text: 1 encoded whole.
int excel_encode_formula();
// Range-walk callback of the formula scan; 0 when memory runs out.
int excel_collect_externs();
// The function table's row of `name` (case ignored), or -1.
int excel_function_lookup(const char *name);
// Frees the token buffer and the external lists at the end of an export.
void excel_encode_free();

#endif
