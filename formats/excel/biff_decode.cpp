// decode_biff_formula: the main loop over an Excel token list and the
// tokens that need no table (operators, constants, attributes, the
// tokens that only mark the formula).
#include "formats/excel/biff_decode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/excel/biff_decode_impl.h"
#include "formats/excel/biff_import.h"
#include "formula/bytecode.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "foundation/pstring.h"

BiffDecodeCall biff_call;
int biff_extern_index = 0;
bool biff_bracket_open = false;

namespace {

BiffDecodeCall &call = biff_call;

// Operand bytes of a token by version (BIFF2, 3, 4, 5, 8), for the tokens
// whose operand is of fixed size. -1: variable or decoded apart; 0: the
// token is not decoded in that version (it takes its own byte only).
struct OperandSizes {
  uint8_t token;
  int8_t size[5];
};

const OperandSizes operand_sizes[] = {
    {0x01, {3, 4, 4, 4, 4}},       // shared or array formula anchor: its cell
    {0x02, {3, 4, 4, 4, 4}},       // data table: its cell
    {0x17, {-1, -1, -1, -1, -1}},  // string
    {0x19, {2, 3, 3, 3, 3}},       // attribute
    {0x1A, {7, 10, 10, 0, 0}},     // sheet bracket open
    {0x1B, {3, 4, 4, 0, 0}},       // sheet bracket close
    {0x1C, {1, 1, 1, 1, 1}},       // error constant
    {0x1D, {1, 1, 1, 1, 1}},       // boolean
    {0x1E, {2, 2, 2, 2, 2}},       // integer
    {0x1F, {8, 8, 8, 8, 8}},       // number
    {0x20, {6, 6, 6, 7, 7}},       // constant array
    {0x21, {1, 1, 2, 2, 2}},       // function, fixed arguments
    {0x22, {2, 2, 3, 3, 3}},       // function, variable arguments
    {0x23, {7, 10, 10, 14, 4}},    // name
    {0x24, {3, 3, 3, 3, 4}},       // cell
    {0x25, {6, 6, 6, 6, 8}},       // area
    {0x26, {4, 6, 6, 6, 6}},       // memory area
    {0x27, {4, 4, 4, 4, 4}},       // memory error
    {0x28, {4, 4, 4, 4, 4}},       // no memory
    {0x29, {1, 1, 1, 1, 1}},       // memory function
    {0x2A, {3, 3, 3, 3, 4}},       // deleted cell
    {0x2B, {6, 6, 6, 6, 8}},       // deleted area
    {0x2C, {3, 3, 3, 3, 4}},       // relative cell
    {0x2D, {6, 6, 6, 6, 8}},       // relative area
    {0x2E, {1, 1, 1, 1, 1}},       // relative memory area
    {0x2F, {1, 1, 1, 1, 1}},       // relative no memory
    {0x38, {2, 2, 2, 0, 0}},       // command-equivalent function
    {0x39, {17, 20, 20, 24, 6}},   // external name
    {0x3A, {17, 17, 17, 17, 6}},   // 3-D cell
    {0x3B, {20, 20, 20, 20, 10}},  // 3-D area
    {0x3C, {17, 17, 17, 17, 6}},   // deleted 3-D cell
    {0x3D, {20, 20, 20, 20, 10}},  // deleted 3-D area
};

// The operand size of `token` in this call's version; -1 when variable,
// 0 for a token without operand or not decoded.
int operand_size(int token) {
  for (const OperandSizes &row : operand_sizes) {
    if (row.token == token) return row.size[call.version];
  }
  return 0;
}

BiffVersion version_of(int file_kind) {
  switch (file_kind) {
    case BIFF_KIND_2:
      return BIFF_V2;
    case BIFF_KIND_3:
      return BIFF_V3;
    case BIFF_KIND_4:
    case BIFF_KIND_4_WORKBOOK:
      return BIFF_V4;
    case BIFF_KIND_5:
      return BIFF_V5;
    default:
      return BIFF_V8;
  }
}

// Bytes readable from `tokens`: a list inside the record buffer reaches to
// the end of the record's body (its constant arrays follow the list); a
// copy holds the list only unless its owner said more.
int readable_bytes(ExcelReader *r, const uint8_t *tokens, int size) {
  const uint8_t *end = r->state.formula_data_end;
  const uint8_t *body = r->state.buffer;
  const int body_length = biff_body_length(r);
  if (end == nullptr && body != nullptr && body_length > 0 && tokens >= body &&
      tokens < body + body_length) {
    end = body + body_length;
  }
  if (end == nullptr || end < tokens + size) return size;
  return static_cast<int>(end - tokens);
}

void push_message(ExcelReader *r, int number) { biff_stack_push(r, msg_cstr(number)); }

// Token 0x17: the text in double quotes, each double quote doubled. BIFF8
// texts carry an option byte whose bit 0 makes the characters 16 bits.
void decode_string(ExcelReader *r) {
  if (!biff_operand_room(1)) return;
  int length = biff_operand_u8(0);
  int wide = 0, start = 1;
  if (call.version == BIFF_V8) {
    if (!biff_operand_room(2)) return;
    wide = biff_operand_u8(1) & 0x01;
    start = 2;
  }
  int width = wide ? 2 : 1;
  if (!biff_operand_room(start + length * width)) return;
  char text[2 * PSTR_MAX_LEN + 3];
  int n = 0;
  text[n++] = '"';
  for (int i = 0; i < length; i++) {
    int at = start + i * width;
    int c = biff_operand_u8(at);
    // A character beyond the 8-bit set has no counterpart here.
    if (wide && biff_operand_u8(at + 1) != 0) c = '?';
    text[n++] = static_cast<char>(c);
    if (c == '"') text[n++] = '"';
  }
  text[n++] = '"';
  text[n] = '\0';
  biff_operand_skip(start + length * width);
  biff_stack_push(r, text);
}

// Token 0x19. Sum over one area, and the index of CHOOSE (1-based in
// Excel, 0-based here); the other attributes only help Excel's evaluation.
void decode_attribute(ExcelReader *r) {
  int size = operand_size(0x19);
  if (!biff_operand_room(size)) return;
  int option = biff_operand_u8(0);
  int data = call.version == BIFF_V2 ? biff_operand_u8(1) : biff_operand_u16(1);
  biff_operand_skip(size);
  char name[PSTR_MAX_LEN + 1];
  bool sum = call.version == BIFF_V2 ? option == 0x10 : (option & 0x10) != 0;
  bool choose = call.version == BIFF_V2 ? option == 0x04 : (option & 0x04) != 0;
  if (sum) {
    biff_function_name(OP_SUM, name, sizeof name);
    biff_stack_call(r, name, 1);
  } else if (choose) {
    biff_stack_minus_one(r);
    biff_operand_skip((call.version == BIFF_V2 ? 1 : 2) * (data + 1));
  }
}

void decode_number(ExcelReader *r, double value) {
  if (!std::isfinite(value)) {
    biff_mark_unsupported();
    value = 0;
  }
  LenString text[PSTR_MAX_LEN + 2];
  real_to_pstr(text, value);
  text[text[0] + 1] = 0;
  biff_stack_push(r, reinterpret_cast<const char *>(text + 1));
}

void decode_constant(ExcelReader *r, int token) {
  int size = operand_size(token);
  if (!biff_operand_room(size)) return;
  char text[32];
  switch (token) {
    case 0x1C:
      biff_stack_push(r, biff_error_constant_text(biff_operand_u8(0), text, sizeof text));
      break;
    case 0x1D:
      biff_stack_push(r, biff_operand_u8(0) ? "1" : "0");
      break;
    case 0x1E:
      std::snprintf(text, sizeof text, "%u", biff_operand_u16(0));
      biff_stack_push(r, text);
      break;
    default: {
      uint64_t bits = 0;
      for (int i = 7; i >= 0; i--) bits = bits << 8 | biff_operand_u8(i);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      decode_number(r, value);
    }
  }
  biff_operand_skip(size);
}

// Operators 0x03-0x14 by the operator table.
void decode_operator(ExcelReader *r, int token) {
  const BiffOperatorRow *row = biff_operator_row(token);
  if (row == nullptr) return;
  const char *text = msg_cstr(row->message);
  char op[PSTR_MAX_LEN + 1];
  std::snprintf(op, sizeof op, "%s", text);
  if (token == 0x12 || token == 0x13) {
    biff_stack_affix(r, op, 0, biff_binding_of(row->native_opcode));
  } else if (token == 0x14) {
    biff_stack_affix(r, op, 1, BIFF_BIND_POSTFIX);
  } else if (token == 0x11) {
    // A range of two references: both must be cells for our syntax.
    biff_stack_binary(r, op, BIFF_BIND_ATOM);
  } else if (token == 0x0F || token == 0x10) {
    // Intersection and union have no counterpart here.
    biff_mark_unsupported();
    biff_stack_binary(r, op, BIFF_BIND_ATOM);
  } else {
    biff_stack_binary(r, op, biff_binding_of(row->native_opcode));
  }
}

// Token 0x20: the array's text from the data after the list.
void decode_array(ExcelReader *r) {
  biff_mark_unsupported();
  if (!biff_operand_skip(operand_size(0x20))) return;
  if (r->state.next_is_continue) {
    push_message(r, 1296);
  } else {
    biff_array_text(r, call.tokens, &call.array_data);
  }
}

// Token 0x26: its data after the list is stepped over.
void decode_memory_area(ExcelReader *r) {
  biff_mark_unsupported();
  if (!biff_operand_skip(operand_size(0x26))) return;
  if (r->state.next_is_continue) return;
  int at = call.array_data;
  if (at + 2 > call.data_end) {
    call.array_data = call.data_end;
    return;
  }
  int count = call.tokens[at] | call.tokens[at + 1] << 8;
  call.array_data = at + 2 + 6 * count;
}

// Tokens that mark the formula and take their operand only; deleted
// references also leave their text.
void decode_marking(ExcelReader *r, int token) {
  biff_mark_unsupported();
  if (!biff_operand_skip(operand_size(token))) return;
  if (token == 0x2A || token == 0x2B || token == 0x3C || token == 0x3D) push_message(r, 1297);
}

// BIFF2-4 sheet brackets: what lies between them refers to the external
// sheet the opening one names (1-based).
void decode_bracket(int token) {
  int size = operand_size(token);
  if (!biff_operand_room(size)) return;
  if (token == 0x1A) {
    biff_bracket_open = true;
    biff_extern_index = biff_operand_u8(call.version == BIFF_V2 ? 4 : 6) - 1;
  } else {
    biff_bracket_open = false;
  }
  biff_operand_skip(size);
}

void dispatch_operand(ExcelReader *r, int token) {
  switch (token) {
    case 0x17:
      decode_string(r);
      break;
    case 0x19:
      decode_attribute(r);
      break;
    case 0x1A:
    case 0x1B:
      if (biff_call_old()) decode_bracket(token);
      break;
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
      decode_constant(r, token);
      break;
    case 0x20:
      decode_array(r);
      break;
    case 0x21:
      biff_decode_fixed_function(r);
      break;
    case 0x22:
      biff_decode_variable_function(r);
      break;
    case 0x23:
    case 0x39:
      biff_decode_name(r, token);
      break;
    case 0x24:
    case 0x25:
    case 0x2C:
    case 0x2D:
    case 0x3A:
    case 0x3B:
      biff_decode_reference(r, token);
      break;
    case 0x26:
      decode_memory_area(r);
      break;
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x2E:
    case 0x2F:
    case 0x3C:
    case 0x3D:
      decode_marking(r, token);
      break;
    case 0x38:
      if (biff_call_old()) biff_decode_command_function(r);
      break;
    default:  // not decoded: the token byte only
      break;
  }
}

void dispatch(ExcelReader *r, int token) {
  if (token >= 0x03 && token <= 0x14) {
    decode_operator(r, token);
    return;
  }
  switch (token) {
    case 0x01:
      call.has_exp = 1;
      biff_mark_unsupported();
      biff_operand_skip(operand_size(token));
      return;
    case 0x02:
      call.has_table = 1;
      biff_operand_skip(operand_size(token));
      return;
    case 0x15:
      biff_stack_call(r, "", 1);
      return;
    case 0x16:
      biff_stack_push(r, "");
      return;
    default:
      break;
  }
  // Class variants 0x40-0x7F are the same tokens; above 0x7D nothing is
  // decoded.
  if (token < 0x20) {
    dispatch_operand(r, token);
  } else if (token <= 0x7D) {
    dispatch_operand(r, (token & 0x1F) | 0x20);
  }
}

// The text's length; flags what the text cannot stand for.
int16_t finish(ExcelReader *r) {
  BiffTextStack &st = biff_text_stack;
  // Two operands left would run together into a different formula.
  if (st.overflow || st.depth > 1) biff_mark_unsupported();
  if (st.used > BIFF_TEXT_BUFFER - 3) {
    biff_mark_unsupported();
    r->state.text[255] = '\0';
    return 255;
  }
  return static_cast<int16_t>(st.used);
}

}  // namespace

bool biff_operand_room(int n) {
  if (call.position + n <= call.size) return true;
  biff_mark_unsupported();
  call.stop = true;
  return false;
}

uint8_t biff_operand_u8(int offset) { return call.tokens[call.position + offset]; }

uint16_t biff_operand_u16(int offset) {
  return static_cast<uint16_t>(biff_operand_u8(offset) | biff_operand_u8(offset + 1) << 8);
}

bool biff_operand_skip(int n) {
  if (!biff_operand_room(n)) return false;
  call.position += n;
  return true;
}

int16_t decode_biff_formula(ExcelReader *r, const uint8_t *tokens, uint16_t size,
                            uint16_t name_mode, uint16_t shared_mode, int16_t *unsupported,
                            int16_t *single_ref, int16_t *has_exp, int16_t *has_table) {
  PRECONDITION(r != nullptr, -1);
  PRECONDITION(
      unsupported != nullptr && single_ref != nullptr && has_exp != nullptr && has_table != nullptr,
      -1);
  if (r->state.text == nullptr) {
    r->state.text = static_cast<char *>(mem_alloc_zero(BIFF_TEXT_BUFFER));
    if (r->state.text == nullptr) return -1;
  }
  biff_stack_reset(r);
  call = BiffDecodeCall{};
  call.tokens = tokens;
  call.size = tokens == nullptr ? 0 : size;
  call.data_end = readable_bytes(r, tokens, call.size);
  call.version = version_of(r->state.file_kind);
  call.current_sheet = static_cast<int>(r->state.sheet_counter) - 1;
  call.name_mode = name_mode != 0;
  call.shared_mode = shared_mode != 0;
  call.array_data = call.size;
  if (biff_call_old() && (r->state.record_type & 0xFF) == BIFF_REC_NAME) call.array_data++;

  int count = 0;
  while (call.position < call.size && !call.stop) {
    int token = tokens[call.position++];
    count++;
    call.external = false;
    call.first_sheet = call.last_sheet = call.current_sheet;
    dispatch(r, token);
  }
  if (count > 1) call.single_ref = 0;
  int16_t length = finish(r);
  *unsupported = call.unsupported;
  *single_ref = call.single_ref;
  *has_exp = call.has_exp;
  *has_table = call.has_table;
  return length;
}
