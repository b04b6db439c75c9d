// The code buffer of the expression compiler and the one write path into
// it. Room is checked before every write, so no operand (a long comment,
// a 255-character text) can run past the limit, and the limit can never be
// moved past the block.
#include <cassert>
#include <cstring>

#include "formula/bytecode.h"
#include "formula/compile.h"
#include "foundation/byteorder.h"

uint8_t compile_block[COMPILE_BLOCK_SIZE];
uint8_t *compile_code_start = compile_block;
uint8_t *compile_code_limit = compile_block + COMPILE_CODE_MAX;
uint8_t *compile_code_pos = compile_block;

namespace {

// Writes `count` blanks or line breaks: `one` for a single one, `many` and
// a count byte for more.
int emit_layout_run(int count, int one, int many) {
  while (count > 0) {
    if (count == 1) return compile_emit_byte(one);
    int n = count < LAYOUT_COUNT_MAX ? count : LAYOUT_COUNT_MAX;
    const uint8_t run[2] = {static_cast<uint8_t>(many), static_cast<uint8_t>(n)};
    if (!compile_emit(run, sizeof run)) return 0;
    count -= n;
  }
  return 1;
}

}  // namespace

int compile_emit(const void *bytes, size_t n) {
  if (compile_error != 0) return 0;
  assert(compile_code_pos <= compile_code_limit);
  if (n > static_cast<size_t>(compile_code_limit - compile_code_pos)) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
    return 0;
  }
  if (n > 0) std::memcpy(compile_code_pos, bytes, n);
  compile_code_pos += n;
  return 1;
}

int compile_emit_byte(int byte) {
  const uint8_t b = static_cast<uint8_t>(byte);
  return compile_emit(&b, 1);
}

int compile_emit_u16(int value) {
  uint8_t bytes[2];
  le_put_u16(bytes, static_cast<uint16_t>(value));
  return compile_emit(bytes, sizeof bytes);
}

int compile_emit_double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t bytes[8];
  le_put_u64(bytes, bits);
  return compile_emit(bytes, sizeof bytes);
}

int compile_emit_opcode(int op) {
  assert(opcode_number_valid(op));
  uint8_t bytes[3];
  return compile_emit(bytes, static_cast<size_t>(opcode_write(bytes, op)));
}

int compile_emit_pstr(const uint8_t *text) { return compile_emit(text, 1u + text[0]); }

int compile_emit_index(int index) {
  constexpr int WORD_FOLLOWS = 255;
  if (index <= WORD_FOLLOWS - 2) return compile_emit_byte(index);
  uint8_t bytes[3] = {WORD_FOLLOWS, 0, 0};
  le_put_u16(bytes + 1, static_cast<uint16_t>(index));
  return compile_emit(bytes, sizeof bytes);
}

int emit_layout_token(int blanks, int line_breaks) {
  if (!compile_keep_layout) return 1;
  if (blanks < 0) {
    // A comment with the blanks around it, verbatim from the source.
    size_t n = static_cast<size_t>(-static_cast<long>(blanks));
    if (n > 0xFFFF) {  // more than a word counts is more than the code holds
      set_compile_error(COMPILE_ERR_TOO_COMPLEX);
      return 0;
    }
    uint8_t head[3] = {OP_COMMENT, 0, 0};
    le_put_u16(head + 1, static_cast<uint16_t>(n));
    return compile_emit(head, sizeof head) && compile_emit(compile_source + line_breaks, n);
  }
  return emit_layout_run(line_breaks, OP_LINE_BREAK, OP_LINE_BREAKS) &&
         emit_layout_run(blanks, OP_BLANK, OP_BLANKS);
}

int emit_marked_layout(int marker, int blanks, int line_breaks) {
  if (!compile_keep_layout || (blanks == 0 && line_breaks == 0)) return 1;
  if (!compile_emit_opcode(marker) || !emit_layout_token(blanks, line_breaks)) return 0;
  bool open = blanks >= 0 && blanks % LAYOUT_COUNT_MAX == 0;
  const uint8_t empty_run[2] = {OP_BLANKS, 0};
  return !open || compile_emit(empty_run, sizeof empty_run);
}

long compile_emit_jump(int op) {
  if (!compile_emit_opcode(op)) return -1;
  long field = compile_code_pos - compile_code_start;
  return compile_emit_u16(0) ? field : -1;
}

void compile_patch_jump(long field, long target) {
  assert(field >= 0 && compile_code_start + field + 2 <= compile_code_pos);
  le_put_u16(compile_code_start + field, static_cast<uint16_t>(target - field));
}

size_t compile_code_length() { return static_cast<size_t>(compile_code_pos - compile_code_start); }

size_t compile_set_code_start(size_t offset) {
  assert(offset <= COMPILE_BLOCK_SIZE);
  if (offset > COMPILE_BLOCK_SIZE) offset = COMPILE_BLOCK_SIZE;
  size_t previous = static_cast<size_t>(compile_code_start - compile_block);
  size_t room = COMPILE_BLOCK_SIZE - offset;
  compile_code_start = compile_block + offset;
  compile_code_limit = compile_code_start + (room < COMPILE_CODE_MAX ? room : COMPILE_CODE_MAX);
  compile_code_pos = compile_code_start;
  return previous;
}

void compile_begin_code() { compile_code_pos = compile_code_start; }
