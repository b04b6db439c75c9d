// The decoder's per-call state and the token handlers its loop dispatches
// to (references, names, functions, constant arrays).
#ifndef VORLA_FORMATS_EXCEL_BIFF_DECODE_IMPL_H
#define VORLA_FORMATS_EXCEL_BIFF_DECODE_IMPL_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

// The BIFF versions the token layouts tell apart, from the file kind.
enum BiffVersion { BIFF_V2, BIFF_V3, BIFF_V4, BIFF_V5, BIFF_V8 };

// One call of decode_biff_formula.
struct BiffDecodeCall {
  const uint8_t *tokens;
  int size;        // bytes of the token list
  int data_end;    // bytes readable from `tokens`: the list and its array data
  int position;    // of the next operand byte
  int array_data;  // offset of the next constant array's data
  BiffVersion version;
  int current_sheet;  // sheet counter - 1
  bool name_mode;
  bool shared_mode;
  int16_t unsupported;
  int16_t single_ref;
  int16_t has_exp;
  int16_t has_table;
  bool area_met;  // an area token came before (and/or read it)
  bool external;  // the token at hand names another workbook
  bool stop;      // the list ends inside a token: nothing more is read
  int first_sheet;
  int last_sheet;
};

extern BiffDecodeCall biff_call;

// Kept between calls of one import: the external index of the last
// external reference and the BIFF2-4 sheet-bracket flag.
extern int biff_extern_index;
extern bool biff_bracket_open;

inline bool biff_call_old() { return biff_call.version <= BIFF_V4; }

// Operand bytes of the token at hand (read past the token byte); each
// marks the formula and stops the loop when the list ends first.
bool biff_operand_room(int n);
uint8_t biff_operand_u8(int offset);
uint16_t biff_operand_u16(int offset);
// Steps over n operand bytes (checked).
bool biff_operand_skip(int n);

// The formula cannot be carried.
inline void biff_mark_unsupported() { biff_call.unsupported = 1; }

// Tokens 0x24/0x2C, 0x25/0x2D, 0x3A and 0x3B (base token).
void biff_decode_reference(ExcelReader *r, int token);
// Tokens 0x23 and 0x39 (base token).
void biff_decode_name(ExcelReader *r, int token);
// Tokens 0x21 and 0x22, and 0x38 of BIFF2-4.
void biff_decode_fixed_function(ExcelReader *r);
void biff_decode_variable_function(ExcelReader *r);
void biff_decode_command_function(ExcelReader *r);
// Writes the constant array at *offset (from the first token) into the
// stack as one operand and advances *offset past it.
void biff_array_text(ExcelReader *r, const uint8_t *tokens, int *offset);

// The text of an Excel error constant (its BIFF code) into `out` (`size`
// bytes): #N/A is our NA, every other error our general error value.
const char *biff_error_constant_text(int code, char *out, size_t size);
// CONCATENATE of the top n operands: our text concatenation operator
// between them.
void biff_decode_concatenate(ExcelReader *r, int n);
// An add-in call of n - 1 arguments whose function-name operand lies
// below them. Excel's newer CONCAT (without areas, as "&" takes none)
// becomes our concatenation; any other stays a call by its name.
void biff_decode_addin_call(ExcelReader *r, int n);
// Whether a workbook name is the name of a function newer than the file
// format ("_xlfn." and the function), which only an add-in call uses.
bool biff_is_future_function(const LenString *name);

// Wraps the top operand as 'book:text' (book a LenString; an encoded
// book name marks the formula).
void biff_wrap_external(ExcelReader *r, const LenString *book);

#endif
