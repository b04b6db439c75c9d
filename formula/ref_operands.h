// The reference operands of the bytecode and the script variables: what
// value each operand yields, how relative rows and columns resolve, which
// document and sheet a reference lands on, and the errors.
//
// Each loader reads its operand at *cursor (just past the opcode, or past
// the page id for page-254 forms), moves the cursor past the whole operand
// (also after an error) and leaves its value in `result`, an entry the
// caller has pushed and which is the stack top. A loader that evaluates a
// name runs code above `result`: the stack may move, so each returns the
// result entry as it is afterwards.
#ifndef VORLA_FORMULA_REF_OPERANDS_H
#define VORLA_FORMULA_REF_OPERANDS_H

#include <cstdint>

#include "foundation/byteorder.h"
#include "foundation/value.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"

// Error values of the operands. Core message numbers: do not renumber.
enum RefOperandError : int16_t {
  REFERR_NO_SHEET = 10,         // a sheet operand names no sheet
  REFERR_NO_DOCUMENT = 13,      // no current or no linked document
  REFERR_NO_NAME = 14,          // an undefined name
  REFERR_NO_VARIABLE = 60,      // a script variable that cannot be located
  REFERR_NOT_A_REFERENCE = 64,  // reference text that does not parse
};

// Reference operands. `opcode` is the extended opcode; for the groups of
// four its offset in the group gives which coordinates are absolute (bit 0
// the column, bit 1 the row).

// 4 to 7: one cell of the current sheet.
ValueRecord *vm_operand_cell(ValueRecord *result, const uint8_t **cursor, int opcode);
// 8: a range of the current sheet.
ValueRecord *vm_operand_range(ValueRecord *result, const uint8_t **cursor, int opcode);
// 9 and 10: a defined name; 9 gives a one-cell name's value.
ValueRecord *vm_operand_name(ValueRecord *result, const uint8_t **cursor, int opcode);
// 15 to 18: one cell of a linked document.
ValueRecord *vm_operand_link_cell(ValueRecord *result, const uint8_t **cursor, int opcode);
// 19: a range of a linked document.
ValueRecord *vm_operand_link_range(ValueRecord *result, const uint8_t **cursor, int opcode);
// 20 and 21: a name of a linked document; 20 gives a one-cell name's value.
ValueRecord *vm_operand_link_name(ValueRecord *result, const uint8_t **cursor, int opcode);
// 22 and 23: reference text parsed now; 22 gives a one-cell reference's
// value.
ValueRecord *vm_operand_ref_text(ValueRecord *result, const uint8_t **cursor, int opcode);
// Page 254 ids 185 to 188: one cell on the sheet the operand names.
ValueRecord *vm_operand_sheet_cell(ValueRecord *result, const uint8_t **cursor, int opcode);
// Page 254 id 189: a range over a span of sheets.
ValueRecord *vm_operand_sheet_range(ValueRecord *result, const uint8_t **cursor, int opcode);
// Page 254 ids 194 to 197: one cell on a sheet of a linked document.
ValueRecord *vm_operand_link_sheet_cell(ValueRecord *result, const uint8_t **cursor, int opcode);
// Page 254 id 198: a range over a span of sheets of a linked document.
ValueRecord *vm_operand_link_sheet_range(ValueRecord *result, const uint8_t **cursor, int opcode);

// Reads a stored row or column at *cursor and moves past it: a relative
// one counts from `current` and wraps within 0..32767.
inline int16_t vm_read_position(const uint8_t **cursor, bool absolute, int current) {
  const auto stored = static_cast<int16_t>(le_get_u16(*cursor));
  *cursor += 2;
  return static_cast<int16_t>(absolute ? stored : (stored + current) & SHEET_INDEX_MASK);
}
// Reads the row and column of a one-cell operand at *cursor and moves
// past them, relative ones from the current cell. `absolute`: bit 0 the
// column, bit 1 the row. Inline: every cell operand of a formula is read so.
inline void vm_read_cell_operand(const uint8_t **cursor, int absolute, int *row, int *column) {
  *row = vm_read_position(cursor, absolute & 2, current_row);
  *column = vm_read_position(cursor, absolute & 1, current_column);
}

// The loader of any reference operand above (extended opcode), or null.
typedef ValueRecord *(*RefOperandLoader)(ValueRecord *, const uint8_t **, int);
RefOperandLoader vm_reference_loader(int opcode);

// The document of link `index` of the current document: its open document,
// else its placeholder; null without either or without a current document.
struct WorksheetDocument;
WorksheetDocument *vm_link_document(int index);

// Script variables

// Variable kinds of a variable operand. Stored in code: do not renumber.
enum ScriptVarKind : uint8_t {
  SCRIPT_VAR_GLOBAL = 0,    // a global of the running script
  SCRIPT_VAR_EXTERNAL = 1,  // a global of another script, by external entry
  SCRIPT_VAR_DOCUMENT = 2,  // by entry of the document's script references
  SCRIPT_VAR_LOCAL = 3,     // of the current frame: parameters from 1, then locals
};

// Locates the variable of the operand at *cursor (kind byte, then a
// one-byte index or 255 and a 16-bit index) and advances past it. *slot
// receives the variable (null when not found); *kind its kind. 0 when
// found, 12 for an unknown kind, 60 when it cannot be located.
int script_decode_var_ref(const uint8_t **cursor, ValueRecord **slot, int *kind);

// 26: pushes a copy of the variable into `result` (a heap copy of an owned
// text; an array is shared, borrowed); error 60 when not found.
void vm_push_variable(ValueRecord *result, const uint8_t **cursor);
// 244: assigns `value` (the stack top, released here) to the variable of
// the operand at *cursor, as its owned copy. An unresolvable kind-1
// variable posts error 60; a kind-2 variable is not assignable.
void vm_assign_variable(ValueRecord *value, const uint8_t **cursor);

#endif
