// The decoder's operand stack: operand texts lie one after the other in
// the import context's text buffer, in push order, so the finished formula
// is the buffer's start. Combining operands rewrites them in place through
// one scratch area; nothing is allocated per token.
#include <cmath>
#include <cstring>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_import.h"
#include "formula/bytecode.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"

BiffTextStack biff_text_stack;

namespace {

constexpr int TEXT_LIMIT = BIFF_TEXT_BUFFER - 1;  // characters before the NUL
// A combination: the whole buffer, its separators and affixes.
constexpr int SCRATCH_SIZE = 4 * BIFF_TEXT_BUFFER;

char scratch[SCRATCH_SIZE];
int scratch_length;

BiffTextStack &st = biff_text_stack;

void put(const char *text, int n) {
  if (n > SCRATCH_SIZE - 1 - scratch_length) {
    n = SCRATCH_SIZE - 1 - scratch_length;
    st.overflow = true;
  }
  std::memcpy(scratch + scratch_length, text, static_cast<size_t>(n));
  scratch_length += n;
}

void put(const char *text) { put(text, static_cast<int>(std::strlen(text))); }

// Operand k (1-based) of the stack: where it starts and how long it is.
int operand_start(int k) { return st.items[k]; }
int operand_length(int k) { return (k == st.depth ? st.used : st.items[k + 1]) - st.items[k]; }

// Appends operand k to the scratch, in parentheses when it binds weaker
// than `binding`.
void put_operand(ExcelReader *r, int k, int binding) {
  bool wrap = st.binding[k] < binding;
  if (wrap) put("(");
  put(r->state.text + operand_start(k), operand_length(k));
  if (wrap) put(")");
}

// Whether the stack holds n operands; marks the formula when not.
bool holds(int n) {
  if (n <= st.depth) return true;
  st.overflow = true;
  return false;
}

// Removes the top n operands.
void drop(ExcelReader *r, int n) {
  if (n <= 0) return;
  st.used = st.items[st.depth - n + 1];
  st.depth = static_cast<uint16_t>(st.depth - n);
  r->state.text[st.used] = '\0';
}

// Replaces the top n operands by the scratch.
void replace_with_scratch(ExcelReader *r, int n, int binding) {
  drop(r, n);
  scratch[scratch_length] = '\0';
  biff_stack_push_bound(r, scratch, binding);
}

}  // namespace

void biff_stack_reset(ExcelReader *r) {
  std::memset(r->state.text, 0, BIFF_TEXT_BUFFER);
  st.depth = 0;
  st.used = 0;
  st.items[0] = 0;
  st.binding[0] = BIFF_BIND_ATOM;
  st.overflow = false;
}

void biff_stack_push_bound(ExcelReader *r, const char *text, int binding) {
  if (st.depth == BIFF_STACK_ITEMS - 1) {
    st.overflow = true;
    return;
  }
  int n = static_cast<int>(std::strlen(text));
  if (n > TEXT_LIMIT - st.used) {
    n = TEXT_LIMIT - st.used;
    st.overflow = true;
  }
  st.depth++;
  st.items[st.depth] = st.used;
  st.binding[st.depth] = static_cast<uint8_t>(binding);
  std::memmove(r->state.text + st.used, text, static_cast<size_t>(n));
  st.used = static_cast<uint16_t>(st.used + n);
  r->state.text[st.used] = '\0';
}

void biff_stack_push(ExcelReader *r, const char *text) {
  biff_stack_push_bound(r, text, text[0] == '-' ? biff_binding_of(OP_NEGATE) : BIFF_BIND_ATOM);
}

int biff_stack_pop(ExcelReader *r, char *out, int size, int *binding) {
  out[0] = '\0';
  if (binding != nullptr) *binding = BIFF_BIND_ATOM;
  if (!holds(1)) return 0;
  if (binding != nullptr) *binding = st.binding[st.depth];
  int n = operand_length(st.depth);
  if (n > size - 1) {
    n = size - 1;
    st.overflow = true;
  }
  std::memcpy(out, r->state.text + operand_start(st.depth), static_cast<size_t>(n));
  out[n] = '\0';
  drop(r, 1);
  return n;
}

void biff_stack_drop(ExcelReader *r) {
  if (holds(1)) drop(r, 1);
}

const char *biff_stack_operand(ExcelReader *r, int from_top, int *length) {
  if (from_top < 0 || from_top >= st.depth) {
    *length = 0;
    return "";
  }
  *length = operand_length(st.depth - from_top);
  return r->state.text + operand_start(st.depth - from_top);
}

bool biff_stack_top_empty() { return st.depth > 0 && operand_length(st.depth) == 0; }

void biff_stack_affix(ExcelReader *r, const char *text, int suffix, int binding) {
  if (!holds(1)) return;
  scratch_length = 0;
  // A prefix operator takes operands that bind at least as tightly as its
  // own level; a postfix one only terms; plain text goes round anything.
  int operand_binding = 0;
  if (binding == BIFF_BIND_POSTFIX) {
    operand_binding = BIFF_BIND_ATOM;
  } else if (binding != BIFF_BIND_ATOM) {
    operand_binding = binding + 1;
  }
  if (!suffix) put(text);
  put_operand(r, st.depth, operand_binding);
  if (suffix) put(text);
  replace_with_scratch(r, 1, binding);
}

void biff_stack_binary(ExcelReader *r, const char *op, int binding) {
  if (!holds(2)) return;
  scratch_length = 0;
  // BIFF_BIND_ATOM joins the operands as they are, into one term.
  bool plain = binding == BIFF_BIND_ATOM;
  put_operand(r, st.depth - 1, plain ? 0 : binding);
  put(op);
  put_operand(r, st.depth, plain ? 0 : binding + 1);
  replace_with_scratch(r, 2, binding);
}

namespace {

// name + "(" + the top n operands + ")"; with `name_operand` the name is
// the operand below them.
void call(ExcelReader *r, const char *name, int n, bool name_operand) {
  int taken = n + (name_operand ? 1 : 0);
  if (n < 0 || !holds(taken)) return;
  scratch_length = 0;
  if (name_operand) {
    put_operand(r, st.depth - n, BIFF_BIND_ATOM);
  } else {
    put(name);
  }
  char separator[2] = {static_cast<char>(intl.list_separator), '\0'};
  put("(");
  for (int k = st.depth - n + 1; k <= st.depth; k++) {
    if (k > st.depth - n + 1) put(separator);
    put(r->state.text + operand_start(k), operand_length(k));
  }
  put(")");
  replace_with_scratch(r, taken, BIFF_BIND_ATOM);
}

}  // namespace

void biff_stack_call(ExcelReader *r, const char *name, int n) { call(r, name, n, false); }

void biff_stack_join(ExcelReader *r, const char *op, int n, int below, int binding) {
  if (n < 1 || below < 0 || !holds(n + below)) return;
  scratch_length = 0;
  for (int k = st.depth - n + 1; k <= st.depth; k++) {
    if (k > st.depth - n + 1) put(op);
    put_operand(r, k, k == st.depth - n + 1 ? binding : binding + 1);
  }
  replace_with_scratch(r, n + below, binding);
}

void biff_stack_addin_call(ExcelReader *r, int n) {
  if (n < 1) {
    st.overflow = true;
    return;
  }
  call(r, "", n - 1, true);
}

void biff_stack_minus_one(ExcelReader *r) {
  if (!holds(1)) return;
  const char *x = r->state.text + operand_start(st.depth);
  const char *cursor = x;
  double value;
  text_to_real(&cursor, &value);
  if (cursor != x && *cursor == '\0' && value != 0.0 && std::isfinite(value)) {
    LenString number[PSTR_MAX_LEN + 2];
    real_to_pstr(number, value - 1.0);
    number[number[0] + 1] = 0;
    drop(r, 1);
    biff_stack_push(r, reinterpret_cast<const char *>(number + 1));
    return;
  }
  int binding = biff_binding_of(OP_SUBTRACT);
  scratch_length = 0;
  put_operand(r, st.depth, binding);
  put(" - 1");
  replace_with_scratch(r, 1, binding);
}

int biff_binding_of(int op) {
  OpcodeDescriptor d;
  if (!opcode_descriptor(op, &d)) return BIFF_BIND_ATOM;
  int level = 2 * d.flags;
  return opcode_class(op) == OPCLASS_PREFIX ? level - 1 : level;
}
