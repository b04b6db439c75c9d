// The encoder's working state and the steps its files share: writing
// tokens into the token buffer, the three stacks of the precedence pass,
// and the texts by which references to other documents are listed.
#ifndef VORLA_FORMATS_EXCEL_BIFF_ENCODE_IMPL_H
#define VORLA_FORMATS_EXCEL_BIFF_ENCODE_IMPL_H

#include <cstddef>
#include <cstdint>

#include "formula/compile_state.h"
#include "foundation/pstring.h"

struct WorksheetDocument;

// BIFF5 tokens the encoder writes.
enum ExcelToken : uint8_t {
  XT_ADD = 0x03,
  XT_SUB = 0x04,
  XT_DIV = 0x06,
  XT_UMINUS = 0x13,
  XT_PAREN = 0x15,
  XT_MISS_ARG = 0x16,
  XT_STR = 0x17,
  XT_BOOL = 0x1D,
  XT_INT = 0x1E,
  XT_NUM = 0x1F,
  XT_FUNC_VAR_R = 0x22,
  XT_NAME = 0x23,
  XT_REF_R = 0x24,
  XT_AREA_R = 0x25,
  XT_NAME_X = 0x39,
  XT_REF_3D_R = 0x3A,
  XT_AREA_3D_R = 0x3B,
  XT_FUNC = 0x41,
  XT_FUNC_VAR = 0x42,
  XT_REF_V = 0x44,
  XT_REF_3D_V = 0x5A,
};

// BIFF5 row words hold 14 bits of row; bits 15 and 14 mark the row and
// the column relative. Columns are one byte.
constexpr int XL_ROW_LAST = 0x3FFF;
constexpr int XL_COLUMN_LAST = 0xFF;
constexpr uint16_t XL_ROW_RELATIVE = 0x8000;
constexpr uint16_t XL_COLUMN_RELATIVE = 0x4000;

// Stack depths; a formula that needs more falls back to text.
constexpr int XL_OPERATOR_STACK = 1023;
constexpr int XL_FUNCTION_STACK = 1023;
constexpr int XL_OPERAND_STACK = 127;

struct ExcelCallEntry {
  uint16_t arg_count;  // EXCEL_VARIABLE_COUNT: variable
  uint16_t index;
};

// Reset per formula. Stacks count from 1: entry [top] is the top.
struct ExcelEncodeState {
  int operators[XL_OPERATOR_STACK + 1];  // extended opcode numbers
  int operator_top;
  ExcelCallEntry calls[XL_FUNCTION_STACK + 1];
  int call_top;
  uint16_t operands[XL_OPERAND_STACK + 1];  // offset of each operand's first token
  int operand_top;
  bool reference_class;  // the next cell reference is written in reference class
  bool overflow;         // a write or push did not fit: the pass fails
};

extern ExcelEncodeState excel_encode;

// Writing tokens (biff_encode_emit.cpp). Each returns false, with
// `overflow` set and nothing written, when the buffer has no room.
bool xl_put(const void *bytes, size_t n);
bool xl_byte(int byte);
bool xl_u16(int value);
bool xl_double(double value);
bool xl_zeros(size_t n);
bool xl_int(int value);                    // tInt
bool xl_text(const char *text, size_t n);  // tStr
// The token of a binary operator or function by its BIFF index.
bool xl_func(int index);
bool xl_func_var(int count, int index);

// The operand stack: a new entry starting at the buffer's end; folding the
// top n entries into one that starts at the first of them (or at `start`
// when n is 0).
bool xl_operand_begin();
bool xl_fold(int n, uint16_t start);

// The precedence pass's steps (biff_encode_pass.cpp, _operands.cpp,
// _functions.cpp). Each false when the formula cannot be expressed.
bool xl_emit_operand(int op_class);
bool xl_emit_function(int op, int arg_count);

// Lists the formula in A1 form whatever the document's reference style
// (biff_encode.cpp): the lister's result, -1 when it fails.
int xl_list_formula(WorksheetDocument *document, int formula, char *out, size_t size);

// External references (biff_encode_scan.cpp): "[" + document + "]" + sheet
// into `out` (a 256-byte LenString); false when it does not fit.
bool xl_book_sheet_text(const WorksheetDocument *document, int sheet, LenString *out);
// The position of `text` in `list` (count entries), or -1.
int xl_list_find(LenString *const *list, int count, const LenString *text);
// The part of an external name's token text after its first colon (the
// whole text when there is none or nothing follows it), into `out`.
void xl_external_name_part(const char *token_text, LenString *out);

#endif
