// Formula text into 1-2-3 formula bytes. The text is read with the formula
// lexer and parsed by the same precedence levels as the formula compiler
// (the operator levels of the opcode descriptors), so the postfix codes
// group the operands exactly as our own formula does.
#include <cmath>
#include <cstring>

#include "data/opcodes.h"
#include "formats/lotus/lotus_charset.h"
#include "formats/lotus/lotus_formula_table.h"
#include "formats/lotus/lotus_state.h"
#include "formula/bytecode.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "foundation/byteorder.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/reference.h"

namespace {

constexpr int LEVEL_TERM = 8;  // the tightest operator level
constexpr int DEPTH_MAX = 100;
constexpr int TEXT_CODE_LAST = 0x3F;   // WKS: codes up to here, then
constexpr int WKS_TABLE_FIRST = 0x50;  // the statistics and database codes
constexpr int WKS_TABLE_LAST = 0x62;
constexpr int FUNCTION_OPCODE_FIRST = 54;
constexpr int FUNCTION_OPCODE_LAST = 232;

struct Encoder {
  uint8_t *out;
  int length;
  int depth;
  bool wks;
  LotusEncodeFailure failure;
  bool failed;
};

bool fail(Encoder &e, LotusEncodeFailure kind) {
  if (!e.failed) e.failure = kind;
  e.failed = true;
  return false;
}

bool not_expressible(Encoder &e) { return fail(e, LOTUS_ENCODE_NOT_EXPRESSIBLE); }

// Room is kept for the end code.
bool emit(Encoder &e, const uint8_t *bytes, int n) {
  if (e.length + n > LOTUS_FORMULA_BYTES_MAX - 1) return not_expressible(e);
  std::memcpy(e.out + e.length, bytes, static_cast<size_t>(n));
  e.length += n;
  return true;
}
bool emit_byte(Encoder &e, int b) {
  const uint8_t byte = static_cast<uint8_t>(b);
  return emit(e, &byte, 1);
}
bool emit_u16(Encoder &e, int v) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return emit(e, bytes, 2);
}

const FormulaToken &token() { return formula_token; }

void next_token() { formula_next_token(); }

// The token after an operand, read where an operator may stand.
void next_token_after_operand() {
  compile_operand_expected--;
  formula_next_token();
  compile_operand_expected++;
}

// The 1-2-3 code of a native operator or function, from its descriptor.
int foreign_code(int op) {
  OpcodeDescriptor d;
  return opcode_descriptor(op, &d) ? d.aux : 0;
}

bool expression(Encoder &e, int level);

// A reference word of one part: the number itself, or the offset from the
// own cell in 14 bits with bit 15 set. False when the cell lies beyond
// `limit`.
bool reference_word(int value, bool absolute, int own, int limit, int *word) {
  const int target = absolute ? value : own + value;
  if (target < 0 || target > limit) return false;
  *word = absolute ? value : (value & 0x3FFF) | 0x8000;
  return true;
}

bool emit_reference(Encoder &e, const RangeRef &r, unsigned flags) {
  int words[4];
  const int rows = lotus_write_state.row_limit, columns = lotus_write_state.last_column;
  if (!reference_word(r.first_column, flags & RANGE_FIRST_COL_ABS, current_column, columns,
                      &words[0]) ||
      !reference_word(r.first_row, flags & RANGE_FIRST_ROW_ABS, current_row, rows, &words[1]) ||
      !reference_word(r.last_column, flags & RANGE_LAST_COL_ABS, current_column, columns,
                      &words[2]) ||
      !reference_word(r.last_row, flags & RANGE_LAST_ROW_ABS, current_row, rows, &words[3])) {
    return fail(e, LOTUS_ENCODE_OUT_OF_RANGE);
  }
  const bool cell = words[0] == words[2] && words[1] == words[3];
  if (!emit_byte(e, cell ? 0x01 : 0x02)) return false;
  for (int i = 0; i < (cell ? 2 : 4); i++) {
    if (!emit_u16(e, words[i])) return false;
  }
  return true;
}

// A cell or range of the current sheet of the current document.
bool reference(Encoder &e) {
  const FormulaToken &t = token();
  const int kind = t.kind;
  const bool plain = (kind >= OP_CELL && kind <= OP_CELL + 7) || kind == OP_RANGE;
  if (!plain || t.ref.range.document != current_document) return not_expressible(e);
  return emit_reference(e, t.ref.range, t.ref_flags & RANGE_CORNER_BITS);
}

// A defined name, written as the absolute reference of its range; a name
// that does not resolve fails with no failure kind.
bool defined_name(Encoder &e) {
  if (current_document == nullptr || name_resolve_range(current_document, token().name_index) < 0) {
    return fail(e, LOTUS_ENCODE_OK);
  }
  const RangeRef r = name_range.range;
  if (r.document != current_document || r.first_sheet != current_sheet ||
      r.last_sheet != current_sheet) {
    return not_expressible(e);
  }
  return emit_reference(e, r, RANGE_CORNER_BITS);
}

bool number(Encoder &e) {
  const double v = token().number;
  if (v >= -32768 && v <= 32767 && v == std::trunc(v)) {
    return emit_byte(e, 0x05) && emit_u16(e, static_cast<int>(v));
  }
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof v);
  uint8_t bytes[8];
  le_put_u64(bytes, bits);
  return emit_byte(e, 0x00) && emit(e, bytes, 8);
}

bool text(Encoder &e) {
  if (e.wks) return not_expressible(e);
  const FormulaToken &t = token();
  if (!emit_byte(e, 0x06)) return false;
  for (int i = 0; i <= t.text_length; i++) {
    if (!emit_byte(e, lotus_char_from_internal(static_cast<uint8_t>(t.text[i])))) return false;
  }
  return true;
}

bool parenthesised(Encoder &e) {
  next_token();
  if (!expression(e, 0)) return false;
  if (token().kind != OP_CLOSE_PAREN) return not_expressible(e);
  return emit_byte(e, 0x04);
}

// The code of a function and its table row, or 0 when 1-2-3 (or WKS) has
// no such function.
int function_code(int op, bool wks) {
  if (op < FUNCTION_OPCODE_FIRST || op > FUNCTION_OPCODE_LAST) return 0;
  const int code = foreign_code(op);
  if (code < LOTUS_FIRST_FUNCTION || code > LOTUS_LAST_FUNCTION || code == 0x7A) return 0;
  if (wks && code > TEXT_CODE_LAST && (code < WKS_TABLE_FIRST || code > WKS_TABLE_LAST)) return 0;
  return code;
}

// name(arguments): the count must fit the table's fixed count, or the
// native counts where the count byte follows the code.
bool function(Encoder &e) {
  const FormulaToken &t = token();
  const int op = t.kind;
  const int code = function_code(op, e.wks);
  if (code == 0) return not_expressible(e);
  const int fixed = lotus_function_args[code - LOTUS_FIRST_FUNCTION];
  const bool variable = fixed == LOTUS_VARIABLE_ARGS;
  const int min = variable ? t.min_args : fixed, max = variable ? t.max_args : fixed;
  const bool reference_first = (t.flags & OPFLAG_REF_FIRST_ARG) != 0;
  next_token();
  if (token().kind != OP_OPEN_PAREN) return not_expressible(e);
  int count = 0;
  for (;;) {
    if (count == 0 && reference_first) compile_reference_mode++;
    next_token();
    if (count == 0 && reference_first) compile_reference_mode--;
    if (count == 0 && token().kind == OP_CLOSE_PAREN) break;
    if (!expression(e, 0)) return false;
    count++;
    if (count > max || token().kind != OP_LIST_SEPARATOR) break;
  }
  if (count < min || count > max || token().kind != OP_CLOSE_PAREN) return not_expressible(e);
  return emit_byte(e, code) && (!variable || emit_byte(e, count));
}

bool operand(Encoder &e) {
  const FormulaToken &t = token();
  if (t.kind == TOKEN_END) return not_expressible(e);
  switch (opcode_class(t.kind)) {
    case OPCLASS_NUMBER:
      return number(e);
    case OPCLASS_TEXT:
      return t.kind == OP_TEXT ? text(e) : not_expressible(e);
    case OPCLASS_OPEN_PAREN:
      return parenthesised(e);
    default:
      break;
  }
  if (t.kind == OP_NAME || t.kind == OP_NAME_REF) return defined_name(e);
  if ((t.kind >= OP_CELL && t.kind <= OP_CELL + 7) || t.kind == OP_RANGE) return reference(e);
  if (t.call && !opcode_class_is_operator(opcode_class(t.kind))) return function(e);
  return not_expressible(e);
}

bool term(Encoder &e) {
  if (!operand(e)) return false;
  next_token_after_operand();
  // Postfix operators (units) have no 1-2-3 code.
  if (token().kind != TOKEN_END && opcode_class(token().kind) == OPCLASS_POSTFIX) {
    return not_expressible(e);
  }
  return true;
}

// A prefix operator whose operand binds at `level` and tighter.
bool prefix(Encoder &e, int level) {
  const int op = token().kind;
  next_token();
  if (!expression(e, level)) return false;
  switch (op) {
    case OP_NEGATE:
      return emit_byte(e, 0x08);
    case OP_UNARY_PLUS:
      return true;
    default: {
      const int code = foreign_code(op);
      return code != 0 ? emit_byte(e, code) : not_expressible(e);
    }
  }
}

int binary_code(int op, bool wks) {
  switch (op) {
    case OP_ADD:
      return 0x09;
    case OP_SUBTRACT:
      return 0x0A;
    case OP_MULTIPLY:
      return 0x0B;
    case OP_DIVIDE:
      return 0x0C;
    case OP_POWER:
      return 0x0D;
    case OP_CONCAT:
      return wks ? 0 : 0x18;
    default:
      return foreign_code(op);
  }
}

// The operators of level `level` + 1 and tighter, those of one level
// grouping from the left, as the formula compiler reads them.
bool expression_at(Encoder &e, int level) {
  const int here = level + 1;
  if (token().level == here) return prefix(e, level);
  if (level == LEVEL_TERM) return term(e);
  if (!expression(e, here)) return false;
  while (token().level == here) {
    const int op = token().kind;
    const int code = binary_code(op, e.wks);
    if (code == 0) return not_expressible(e);
    next_token();
    const bool prefix_after_power =
        op == OP_POWER && token().kind != TOKEN_END && opcode_class(token().kind) == OPCLASS_PREFIX;
    if (!(prefix_after_power ? prefix(e, here) : expression(e, here))) return false;
    if (!emit_byte(e, code)) return false;
  }
  return true;
}

bool expression(Encoder &e, int level) {
  if (e.failed || compile_error) return not_expressible(e);
  if (++e.depth > DEPTH_MAX) return not_expressible(e);
  const bool ok = expression_at(e, level);
  e.depth--;
  return ok && !compile_error ? true : not_expressible(e);
}

}  // namespace

int lotus_encode_formula(uint8_t *out) {
  // The text at the cursor, read as one cell formula.
  LexerSession session(nullptr, 1);
  Encoder e{out, 0, 0, lotus_write_state.variant == 0, LOTUS_ENCODE_OK, false};
  next_token();
  bool ok = expression(e, 0);
  // The whole text, nothing after it.
  if (ok && (token().kind != TOKEN_END || token().text[0] != '\0')) ok = not_expressible(e);
  lotus_write_state.failure = ok ? LOTUS_ENCODE_OK : e.failure;
  if (!ok) return 0;
  out[e.length++] = 0x03;
  lotus_write_state.formula_length = static_cast<int16_t>(e.length);
  return 1;
}
