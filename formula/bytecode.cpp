#include "formula/bytecode.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "formula/array_ops.h"
#include "formula/bytecode_impl.h"
#include "formula/cmdfile.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"

namespace {

// No operand shape of its own: the opcode reads its operands by opcode
// (see operand_by_opcode) or has none.
constexpr int SHAPE_BY_OPCODE = -2;

// An index of a variable or call: one byte, or 255 and a word.
constexpr uint8_t INDEX_WORD_FOLLOWS = 255;

bool class_has_operands(int op_class) {
  return op_class <= OPCLASS_VARIABLE || op_class == OPCLASS_IMMEDIATE ||
         op_class == OPCLASS_JUMP || op_class == OPCLASS_PAGE || op_class == OPCLASS_DELETED_REF ||
         op_class == OPCLASS_SUBSCRIPTS ||
         (op_class >= OPCLASS_SHEET_CELL && op_class <= OPCLASS_KEYWORD_OPERATOR);
}

// Classes compiled as function calls (33 to 40 and 43 have no rule of their
// own and are called too), whose flag 0x08 announces a count byte.
// Operators keep a precedence level in that byte, and the classes with
// operands, jumps, separators and parentheses have shapes of their own.
bool class_is_function_like(int op_class) {
  if (op_class == OPCLASS_FUNCTION_COUNTED || op_class == OPCLASS_KEYWORD ||
      op_class == OPCLASS_KEYWORD_SUFFIX || op_class == 43 || op_class >= OPCLASS_NO_TEXT)
    return true;
  if (op_class >= OPCLASS_FUNCTION_0 && op_class <= OPCLASS_FUNCTION_VARIABLE) return true;
  return op_class >= 33 && op_class <= 40;
}

// The fixed class, SHAPE_BY_OPCODE, or -1 (the table chooses).
int fixed_shape(int op) {
  if (op >= OP_CELL && op <= OP_CELL + 3) return op - OP_CELL;
  if (op >= OP_CELL_REF && op <= OP_CELL_REF + 3) return op - OP_CELL_REF;
  if (op >= OP_LINK_CELL && op <= OP_LINK_CELL + 3) return OPCLASS_LINK_CELL + op - OP_LINK_CELL;
  if (op >= OP_LINK_CELL_REF && op <= OP_LINK_CELL_REF + 3)
    return OPCLASS_LINK_CELL + op - OP_LINK_CELL_REF;
  if (op >= OP_ADD_IMMEDIATE && op <= OP_DIVIDE_IMMEDIATE) return OPCLASS_IMMEDIATE;
  if (op >= OP_UNIT_FIRST && op <= OP_UNIT_LAST) return OPCLASS_POSTFIX;
  if (op >= OP_EQUAL && op <= OP_NOT_EQUAL) return OPCLASS_BINARY;
  if (op >= OP_SHEET_CELL && op <= OP_SHEET_CELL + 3)
    return OPCLASS_SHEET_CELL + op - OP_SHEET_CELL;
  if (op >= OP_SHEET_CELL_REF && op <= OP_SHEET_CELL_REF + 3)
    return OPCLASS_SHEET_CELL + op - OP_SHEET_CELL_REF;
  if (op >= OP_LINK_SHEET_CELL && op <= OP_LINK_SHEET_CELL + 3)
    return OPCLASS_LINK_SHEET_CELL + op - OP_LINK_SHEET_CELL;
  if (op >= OP_LINK_SHEET_CELL_REF && op <= OP_LINK_SHEET_CELL_REF + 3)
    return OPCLASS_LINK_SHEET_CELL + op - OP_LINK_SHEET_CELL_REF;
  if ((op >= OP_BLANK && op <= OP_COMMENT) || op == OP_LAYOUT_BEFORE_CLOSE ||
      op == OP_LAYOUT_AFTER_NAME || op == OP_CALL || op == OP_CALL_EXTERNAL || op == OP_INVALID ||
      op == OP_ERROR_97 || (op >= OP_STMT_JUMP_FALSE && op <= OP_STATEMENT) || op == OP_END)
    return SHAPE_BY_OPCODE;
  switch (op) {
    case OP_RANGE:
      return OPCLASS_RANGE;
    case OP_NAME:
    case OP_NAME_REF:
      return OPCLASS_NAME;
    case OP_LINK_RANGE:
      return OPCLASS_LINK_RANGE;
    case OP_LINK_NAME:
    case OP_LINK_NAME_REF:
      return OPCLASS_LINK_NAME;
    case OP_TEXT_REF:
    case OP_TEXT_REF_REF:
    case OP_TEXT:
      return OPCLASS_TEXT;
    case OP_NUMBER:
      return OPCLASS_NUMBER;
    case OP_VARIABLE:
      return OPCLASS_VARIABLE;
    case OP_JUMP_FALSE:
    case OP_JUMP:
      return OPCLASS_JUMP;
    case OP_SOLVE_START:
      return OPCLASS_SILENT;
    case OP_LIST_SEPARATOR:
      return OPCLASS_LIST_SEPARATOR;
    case OP_PARENTHESISED:
      return OPCLASS_PARENTHESISED;
    case OP_OPEN_PAREN:
      return OPCLASS_OPEN_PAREN;
    case OP_CLOSE_PAREN:
      return OPCLASS_CLOSE_PAREN;
    case OP_ADD:
    case OP_SUBTRACT:
    case OP_MULTIPLY:
    case OP_DIVIDE:
    case OP_POWER:
    case OP_CONCAT:
    case OP_AND:
    case OP_OR:
      return OPCLASS_BINARY;
    case OP_NEGATE:
    case OP_UNARY_PLUS:
    case OP_NOT:
      return OPCLASS_PREFIX;
    case OP_DELETED_REF:
      return OPCLASS_DELETED_REF;
    case OP_PAGE239:
    case OP_PAGE240:
    case OP_PAGE241:
    case OP_PAGE254:
      return OPCLASS_PAGE;
    case OP_ARRAY_NEW:
    case OP_ARRAY_STORE:
    case OP_ARRAY_LOAD:
      return OPCLASS_SUBSCRIPTS;
    case OP_SHEET_RANGE:
      return OPCLASS_SHEET_RANGE;
    case OP_LINK_SHEET_RANGE:
      return OPCLASS_LINK_SHEET_RANGE;
    default:
      return -1;
  }
}

// Bytes of a variable reference (kind byte, index) at q, or 0 when it does
// not fit in `left`.
size_t variable_size(const uint8_t *q, size_t left) {
  if (left < 2) return 0;
  size_t size = q[1] == INDEX_WORD_FOLLOWS ? 4 : 2;
  return size <= left ? size : 0;
}

// Bytes of a sheet specifier with a kind byte, or 0 when malformed.
size_t sheet_spec_size(const uint8_t *q, size_t left) {
  if (left < 2) return 0;
  size_t size;
  switch (q[0]) {
    case SHEET_SPEC_NAME:
      size = 2 + q[1];
      break;
    case SHEET_SPEC_POSITION:
    case SHEET_SPEC_OFFSET:
    case SHEET_SPEC_INDEX:
      size = 3;
      break;
    default:
      return 0;
  }
  return size <= left ? size : 0;
}

// Bytes of a three-dimensional range's flags and sheet ends (without the
// four bounds), or 0 when they do not fit.
size_t sheet_span_size(const uint8_t *q, size_t left) {
  if (left < 1) return 0;
  size_t at = 1;
  for (int shift : {RANGE_FIRST_SHEET_SHIFT, RANGE_LAST_SHEET_SHIFT}) {
    if (left - at < 1) return 0;
    at += ((q[0] >> shift) & 3) == SHEET_MODE_NAME ? 1 + size_t{q[at]} : 2;
    if (at > left) return 0;
  }
  return at;
}

// Operand bytes of a class-driven opcode at q (`left` bytes readable), or
// 0 with *bad set when they do not fit.
size_t operand_by_class(int op_class, uint8_t flags, const uint8_t *q, size_t left, bool *bad) {
  size_t size = 0;
  switch (op_class) {
    case 0:
    case 1:
    case 2:
    case 3:
      size = 4;
      break;
    case OPCLASS_RANGE:
      size = 9;
      break;
    case OPCLASS_NAME:
      size = 2;
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      size = 5;
      break;
    case OPCLASS_LINK_RANGE:
      size = 10;
      break;
    case OPCLASS_LINK_NAME:
      size = left >= 2 ? 2 + size_t{q[1]} : 2;
      break;
    case OPCLASS_NUMBER:
    case OPCLASS_IMMEDIATE:
      size = 8;
      break;
    case OPCLASS_TEXT:
    case OPCLASS_KEYWORD_OPERATOR:
      size = left >= 1 ? 1 + size_t{q[0]} : 1;
      break;
    case OPCLASS_VARIABLE:
      size = variable_size(q, left);
      if (!size) *bad = true;
      return size;
    case OPCLASS_JUMP:
      size = 2;
      break;
    case OPCLASS_DELETED_REF:
      // n counts itself: 0 would leave the reader on its own length byte.
      if (left < 1 || q[0] == 0) *bad = true;
      size = left >= 1 ? q[0] : 0;
      break;
    case OPCLASS_SUBSCRIPTS: {
      size_t var = left >= 2 ? variable_size(q + 2, left - 2) : 0;
      if (!var) *bad = true;
      return 2 + var;
    }
    case 47:
    case 48:
    case 49:
    case 50: {
      size_t sheet_bytes = sheet_spec_size(q, left);
      if (!sheet_bytes) *bad = true;
      size = sheet_bytes + 4;
      break;
    }
    case 52:
    case 53:
    case 54:
    case 55: {
      size_t sheet_bytes = left >= 1 ? sheet_spec_size(q + 1, left - 1) : 0;
      if (!sheet_bytes) *bad = true;
      size = 1 + sheet_bytes + 4;
      break;
    }
    case OPCLASS_SHEET_RANGE: {
      size_t span = sheet_span_size(q, left);
      if (!span) *bad = true;
      size = span + 8;
      break;
    }
    case OPCLASS_LINK_SHEET_RANGE: {
      size_t span = left >= 1 ? sheet_span_size(q + 1, left - 1) : 0;
      if (!span) *bad = true;
      size = 1 + span + 8;
      break;
    }
    case OPCLASS_FUNCTION_VARIABLE:
      size = 1;
      break;
    default:
      if (class_is_function_like(op_class) && (flags & OPFLAG_COUNT_BYTE)) size = 1;
      break;
  }
  if (size > left) *bad = true;
  return size;
}

// Operand bytes of the opcodes whose operand layout depends on the opcode
// itself rather than on its class.
size_t operand_by_opcode(int op, const uint8_t *q, size_t left, bool *bad) {
  size_t size = 0;
  switch (op) {
    case OP_CALL:
    case OP_CALL_EXTERNAL:
      // Count byte, call kind, then the index or a line marker's fields.
      if (left < 2) {
        *bad = true;
        return 0;
      }
      if (q[1] == CALL_KIND_LINE_MARKER) {
        size = 2 + LINE_MARKER_OPERAND_BYTES;
      } else {
        size_t index = left >= 3 && q[2] == INDEX_WORD_FOLLOWS ? 3 : 1;
        size = 2 + index;
      }
      break;
    case OP_BLANKS:
    case OP_LINE_BREAKS:
      size = 1;
      break;
    case OP_COMMENT:
      size = left >= 2 ? 2 + size_t{le_get_u16(q)} : 2;
      break;
    case OP_ERROR_97:
      size = left >= 1 ? 1 + size_t{q[0]} : 1;
      break;
    case OP_STMT_JUMP_FALSE:
    case OP_LOOP_TEST:
      size = 2;
      break;
    case OP_LONG_STATEMENT:
      // The word counts itself; a statement holds at least its command.
      size = left >= 2 ? le_get_u16(q) : 2;
      if (size < 3) *bad = true;
      break;
    case OP_STORE:
      size = variable_size(q, left);
      if (!size) *bad = true;
      return size;
    case OP_ENTRY:
      size = left >= 1 && (q[0] & 0x80) ? 6 : 2;
      break;
    case OP_ARRAY_NEW:
      size = 2;
      break;  // the subscript descriptor alone
    case OP_STATEMENT:
      size = left >= 1 ? q[0] : 1;
      if (size < 2) *bad = true;
      break;
    default:
      break;
  }
  if (size > left) *bad = true;
  return size;
}

bool opcode_is_jump(int op) {
  return op == OP_JUMP_FALSE || op == OP_JUMP || op == OP_STMT_JUMP_FALSE || op == OP_LOOP_TEST;
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers and descriptors

bool opcode_number_valid(int op) {
  if (op < 0) return false;
  if (op < OP_PAGE254_BASE)
    return op != OP_PAGE239 && op != OP_PAGE240 && op != OP_PAGE241 && op != OP_PAGE254;
  if (op < OP_PAGE241_BASE) return op <= OP_PAGE254_LAST;
  if (op < OP_PAGE240_BASE) return op <= OP_PAGE241_LAST;
  if (op < OP_PAGE239_BASE) return op <= OP_PAGE240_LAST;
  return op <= OP_PAGE239_LAST;
}

bool opcode_class_is_operator(int op_class) {
  return (op_class >= OPCLASS_IMMEDIATE && op_class <= OPCLASS_POSTFIX) ||
         op_class == OPCLASS_KEYWORD_OPERATOR;
}

int opcode_descriptor(int op, OpcodeDescriptor *out) {
  if (op < 0 || op >= OPCODE_COUNT) return 0;
  const uint8_t *d = cmdfile_descriptor(op);
  if (!d) return 0;
  out->min_args = d[OPD_MIN_ARGS];
  out->max_args = d[OPD_MAX_ARGS];
  out->op_class = d[OPD_CLASS];
  out->flags = d[OPD_FLAGS];
  out->aux = d[OPD_SPARE];
  out->name = reinterpret_cast<const char *>(d + OPD_NAME);
  return 1;
}

int opcode_class(int op) {
  OpcodeDescriptor d;
  return opcode_descriptor(op, &d) ? d.op_class : -1;
}

const char *opcode_name(int op) {
  OpcodeDescriptor d;
  return opcode_descriptor(op, &d) ? d.name : "";
}

int opcode_fixed_class(int op) {
  int shape = fixed_shape(op);
  return shape == SHAPE_BY_OPCODE ? -1 : shape;
}

int opcode_table_classes_fit(int *bad_op) {
  for (int op = 0; op < OPCODE_COUNT; op++) {
    OpcodeDescriptor d;
    if (!opcode_descriptor(op, &d)) continue;
    int shape = fixed_shape(op);
    bool fits;
    if (shape >= 0)
      fits = d.op_class == shape;
    else if (op == OP_CALL || op == OP_CALL_EXTERNAL)
      fits = d.op_class == OPCLASS_FUNCTION_COUNTED || d.op_class == OPCLASS_FUNCTION_VARIABLE;
    else if (shape == SHAPE_BY_OPCODE)
      fits = !class_has_operands(d.op_class) && !class_is_function_like(d.op_class);
    else  // the table's choice: a function or operator, or a keyword operator with its text
      fits = !class_has_operands(d.op_class) || d.op_class == OPCLASS_KEYWORD_OPERATOR;
    if (!fits || (!opcode_number_valid(op) && shape != OPCLASS_PAGE)) {
      if (bad_op) *bad_op = op;
      return 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Writing and reading opcodes

int opcode_size(int op) {
  if (op < OP_PAGE254_BASE) return 1;
  return op < OP_PAGE239_BASE ? 2 : 3;
}

int opcode_write(uint8_t *p, int op) {
  if (op < OP_PAGE254_BASE) {
    p[0] = static_cast<uint8_t>(op);
    return 1;
  }
  if (op >= OP_PAGE239_BASE) {
    p[0] = OP_PAGE239;
    le_put_u16(p + 1, static_cast<uint16_t>(op - OP_PAGE239_BASE));
    return 3;
  }
  if (op >= OP_PAGE240_BASE) {
    p[0] = OP_PAGE240;
    p[1] = static_cast<uint8_t>(op - OP_PAGE240_BASE);
  } else if (op >= OP_PAGE241_BASE) {
    p[0] = OP_PAGE241;
    p[1] = static_cast<uint8_t>(op - OP_PAGE241_BASE);
  } else {
    p[0] = OP_PAGE254;
    p[1] = static_cast<uint8_t>(op - OP_PAGE254_BASE);
  }
  return 2;
}

size_t opcode_read(const uint8_t *p, size_t avail, int *op) {
  if (avail < 1) return 0;
  int base;
  switch (p[0]) {
    case OP_PAGE254:
      base = OP_PAGE254_BASE;
      break;
    case OP_PAGE241:
      base = OP_PAGE241_BASE;
      break;
    case OP_PAGE240:
      base = OP_PAGE240_BASE;
      break;
    case OP_PAGE239:
      if (avail < 3) return 0;
      *op = OP_PAGE239_BASE + le_get_u16(p + 1);
      return 3;
    default:
      *op = p[0];
      return 1;
  }
  if (avail < 2) return 0;
  *op = base + p[1];
  return 2;
}

size_t bytecode_write_index(uint8_t *p, unsigned index) {
  if (index <= 253) {
    p[0] = static_cast<uint8_t>(index);
    return 1;
  }
  p[0] = INDEX_WORD_FOLLOWS;
  le_put_u16(p + 1, static_cast<uint16_t>(index));
  return 3;
}

size_t bytecode_read_index(const uint8_t *p, unsigned *index) {
  if (p[0] != INDEX_WORD_FOLLOWS) {
    *index = p[0];
    return 1;
  }
  *index = le_get_u16(p + 1);
  return 3;
}

// ---------------------------------------------------------------------------
// Stepping

size_t bytecode_decode(const uint8_t *p, size_t avail, BytecodeInstr *out) {
  int op;
  size_t head = opcode_read(p, avail, &op);
  if (!head) return 0;
  out->op = op;
  out->opcode_bytes = static_cast<uint8_t>(head);
  out->has_jump = false;
  out->jump_field = 0;
  out->jump_target = 0;
  out->size = head;

  OpcodeDescriptor d;
  if (!opcode_number_valid(op) || !opcode_descriptor(op, &d)) {
    out->op_class = -1;  // runs as an invalid opcode: nothing of it to skip
    return head;
  }
  out->op_class = d.op_class;

  const uint8_t *q = p + head;
  size_t left = avail - head;
  bool bad = false;
  size_t operand;
  int shape = fixed_shape(op);
  if (shape == SHAPE_BY_OPCODE || op == OP_ARRAY_NEW) {
    operand = operand_by_opcode(op, q, left, &bad);
  } else if (shape >= 0) {
    operand = operand_by_class(shape, 0, q, left, &bad);
  } else {
    // The table's class; one with an operand shape the bytecode does not
    // fix for this opcode would make its readers disagree with the
    // interpreter, so such code is refused.
    if (class_has_operands(d.op_class) && d.op_class != OPCLASS_KEYWORD_OPERATOR) return 0;
    operand = operand_by_class(d.op_class, d.flags, q, left, &bad);
  }
  if (bad) return 0;

  if (opcode_is_jump(op)) {
    out->has_jump = true;
    out->jump_field = head;
    out->jump_target = static_cast<long>(head) + static_cast<int16_t>(le_get_u16(q));
  }
  out->size = head + operand;
  return out->size;
}

size_t bytecode_instruction_size(const uint8_t *p) {
  BytecodeInstr instr;
  return bytecode_decode(p, SIZE_MAX, &instr);
}

const uint8_t *bytecode_procedure_entry(const uint8_t *start, const uint8_t *end) {
  const uint8_t *p = start;
  constexpr ptrdiff_t marker = 3 + LINE_MARKER_OPERAND_BYTES;
  if (end - p > marker && p[0] == OP_CALL_EXTERNAL && p[2] == CALL_KIND_LINE_MARKER) p += marker;
  return p < end && p[0] == OP_ENTRY ? p : nullptr;
}

size_t bytecode_sheet_spec_size(const uint8_t *p) { return sheet_spec_size(p, SIZE_MAX); }

// ---------------------------------------------------------------------------
// Stack effects

namespace {

constexpr BytecodeStackEffect EFFECT_NONE = {0, 0};
constexpr BytecodeStackEffect EFFECT_PUSH = {0, 1};
constexpr BytecodeStackEffect EFFECT_POP = {1, 0};
constexpr BytecodeStackEffect EFFECT_REPLACE = {1, 1};

// The opcodes whose effect is their own; false for the rest.
bool effect_by_opcode(int op, const uint8_t *q, BytecodeStackEffect *out) {
  switch (op) {
    case OP_JUMP_FALSE:
    case OP_STMT_JUMP_FALSE:
    case OP_STORE:
    case OP_DISCARD:
    case OP_RETURN_VALUE:
      *out = EFFECT_POP;
      return true;
    case OP_LOOP_TEST:  // limit, step and counter
      *out = {3, 0};
      return true;
    case OP_DUP:
      *out = {1, 2};
      return true;
    case OP_CALL_RESULT:
    case OP_DELETED_REF:
      *out = EFFECT_PUSH;
      return true;
    case OP_ERROR_97:
      *out = EFFECT_REPLACE;
      return true;
    case OP_SOLVE_START:  // guess and target; the result in the guess's slot
      *out = {2, 1};
      return true;
    case OP_SOLVE:  // ends the solve expression's own run
      *out = EFFECT_NONE;
      return true;
    case OP_ARRAY_NEW:  // the extents
      *out = {subscript_count(le_get_u16(q)), 1};
      return true;
    case OP_ARRAY_STORE:  // the value, then the subscripts' index values
      *out = {array_index_values(le_get_u16(q)) + 1, 0};
      return true;
    case OP_ARRAY_LOAD:
      *out = {array_index_values(le_get_u16(q)), 1};
      return true;
    default:
      return false;
  }
}

// A function takes its count byte's arguments, within the descriptor's
// counts; without one, its class's fixed count or the minimum.
int function_arguments(const OpcodeDescriptor &d, const uint8_t *q, int *count) {
  if (d.op_class == OPCLASS_FUNCTION_VARIABLE || (d.flags & OPFLAG_COUNT_BYTE)) {
    *count = q[0];
    return *count >= d.min_args && *count <= d.max_args;
  }
  bool fixed = d.op_class >= OPCLASS_FUNCTION_0 && d.op_class <= OPCLASS_FUNCTION_5;
  *count = fixed ? d.op_class - OPCLASS_FUNCTION_0 : d.min_args;
  return 1;
}

bool class_pushes_operand(int op_class) {
  return op_class <= OPCLASS_VARIABLE ||
         (op_class >= OPCLASS_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_RANGE);
}

// bytecode_stack_effect for an opcode whose descriptor `d` was found.
int effect_with_descriptor(const uint8_t *p, const BytecodeInstr *in, const OpcodeDescriptor &d,
                           BytecodeStackEffect *out) {
  *out = EFFECT_NONE;
  const uint8_t *q = p + in->opcode_bytes;
  if (in->op == OP_CALL || in->op == OP_CALL_EXTERNAL) {
    // A line marker's count byte holds its stop flags. The call's value
    // comes with the 249 that follows it.
    if (q[1] == CALL_KIND_LINE_MARKER) return 1;
    int count;
    if (!function_arguments(d, q, &count)) return 0;
    *out = {count, 0};
    return 1;
  }
  if (effect_by_opcode(in->op, q, out)) return 1;
  switch (in->op_class) {
    case OPCLASS_IMMEDIATE:
    case OPCLASS_PREFIX:
    case OPCLASS_POSTFIX:
      *out = EFFECT_REPLACE;
      return 1;
    case OPCLASS_BINARY:
      *out = {2, 1};
      return 1;
    default:
      break;
  }
  if (class_pushes_operand(in->op_class)) {
    *out = EFFECT_PUSH;
    return 1;
  }
  if (!class_is_function_like(in->op_class)) return 1;  // layout, separators, markers
  int count;
  if (!function_arguments(d, q, &count)) return 0;
  // The conditional's jumps have chosen its value already.
  if (in->op != OP_IF) *out = {count, 1};
  return 1;
}

}  // namespace

int bytecode_stack_effect(const uint8_t *p, const BytecodeInstr *in, BytecodeStackEffect *out) {
  *out = EFFECT_NONE;
  OpcodeDescriptor d;
  if (in->op_class < 0 || !opcode_descriptor(in->op, &d)) return 1;  // runs as error 35
  return effect_with_descriptor(p, in, d, out);
}

int bytecode_pops(const uint8_t *p) {
  BytecodeInstr in{};
  in.opcode_bytes = static_cast<uint8_t>(opcode_read(p, SIZE_MAX, &in.op));
  // The descriptor is read once, here and for the effect.
  OpcodeDescriptor d;
  if (!opcode_number_valid(in.op) || !opcode_descriptor(in.op, &d)) return EFFECT_NONE.pops;
  in.op_class = d.op_class;
  BytecodeStackEffect effect;
  effect_with_descriptor(p, &in, d, &effect);
  return effect.pops;
}

bool bytecode_skips_conditional(const uint8_t *next, const uint8_t *target) {
  int last = -1;
  BytecodeInstr in;
  for (const uint8_t *p = next; p < target; p += in.size) {
    if (bytecode_decode(p, static_cast<size_t>(target - p), &in) == 0) return false;
    // What a conditional's own code may carry after its 142.
    const bool layout = (in.op >= OP_BLANK && in.op <= OP_COMMENT) ||
                        in.op == OP_LAYOUT_BEFORE_CLOSE || in.op == OP_LAYOUT_AFTER_NAME;
    if (!layout) last = in.op;
  }
  return last == OP_IF;
}

// ---------------------------------------------------------------------------
// Verifying

namespace {

// Code up to this size is checked with bitmaps on the stack.
constexpr size_t STACK_BITMAP_CODE = 8192;
constexpr size_t STACK_REGIONS = 16;

// The solve regions of a block: from the instruction after 30 up to and
// including its 156. Kept in code order; they never nest.
struct SolveRegions {
  size_t (*spans)[2];
  size_t count;
  size_t capacity;
  size_t local[STACK_REGIONS][2];
};

bool regions_add(SolveRegions *r, size_t start) {
  if (r->count == r->capacity) {
    size_t bytes = r->capacity * sizeof r->local[0];
    if (r->spans == r->local) {
      void *block = mem_alloc_raw(2 * bytes);
      if (!block) return false;
      memcpy(block, r->local, bytes);
      r->spans = static_cast<size_t(*)[2]>(block);
    } else if (!mem_resize(&r->spans, bytes, 2 * bytes)) {
      return false;
    }
    r->capacity *= 2;
  }
  r->spans[r->count][0] = start;
  r->spans[r->count][1] = SIZE_MAX;  // open until its 156
  r->count++;
  return true;
}

// The region holding `offset` plus one, or 0 outside every region.
size_t region_of(const SolveRegions *r, size_t offset) {
  size_t lo = 0, hi = r->count;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (offset < r->spans[mid][0])
      hi = mid;
    else if (offset > r->spans[mid][1])
      lo = mid + 1;
    else
      return mid + 1;
  }
  return 0;
}

bool bit_set(const uint8_t *bits, size_t i) { return bits[i / 8] & (1u << (i % 8)); }

bool allowed_in_formula(const BytecodeInstr &in, const uint8_t *p) {
  switch (in.op) {
    case OP_STMT_JUMP_FALSE:
    case OP_LONG_STATEMENT:
    case OP_STORE:
    case OP_LOOP_TEST:
    case OP_ENTRY:
    case OP_RETURN_VALUE:
    case OP_RETURN:
    case OP_END_RUN:
    case OP_STATEMENT:
      return false;
    case OP_CALL:
    case OP_CALL_EXTERNAL:
      return p[2] != CALL_KIND_LINE_MARKER;
    default:
      return true;
  }
}

int check_block(const uint8_t *code, size_t length, int mode, uint8_t *starts,
                SolveRegions *regions, size_t *at) {
  const int end_op = mode == BYTECODE_FORMULA ? OP_END : OP_END_RUN;
  BytecodeInstr in;
  // Pass 1: instruction bounds, the opcodes the mode admits, solve
  // regions and the end.
  size_t pos = 0;
  int last_op = -1;
  while (pos < length) {
    *at = pos;
    if (!bytecode_decode(code + pos, length - pos, &in)) return BYTECODE_MALFORMED;
    starts[pos / 8] |= static_cast<uint8_t>(1u << (pos % 8));
    if (mode == BYTECODE_FORMULA && !allowed_in_formula(in, code + pos))
      return BYTECODE_NOT_ALLOWED;
    bool open = regions->count && regions->spans[regions->count - 1][1] == SIZE_MAX;
    if (in.op == OP_SOLVE_START) {
      if (open) return BYTECODE_BAD_SOLVE;
      if (!regions_add(regions, pos + in.size)) return BYTECODE_NO_MEMORY;
    } else if (in.op == OP_SOLVE) {
      if (!open) return BYTECODE_BAD_SOLVE;
      regions->spans[regions->count - 1][1] = pos;
    }
    // In a formula the end opcode stands only at the end: a reader stops
    // at the first one, and a jump past it would land in unchecked bytes.
    if (mode == BYTECODE_FORMULA && in.op == OP_END && pos + in.size != length)
      return BYTECODE_BAD_END;
    last_op = in.op;
    pos += in.size;
  }
  *at = pos;
  if (regions->count && regions->spans[regions->count - 1][1] == SIZE_MAX) {
    *at = regions->spans[regions->count - 1][0] - 1;  // the 30 left open
    return BYTECODE_BAD_SOLVE;
  }
  if (last_op != end_op) return BYTECODE_BAD_END;

  // Pass 2: every jump lands on an instruction start of its own solve
  // region; a formula's jumps go forward only, so a formula always ends.
  for (pos = 0; pos < length; pos += in.size) {
    bytecode_decode(code + pos, length - pos, &in);
    if (!in.has_jump) continue;
    *at = pos;
    long target = static_cast<long>(pos) + in.jump_target;
    if (target < 0 || static_cast<size_t>(target) >= length) return BYTECODE_BAD_JUMP;
    size_t t = static_cast<size_t>(target);
    if (!bit_set(starts, t) || (mode == BYTECODE_FORMULA && t <= pos)) return BYTECODE_BAD_JUMP;
    if (region_of(regions, t) != region_of(regions, pos)) return BYTECODE_BAD_SOLVE;
  }

  // Pass 3: the stack depth along every path.
  return bytecode_check_depth(code, length, starts, {regions->spans, regions->count}, at);
}

}  // namespace

int bytecode_verify(const uint8_t *code, size_t length, int mode, BytecodeCheck *check,
                    uint8_t *starts) {
  size_t bitmap_bytes = (length + 7) / 8;
  uint8_t local_bits[STACK_BITMAP_CODE / 8];
  uint8_t *owned = nullptr;
  uint8_t *bits = starts;
  if (!bits && length <= STACK_BITMAP_CODE) {
    bits = local_bits;
  } else if (!bits) {
    owned = static_cast<uint8_t *>(mem_alloc_zero(bitmap_bytes));
    bits = owned;
  }

  SolveRegions regions;
  regions.spans = regions.local;
  regions.count = 0;
  regions.capacity = STACK_REGIONS;

  size_t at = 0;
  int fault;
  if (!bits) {
    fault = BYTECODE_NO_MEMORY;
  } else {
    memset(bits, 0, bitmap_bytes);
    fault = check_block(code, length, mode, bits, &regions, &at);
  }
  if (regions.spans != regions.local) mem_free_and_null(&regions.spans);
  mem_free_and_null(&owned);
  if (check) {
    check->fault = fault;
    check->offset = at;
  }
  return fault;
}
