// The direct route of formula tokens into code. It mirrors the decoder
// (biff_decode*.cpp) and the compiler reading its text: operands are kept
// as stretches of postfix code with the binding the decoder gives their
// text, parentheses the decoder would write become the compiler's
// "parenthesised" marks, a plain number right of + - * / folds into the
// immediate operator, and the conditional function gets its jumps. A
// token or function the decoder rewrites, or whose text could read
// otherwise, gives up: the text route then decides, failures included.
#include "formats/excel/biff_formula_code.h"

#include <cmath>
#include <cstring>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_import.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "foundation/byteorder.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"

namespace {

// Longer lists may decode to more text than the decoder keeps; the text
// route tells those apart.
constexpr int DIRECT_TOKENS_MOST = 80;
constexpr int OPERANDS_MOST = 64;
constexpr int CODE_ROOM = static_cast<int>(COMPILE_CODE_MAX) - 16;

// Native opcodes whose arguments the decoder rewrites or whose text is no
// plain call (see biff_decode_functions.cpp).
constexpr int REWRITTEN[] = {
    54,  55,                                  // AND, OR: infix operators
    85,  86,  87,  88,  89,  90, 91, 93, 94,  // database functions: 1-based fields
    149,                                      // INT
    183, 184, 188, 190, 191,                  // LEFT, RIGHT, FIND, MID, REPLACE
    195,                                      // LOG
    206, 207,                                 // COLUMN, ROW
};
constexpr int CODE_HLOOKUP = 213;
constexpr int CODE_VLOOKUP = 215;

struct Operand {
  int start;    // of its code
  int binding;  // of its text (biff_decode.h)
  int depth;    // terms nested in it, as the compiler counts them
  bool number;  // a plain number constant
};

struct Direct {
  uint8_t code[COMPILE_CODE_MAX];
  int used;
  Operand stack[OPERANDS_MOST];
  int depth;
  uint16_t flags;
  bool failed;
  bool v8;
  bool shared;
};

bool fail(Direct *d) {
  d->failed = true;
  return false;
}

bool room(Direct *d, int n) { return d->used + n <= CODE_ROOM || fail(d); }

void put_byte(Direct *d, int byte) {
  if (room(d, 1)) d->code[d->used++] = static_cast<uint8_t>(byte);
}

void put_u16(Direct *d, int value) {
  if (!room(d, 2)) return;
  le_put_u16(d->code + d->used, static_cast<uint16_t>(value));
  d->used += 2;
}

void put_double(Direct *d, double value) {
  if (!room(d, 8)) return;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  le_put_u64(d->code + d->used, bits);
  d->used += 8;
}

void put_opcode(Direct *d, int op) {
  if (room(d, opcode_size(op))) d->used += opcode_write(d->code + d->used, op);
}

// The formula flags the lexer takes from an operand or function token.
void note_flags(Direct *d, int op) {
  OpcodeDescriptor desc;
  if (opcode_descriptor(op, &desc)) d->flags |= desc.flags;
}

bool push(Direct *d, int start, bool number) {
  if (d->depth == OPERANDS_MOST) return fail(d);
  d->stack[d->depth++] = Operand{start, BIFF_BIND_ATOM, 1, number};
  return true;
}

// Operand k from the top (0 the top one).
Operand &operand(Direct *d, int k) { return d->stack[d->depth - 1 - k]; }

bool holds(Direct *d, int n) { return d->depth >= n || fail(d); }

// Puts n bytes at code offset `at`, moving what follows and the operands
// that start there or later.
void insert(Direct *d, int at, const uint8_t *bytes, int n) {
  if (!room(d, n)) return;
  std::memmove(d->code + at + n, d->code + at, static_cast<size_t>(d->used - at));
  std::memcpy(d->code + at, bytes, static_cast<size_t>(n));
  d->used += n;
  for (int i = 0; i < d->depth; i++) {
    if (d->stack[i].start >= at) d->stack[i].start += n;
  }
}

// The end of operand k from the top.
int operand_end(Direct *d, int k) { return k == 0 ? d->used : operand(d, k - 1).start; }

// Operand k in parentheses when it binds weaker than `binding`: the text
// "(x)" compiles to x and the parenthesised mark.
void wrap_below(Direct *d, int k, int binding) {
  Operand &o = operand(d, k);
  if (o.binding >= binding) return;
  const uint8_t mark = OP_PARENTHESISED;
  insert(d, operand_end(d, k), &mark, 1);
  o.binding = BIFF_BIND_ATOM;
  o.depth++;
  o.number = false;
}

int level_of(int op) {
  OpcodeDescriptor desc;
  return opcode_descriptor(op, &desc) ? desc.flags : 0;
}

// Whole numbers below this have their every digit written.
constexpr double WHOLE_EXACT_BELOW = 1e15;

// Number text as the decoder writes it, read back as the lexer reads it.
double as_listed(double value) {
  if (value < WHOLE_EXACT_BELOW && value == std::floor(value)) return value;
  LenString text[PSTR_MAX_LEN + 2];
  real_to_pstr(text, value);
  text[text[0] + 1] = 0;
  const char *cursor = reinterpret_cast<const char *>(text + 1);
  double read = 0;
  text_to_real(&cursor, &read);
  return read;
}

// A non-negative finite constant; anything else has text the lexer reads
// as more than one token.
void number(Direct *d, double value) {
  if (!std::isfinite(value) || std::signbit(value)) {
    fail(d);
    return;
  }
  const double read = as_listed(value);
  if (read != read || std::signbit(read)) {
    fail(d);
    return;
  }
  note_flags(d, OP_NUMBER);
  if (!push(d, d->used, true)) return;
  put_opcode(d, OP_NUMBER);
  put_double(d, read);
}

void binary(Direct *d, int op) {
  if (!holds(d, 2)) return;
  const int binding = 2 * level_of(op);
  wrap_below(d, 1, binding);
  wrap_below(d, 0, binding + 1);
  Operand right = operand(d, 0);
  if (op >= OP_ADD && op <= OP_DIVIDE && right.number) {
    d->code[right.start] = static_cast<uint8_t>(op - (OP_ADD - OP_ADD_IMMEDIATE));
  } else {
    put_opcode(d, op);
  }
  d->depth--;
  Operand &left = operand(d, 0);
  left.binding = binding;
  left.depth = left.depth > right.depth ? left.depth : right.depth;
  left.number = false;
}

void negate(Direct *d) {
  if (!holds(d, 1)) return;
  const int binding = 2 * level_of(OP_NEGATE) - 1;
  wrap_below(d, 0, binding + 1);
  put_opcode(d, OP_NEGATE);
  operand(d, 0).binding = binding;
  operand(d, 0).number = false;
}

void parenthesise(Direct *d) {
  if (!holds(d, 1)) return;
  put_byte(d, OP_PARENTHESISED);
  Operand &o = operand(d, 0);
  o.binding = BIFF_BIND_ATOM;
  o.depth++;
  o.number = false;
}

// The tokens' operand bytes.
struct Cursor {
  const uint8_t *tokens;
  int size;
  int at;
  bool take(int n) { return at + n <= size ? (at += n, true) : false; }
  int u8(int offset) const { return tokens[at + offset]; }
  int u16(int offset) const { return tokens[at + offset] | tokens[at + offset + 1] << 8; }
};

struct Corner {
  int row, column;
  bool row_relative, column_relative;
};

// As the decoder's read_corner.
bool read_corner(Direct *d, const Cursor &c, int row_at, int column_at, bool offsets, Corner *out) {
  const int row_word = c.u16(row_at);
  const int column_word = d->v8 ? c.u16(column_at) : c.u8(column_at);
  const int bits = d->v8 ? column_word : row_word;
  out->row_relative = (bits & 0x8000) != 0;
  out->column_relative = (bits & 0x4000) != 0;
  const int row_mask = d->v8 ? 0xFFFF : 0x3FFF;
  out->row = row_word & row_mask;
  out->column = column_word & 0xFF;
  if (offsets) {
    if (out->row_relative) out->row = (out->row + current_row) & row_mask;
    if (out->column_relative) out->column = (out->column + current_column) & 0xFF;
  }
  return out->row <= SHEET_LAST_ROW || fail(d);
}

// A row or column as the code holds it: relative ones from the cell.
int coordinate(int value, bool relative, int from) { return relative ? value - from : value; }

void cell(Direct *d, const Corner &a) {
  const int op = OP_CELL + (a.row_relative ? 0 : 2) + (a.column_relative ? 0 : 1);
  note_flags(d, op);
  if (!push(d, d->used, false)) return;
  put_opcode(d, op);
  put_u16(d, coordinate(a.row, a.row_relative, current_row));
  put_u16(d, coordinate(a.column, a.column_relative, current_column));
}

void area(Direct *d, const Corner &a, const Corner &b) {
  // One cell, or corners the text would put in another order: the text
  // route reads those.
  if (a.row > b.row || a.column > b.column || (a.row == b.row && a.column == b.column)) {
    fail(d);
    return;
  }
  const int flags =
      (a.row_relative ? 0 : RANGE_FIRST_ROW_ABS) | (a.column_relative ? 0 : RANGE_FIRST_COL_ABS) |
      (b.row_relative ? 0 : RANGE_LAST_ROW_ABS) | (b.column_relative ? 0 : RANGE_LAST_COL_ABS);
  note_flags(d, OP_RANGE);
  if (!push(d, d->used, false)) return;
  put_opcode(d, OP_RANGE);
  put_byte(d, flags);
  put_u16(d, coordinate(a.row, a.row_relative, current_row));
  put_u16(d, coordinate(b.row, b.row_relative, current_row));
  put_u16(d, coordinate(a.column, a.column_relative, current_column));
  put_u16(d, coordinate(b.column, b.column_relative, current_column));
}

// Tokens 0x24, 0x25, 0x2C and 0x2D (base token) on the formula's sheet.
void reference(Direct *d, Cursor *c, int token) {
  const bool is_area = token == 0x25 || token == 0x2D;
  const int corner = d->v8 ? 4 : 3;
  const int size = is_area ? 2 * corner : corner;
  if (c->at + size > c->size) {
    fail(d);
    return;
  }
  const bool offsets = d->shared && (token == 0x2C || token == 0x2D);
  Corner a{}, b{};
  if (is_area) {
    if (read_corner(d, *c, 0, 4, offsets, &a) &&
        read_corner(d, *c, 2, d->v8 ? 6 : 5, offsets, &b)) {
      area(d, a, b);
    }
  } else if (read_corner(d, *c, 0, 2, offsets, &a)) {
    cell(d, a);
  }
  c->take(size);
}

// Token 0x17: a text of 8-bit characters without quotes' doubling
// troubles (a NUL would end the text early).
void text(Direct *d, Cursor *c) {
  if (c->at + 1 > c->size) return void(fail(d));
  const int length = c->u8(0);
  const int start = d->v8 ? 2 : 1;
  const bool wide = d->v8 && c->at + 2 <= c->size && (c->u8(1) & 0x01);
  const int width = wide ? 2 : 1;
  if (c->at + start + length * width > c->size) return void(fail(d));
  note_flags(d, OP_TEXT);
  if (!push(d, d->used, false) || !room(d, 2 + length + opcode_size(OP_TEXT))) return;
  put_opcode(d, OP_TEXT);
  put_byte(d, length);
  for (int i = 0; i < length; i++) {
    const int at = start + i * width;
    if (c->u8(at) == 0 || (wide && c->u8(at + 1) != 0)) return void(fail(d));
    put_byte(d, c->u8(at));
  }
  c->take(start + length * width);
}

struct RewrittenSet {
  bool member[BIFF_NO_OPCODE] = {};
  constexpr RewrittenSet() {
    for (int code : REWRITTEN) member[code] = true;
  }
};
constexpr RewrittenSet rewritten_set;

bool rewritten(int code) {
  return code >= 0 && code < BIFF_NO_OPCODE && rewritten_set.member[code];
}

// The lookups count their column or row from 0: a plain whole number
// argument is one less, as the decoder writes it.
bool count_from_zero(Direct *d) {
  Operand &o = operand(d, 0);
  if (!o.number) return fail(d);
  double value;
  std::memcpy(&value, d->code + o.start + opcode_size(OP_NUMBER), sizeof value);
  if (value < 1 || value > 65535 || value != std::floor(value)) return fail(d);
  uint64_t bits;
  value -= 1;
  std::memcpy(&bits, &value, sizeof bits);
  le_put_u64(d->code + o.start + opcode_size(OP_NUMBER), bits);
  return true;
}

// Conditional: a false jump before the second argument, a jump before the
// third, landing past the call.
void conditional_jumps(Direct *d, int call_size) {
  const uint8_t jump[3] = {OP_JUMP_FALSE, 0, 0};
  insert(d, operand(d, 1).start, jump, 3);
  const uint8_t skip[3] = {OP_JUMP, 0, 0};
  insert(d, operand(d, 0).start, skip, 3);
  if (d->failed) return;
  const int false_field = operand(d, 1).start - 2;
  const int jump_field = operand(d, 0).start - 2;
  le_put_u16(d->code + false_field, static_cast<uint16_t>(operand(d, 0).start - false_field));
  le_put_u16(d->code + jump_field, static_cast<uint16_t>(d->used + call_size - jump_field));
}

// A call of our function `code` with the top n operands.
void call(Direct *d, int code, int n) {
  OpcodeDescriptor desc;
  if (code >= BIFF_NO_OPCODE || rewritten(code) || !opcode_descriptor(code, &desc) ||
      desc.op_class < OPCLASS_FUNCTION_0 || desc.op_class > OPCLASS_FUNCTION_VARIABLE ||
      (desc.flags & OPFLAG_REF_FIRST_ARG) || code == OP_SOLVE || n < desc.min_args ||
      n > desc.max_args || !holds(d, n)) {
    fail(d);
    return;
  }
  if ((code == CODE_HLOOKUP || code == CODE_VLOOKUP) && (n != 3 || !count_from_zero(d))) return;
  const bool counted =
      (desc.flags & OPFLAG_COUNT_BYTE) || desc.op_class == OPCLASS_FUNCTION_VARIABLE;
  const int call_size = opcode_size(code) + (counted ? 1 : 0);
  if (code == OP_IF) {
    if (n != 3) return void(fail(d));
    conditional_jumps(d, call_size);
  }
  note_flags(d, code);
  int depth = 0;
  for (int k = 0; k < n; k++) {
    if (operand(d, k).depth > depth) depth = operand(d, k).depth;
  }
  const int start = n > 0 ? operand(d, n - 1).start : d->used;
  d->depth -= n;
  if (!push(d, start, false)) return;
  operand(d, 0).depth = depth + 1;
  put_opcode(d, code);
  if (counted) put_byte(d, n);
}

void function(Direct *d, Cursor *c, bool variable) {
  const int size = variable ? 3 : 2;
  if (c->at + size > c->size) return void(fail(d));
  const int n = variable ? c->u8(0) & 0x7F : -1;
  const int index = variable ? c->u16(1) : c->u16(0);
  c->take(size);
  if (index >= BIFF_FUNCTION_COUNT || index == BIFF_FUNCTION_ADDIN) return void(fail(d));
  const BiffFunctionRow &row = biff_function_table[index];
  call(d, row.code, variable ? n : row.argument_count);
}

// Token 0x19: skipped, but for the sum over one area; the index of the
// choice function is the text route's.
void attribute(Direct *d, Cursor *c) {
  if (c->at + 3 > c->size) return void(fail(d));
  const int option = c->u8(0);
  c->take(3);
  if (option & 0x04) return void(fail(d));
  if (option & 0x10) call(d, OP_SUM, 1);
}

void constant(Direct *d, Cursor *c, int token) {
  const int size = token == 0x1F ? 8 : token == 0x1E ? 2 : 1;
  if (c->at + size > c->size) return void(fail(d));
  if (token == 0x1D) {
    number(d, c->u8(0) ? 1 : 0);
  } else if (token == 0x1E) {
    number(d, c->u16(0));
  } else {
    double value;
    std::memcpy(&value, c->tokens + c->at, sizeof value);
    number(d, value);
  }
  c->take(size);
}

void operator_token(Direct *d, int token) {
  if (token == 0x13) return negate(d);
  // Unary plus, percent, intersection, union and range: the text route's.
  if (token == 0x12 || token >= 0x0F) return void(fail(d));
  const BiffOperatorRow *row = biff_operator_row(token);
  if (row == nullptr) return void(fail(d));
  binary(d, row->native_opcode);
}

void step(Direct *d, Cursor *c, int token) {
  if (token >= 0x03 && token <= 0x14) return operator_token(d, token);
  if (token == 0x15) return parenthesise(d);
  const int base = token < 0x20 ? token : token <= 0x7D ? (token & 0x1F) | 0x20 : -1;
  switch (base) {
    case 0x17:
      return text(d, c);
    case 0x19:
      return attribute(d, c);
    case 0x1D:
    case 0x1E:
    case 0x1F:
      return constant(d, c, base);
    case 0x21:
      return function(d, c, false);
    case 0x22:
      return function(d, c, true);
    case 0x24:
    case 0x25:
    case 0x2C:
    case 0x2D:
      return reference(d, c, base);
    default:
      fail(d);
  }
}

Direct direct;

}  // namespace

int biff_formula_code(ExcelReader *r, const uint8_t *tokens, int size, bool shared) {
  const int kind = r->state.file_kind;
  if (tokens == nullptr || size <= 0 || size > DIRECT_TOKENS_MOST ||
      (kind != BIFF_KIND_5 && !biff_is_biff8(r)))
    return 0;
  Direct *d = &direct;
  d->used = d->depth = 0;
  d->flags = 0;
  d->failed = false;
  d->v8 = biff_is_biff8(r);
  d->shared = shared;
  Cursor c{tokens, size, 0};
  while (c.at < c.size && !d->failed) {
    const int token = tokens[c.at++];
    step(d, &c, token);
  }
  if (d->failed || d->depth != 1 || d->stack[0].depth > COMPILE_TERM_DEPTH_MAX) return 0;
  compile_begin_code();
  if (!compile_emit(d->code, static_cast<size_t>(d->used)) || !compile_emit_byte(OP_END)) return 0;
  compile_formula_flags = d->flags;
  return static_cast<int>(compile_code_length());
}
