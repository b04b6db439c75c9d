// Formulas as BIFF5 token lists for the Excel writer: the formula is
// listed as text, lexed again in the foreign-formula mode and encoded by
// an operator-precedence pass; what cannot be carried falls back to text.
#ifndef VORLA_FORMATS_EXCEL_BIFF_ENCODE_H
#define VORLA_FORMATS_EXCEL_BIFF_ENCODE_H

#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// The token buffer of the formula last encoded.
struct ExcelTokens {
  uint8_t *bytes;  // EXCEL_TOKEN_BUFFER bytes, zero-filled before each formula
  uint16_t length;
  int fallback;     // bytes hold the fallback text instead of tokens
  int always_calc;  // bit 0 of the FORMULA record's flags
};

constexpr int EXCEL_TOKEN_BUFFER = 1025;

extern ExcelTokens excel_tokens;

// The lists the formula scan fills and the writer declares before the
// formulas refer to them (EXTERNSHEET, EXTERNNAME and add-in names). The
// writer also fills the defined-name index table before formulas are
// encoded: name_positions[i] is the 0-based position of defined name i
// among the NAME records written, -1 when it was not written.
struct ExcelExternLists {
  int sheet_count;
  LenString **sheets;  // "[" document "]" sheet, or a sheet of this document
  int link_count;      // one name list per linked document
  int *name_counts;
  LenString ***names;
  int addin_count;
  LenString **addins;
  int sheet_capacity;  // room of the arrays above, grown geometrically
  int *name_capacities;
  int addin_capacity;
  int16_t *name_positions;  // the writer's; indexed by defined-name number
  int name_position_count;
};

extern ExcelExternLists excel_externs;

// The native opcode's Excel counterpart (opcodes 0-238): an operator's BIFF
// token or a function's BIFF index; 0 when there is none.
constexpr int EXCEL_OPCODE_MAP_SIZE = 239;
extern const uint32_t ExcelOpcodeMap[EXCEL_OPCODE_MAP_SIZE];

// Excel functions that no native opcode names, looked up by name. The
// table ends with a row whose name is null.
constexpr uint16_t EXCEL_VARIABLE_COUNT = 0xFFFF;
constexpr uint16_t EXCEL_ADDIN_INDEX = 255;  // called through an external name
struct ExcelFunctionRow {
  const char *name;  // lower case
  uint16_t arg_count;
  uint16_t index;
};
constexpr int EXCEL_FUNCTION_ROWS = 230;
extern const ExcelFunctionRow ExcelFunctionTable[EXCEL_FUNCTION_ROWS + 1];

// Encodes formula `formula` of the current document for the current cell
// (current row and column; the cell's value is looked up). 0 only when
// the token buffer cannot be had (error 21); else 1 with tokens or the
// fallback text in excel_tokens.
int excel_formula_tokens(int formula);
// The precedence pass over the lexer's current text: 1 encoded whole.
int excel_encode_formula();
// Range-walk callback of the formula scan over the walker's current cell;
// 0 when memory runs out.
int excel_collect_externs();
// Lists the sheet of every defined name whose range lies in `document`
// (the NAME records refer to them); 0 when memory runs out.
int excel_collect_name_sheets(WorksheetDocument *document);
// The extern index by which a reference names sheet id `sheet` of
// `document`: its EXTERNSHEET record's 1-based number among those written
// (the links, the add-in entry, then the sheet list), negated; 0 when the
// scan did not list the sheet.
int excel_own_sheet_index(const WorksheetDocument *document, int sheet);
// The function table's row of `name` (case ignored), or -1.
int excel_function_lookup(const char *name);
// The BIFF index of extended opcode `op` (map or page rule), 0 when none.
uint32_t excel_opcode_index(int op);
// Empties the external lists (after the reference records of one scan).
// The name-position table stays the writer's.
void excel_externs_clear();
// Frees the token buffer and the external lists at the end of an export.
void excel_encode_free();

#endif
