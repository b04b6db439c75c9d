// Code fragments of the statement compiler: allocation, line markers,
// jumps and their patching, expressions as fragments.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/stmt_impl.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"

namespace {

// Allocates the record and its byte buffer, both zeroed, but links nothing: list, offset and
// marker are the caller's work. Failure sets the compile error and returns null.
CodeFragment *alloc_fragment(size_t n, int prefix) {
  // Marker and code together must fit in 16 bits, because the line marker stores their sum in a
  // u16 field.
  if (n + prefix > 0xFFFF) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
    return nullptr;
  }
  auto *f = static_cast<CodeFragment *>(mem_alloc_zero(sizeof(CodeFragment)));
  uint8_t *bytes = f ? static_cast<uint8_t *>(mem_alloc_zero(n + prefix)) : nullptr;
  if (bytes == nullptr) {
    mem_free_and_null(&f);
    stmt.out_of_memory++;
    set_compile_error(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  f->bytes = bytes;
  f->length = static_cast<uint16_t>(n);
  return f;
}

// The statement's source as far as it is not marked yet, without the
// blanks at its end.
void write_line_marker(CodeFragment *f) {
  uint8_t *m = f->bytes;
  // A statement may yield several fragments; each marker covers just the source consumed since the
  // previous one, possibly zero bytes.
  const char *from = stmt.marker_source ? stmt.marker_source : stmt.cursor;
  const char *to = stmt.cursor > from ? stmt.cursor : from;
  while (to > from && (to[-1] == ' ' || to[-1] == '\t' || to[-1] == '\r' || to[-1] == '\n')) to--;
  m[0] = OP_CALL_EXTERNAL;
  m[1] = 0;  // the debugger's stop flags
  m[2] = CALL_KIND_LINE_MARKER;
  le_put_u32(m + 3, static_cast<uint32_t>(from - stmt.source));
  le_put_u16(m + 7, static_cast<uint16_t>(LINE_MARKER_BYTES + f->length));
  size_t n = static_cast<size_t>(to - from);
  // A source length beyond 65535 is stored as 0 instead of being cut to its low 16 bits.
  le_put_u16(m + 9, static_cast<uint16_t>(n > 0xFFFF ? 0 : n));
  stmt.marker_source = stmt.cursor;
}

void free_list(CodeFragment *f) {
  while (f != nullptr) {
    CodeFragment *next = f->next;
    mem_free_and_null(&f->bytes);
    mem_free_and_null(&f->names);
    mem_free_and_null(&f);
    f = next;
  }
}

}  // namespace

// Appends to the main code and advances the code offset past marker and code: a 3-byte jump takes
// 14 bytes with debugging, 3 without. Once a compile error is set nothing more is emitted.
CodeFragment *new_fragment(size_t n) {
  if (compile_error) return nullptr;
  CodeFragment *f = alloc_fragment(n, stmt.prefix);
  if (f == nullptr) return nullptr;
  f->offset = stmt.code_offset;
  stmt.code_offset += static_cast<uint32_t>(n + stmt.prefix);
  if (stmt.prefix) write_line_marker(f);
  if (stmt.main_tail)
    stmt.main_tail->next = f;
  else
    stmt.main_head = f;
  stmt.main_tail = f;
  return f;
}

uint8_t *fragment_code(CodeFragment *fragment) { return fragment->bytes + stmt.prefix; }

CodeFragment *emit_fragment(int opcode, size_t n) {
  CodeFragment *f = new_fragment(n);
  if (f != nullptr) fragment_code(f)[0] = static_cast<uint8_t>(opcode);
  return f;
}

CodeFragment *emit_code_fragment(const uint8_t *code, size_t n, size_t extra) {
  CodeFragment *f = new_fragment(n + extra);
  if (f != nullptr && n > 0) std::memcpy(fragment_code(f), code, n);
  return f;
}

// Initialisation code carries no line markers, and its offsets count from the start of that code,
// separate from the main code's.
CodeFragment *emit_init_fragment(const uint8_t *code, size_t n) {
  if (compile_error) return nullptr;
  CodeFragment *f = alloc_fragment(n, 0);
  if (f == nullptr) return nullptr;
  std::memcpy(f->bytes, code, n);
  f->offset = stmt.init_size;
  stmt.init_size += static_cast<uint32_t>(n);
  if (stmt.init_tail)
    stmt.init_tail->next = f;
  else
    stmt.init_head = f;
  stmt.init_tail = f;
  return f;
}

CodeFragment *emit_jump() { return emit_fragment(OP_JUMP, 3); }

int compile_statement_expression(size_t *length) {
  int n = compile_formula_text(stmt.cursor);
  // The cursor moves even when compilation failed.
  stmt.cursor = formula_token.start;
  if (n == 0) return 0;
  *length = static_cast<size_t>(n - 1);
  return 1;
}

// The expression is compiled before the fragment is made, so the cursor is already past it when
// the line marker records the source range.
CodeFragment *emit_condition() {
  size_t n = 0;
  if (!compile_statement_expression(&n)) return nullptr;
  CodeFragment *f = emit_code_fragment(compile_code_start, n, 3);
  if (f != nullptr) fragment_code(f)[n] = OP_STMT_JUMP_FALSE;
  return f;
}

void patch_jump(CodeFragment *fragment, uint32_t target) {
  if (fragment == nullptr) return;
  // The displacement is relative to its own two bytes, the fragment's last. Without debugging, a
  // jump at offset 100 has its field at 101, so target 120 stores 19; with the 11-byte marker the
  // field is at 112 and 8 is stored.
  uint32_t field = fragment->offset + stmt.prefix + fragment->length - 2;
  long displacement = static_cast<long>(target) - static_cast<long>(field);
  if (displacement < -32768 || displacement > 32767) {
    set_compile_error(SERR_JUMP_TOO_FAR);
    stmt.fatal = true;
    return;
  }
  le_put_u16(fragment_code(fragment) + fragment->length - 2, static_cast<uint16_t>(displacement));
}

void patch_jump_here(CodeFragment *fragment) { patch_jump(fragment, stmt.code_offset); }

void patch_exit_list(CodeFragment *from, int depth) {
  for (CodeFragment *f = from; f != nullptr; f = f->next) {
    if (f->depth_tag != depth) continue;
    patch_jump_here(f);
    // Cleared so that a later block at the same depth does not redirect this jump to its own end.
    f->depth_tag = 0;
  }
}

void free_fragments() {
  free_list(stmt.main_head);
  free_list(stmt.init_head);
  stmt.main_head = stmt.main_tail = stmt.init_head = stmt.init_tail = nullptr;
}
