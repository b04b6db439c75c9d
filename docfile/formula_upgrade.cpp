#include "docfile/formula_upgrade.h"

#include <cstring>
#include <initializer_list>

#include "data/opcodes.h"
#include "formula/bytecode.h"
#include "formula/realtime_functions.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "sheet/links.h"

namespace {

// The old page-254 functions: one that moved to page 239, and the first
// of the real-time functions.
constexpr uint8_t OLD_MOVED_FUNCTION = 164;
constexpr uint16_t MOVED_FUNCTION_ID = 108;
constexpr uint8_t OLD_FIRST_REALTIME = 165;
// Formula flags of code calling real-time functions.
constexpr uint8_t REALTIME_CALL_FLAGS = 73;
// Conditional functions nest at most this deep.
constexpr int JUMPS_MAX = 64;
// The most code a formula record holds.
constexpr uint32_t RECORD_CODE_MAX = 0xFFFF;
// An instruction grows by at most this factor (page-254 calls: 2 bytes
// become at most 7).
constexpr uint32_t GROWTH_MAX = 4;

struct Converter {
  const uint8_t *in;
  uint32_t in_length;
  uint32_t at;  // next old byte
  uint8_t *out;
  uint32_t capacity;
  uint32_t written;
  uint32_t jumps[JUMPS_MAX];
  int jump_count;
  WorksheetDocument *document;
  bool rt_called;
  bool no_memory;
};

bool take(Converter *c, uint32_t n) {
  if (n > c->in_length - c->at) return false;
  if (n > c->capacity - c->written) return false;
  std::memcpy(c->out + c->written, c->in + c->at, n);
  c->at += n;
  c->written += n;
  return true;
}

bool put(Converter *c, std::initializer_list<uint8_t> bytes) {
  if (bytes.size() > c->capacity - c->written) return false;
  for (uint8_t b : bytes) c->out[c->written++] = b;
  return true;
}

// The old operand byte `k` past the cursor, or -1 past the end.
int peek(const Converter *c, uint32_t k) {
  return k < c->in_length - c->at ? c->in[c->at + k] : -1;
}

// The operand length of old opcodes 0 to 45 (35 included), or -1 when it
// runs past the end.
long old_operand_length(const Converter *c, int op) {
  static const int8_t fixed[46] = {4, 4, 4, 4,  4,  4,  4,  4,  9, 2,  2, 5, 5, 5, 5, 5,
                                   5, 5, 5, 10, -1, -1, -2, -2, 8, -2, 2, 4, 2, 2, 0, 0,
                                   0, 1, 1, -3, 0,  0,  0,  0,  0, 0,  8, 8, 8, 8};
  switch (fixed[op]) {
    case -1: {  // two bytes, then a length byte counting itself
      int n = peek(c, 2);
      return n < 1 ? -1 : 2 + n;
    }
    case -2: {  // a length byte, then that many bytes
      int n = peek(c, 0);
      return n < 0 ? -1 : 1 + n;
    }
    case -3: {  // a 16-bit length, then that many bytes
      int lo = peek(c, 0), hi = peek(c, 1);
      return lo < 0 || hi < 0 ? -1 : 2 + (lo | hi << 8);
    }
    default:
      return fixed[op];
  }
}

bool push_jump(Converter *c, uint32_t position) {
  if (c->jump_count == JUMPS_MAX) return false;
  c->jumps[c->jump_count++] = position;
  return true;
}

// Points the pending jump at `position` past it by `extra`.
bool close_jump(Converter *c, uint32_t position, uint32_t extra) {
  if (c->jump_count == 0) return false;
  uint32_t p = c->jumps[--c->jump_count];
  uint32_t displacement = position - p + extra;
  if (displacement > 0xFFFF) return false;
  le_put_u16(c->out + p + 1, static_cast<uint16_t>(displacement));
  return true;
}

// A reserved jump operand.
bool reserve(Converter *c) {
  if (c->in_length - c->at < 2) return false;
  c->at += 2;
  return put(c, {0, 0});
}

bool convert_realtime(Converter *c, uint8_t id) {
  const RealTimeFunction *f = realtime_functions;
  while (f->id != 0 && f->id != id) f++;
  if (f->id == 0) return false;  // no such function: damage
  uint8_t count = 0;
  int index = doc_register_realtime_function(c->document, id, 0, &count);
  if (index < 0) {
    c->no_memory = true;
    return false;
  }
  uint8_t operand[3];
  size_t n = bytecode_write_index(operand, static_cast<unsigned>(index));
  if (!put(c, {OP_CALL_EXTERNAL, count, 2})) return false;
  for (size_t i = 0; i < n; i++)
    if (!put(c, {operand[i]})) return false;
  c->rt_called = true;
  return put(c, {OP_CALL_RESULT});
}

bool convert_page254(Converter *c) {
  int id = peek(c, 0);
  if (id < 0) return false;
  if (id == OLD_MOVED_FUNCTION) {
    c->at++;
    c->written--;  // the opcode byte copied already
    return put(c, {OP_PAGE239, MOVED_FUNCTION_ID & 0xFF, MOVED_FUNCTION_ID >> 8});
  }
  if (id >= OLD_FIRST_REALTIME) {
    c->at++;
    c->written--;
    return convert_realtime(c, static_cast<uint8_t>(id));
  }
  return take(c, 1);
}

// One instruction whose opcode byte has been copied.
bool convert_operands(Converter *c, int op, uint32_t position) {
  switch (op) {
    case OP_VARIABLE:
      if (peek(c, 1) != 255) return take(c, 2);
      return take(c, 3) && put(c, {0});
    case OP_CALL:
      if (peek(c, 2) != 255) return take(c, 4);
      return take(c, 4) && put(c, {0}) && take(c, 1);
    case OP_JUMP_FALSE:
      return push_jump(c, position) && reserve(c);
    case OP_JUMP:
      return close_jump(c, position, 2) && push_jump(c, position) && reserve(c);
    case OP_IF:
      return close_jump(c, position, 0);
    case OP_PAGE254:
      return convert_page254(c);
    case 134:
    case 135:
    case OP_CHOOSE:
      return take(c, 1);
    case OP_DELETED_REF: {
      int n = peek(c, 0);
      return n >= 1 && take(c, static_cast<uint32_t>(n));
    }
    default:
      break;
  }
  if (op >= 161 && op <= 170) return take(c, 1);
  if (op > 45) return true;
  long n = old_operand_length(c, op);
  return n >= 0 && take(c, static_cast<uint32_t>(n));
}

}  // namespace

FormulaUpgradeResult formula_code_upgrade(const uint8_t *code, uint32_t length, uint8_t flags,
                                          WorksheetDocument *document, UpgradedFormula *out) {
  Converter c{};
  c.in = code;
  c.in_length = length;
  c.capacity = length * GROWTH_MAX;
  if (c.capacity > RECORD_CODE_MAX) c.capacity = RECORD_CODE_MAX;
  c.document = document;
  c.out = static_cast<uint8_t *>(mem_alloc_raw(c.capacity + 1));
  if (c.out == nullptr) return UPGRADE_NO_MEMORY;
  bool ended = false;
  while (!ended && c.at < c.in_length) {
    const uint32_t position = c.written;
    const int op = c.in[c.at];
    if (!take(&c, 1)) break;
    if (op == OP_END) {
      ended = true;
    } else if (!convert_operands(&c, op, position)) {
      break;
    }
  }
  if (!ended || c.jump_count != 0) {
    mem_free_and_null(&c.out);
    return c.no_memory ? UPGRADE_NO_MEMORY : UPGRADE_DAMAGED;
  }
  *out = UpgradedFormula{c.out, c.written, c.rt_called ? REALTIME_CALL_FLAGS : flags, c.rt_called};
  return UPGRADE_OK;
}
