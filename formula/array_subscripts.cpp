#include "formula/array_subscripts.h"

#include <cstring>

#include "data/messages.h"
#include "formula/arg_encode.h"
#include "formula/array_ops.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"

namespace {

void skip_blanks() {
  while (*compile_cursor != '\0' &&
         (CharClassTable[static_cast<unsigned char>(*compile_cursor)] & CC_BLANK))
    compile_cursor++;
}

// Whether ".." stands at the cursor; consumes it (and a third dot).
bool compile_is_range_dots() {
  if (compile_cursor[0] != '.' || compile_cursor[1] != '.') return false;
  compile_cursor += compile_cursor[2] == '.' ? 3 : 2;
  return true;
}

// Whether the subscript ends at the cursor ("," or "]").
bool at_subscript_end() {
  skip_blanks();
  char c = *compile_cursor;
  return c == ']' || static_cast<unsigned char>(c) == lexer_list_separator();
}

// Where the index expressions go.
struct IndexSink {
  int mode;
  uint8_t **arg_cursor;  // argument mode: the next item goes here
};

// The length of the index expression at `p`: up to the list separator,
// "]" or ".." that stands outside parentheses, brackets and quoted texts.
// Cut off so, "2..4" cannot read as the number "2." and ".4".
size_t index_length(const char *p) {
  const char *q = p;
  int depth = 0;
  for (; *q != '\0'; q++) {
    char c = *q;
    if (c == '"') {
      while (q[1] != '\0' && q[1] != '"') q++;
      if (q[1] == '"') q++;
    } else if (c == '(' || c == '[') {
      depth++;
    } else if ((c == ')' || c == ']') && depth > 0) {
      depth--;
    } else if (depth == 0 && (c == ']' || static_cast<unsigned char>(c) == lexer_list_separator() ||
                              (c == '.' && q[1] == '.'))) {
      break;
    }
  }
  return static_cast<size_t>(q - p);
}

// Compiles one index expression at the cursor: into the code, or, in
// argument mode, as an argument item of its own. Leaves the cursor just
// after it. Returns the compile error word.
int compile_index(const IndexSink *sink) {
  const char *start = compile_cursor;
  size_t length = index_length(start);
  char text[COMPILE_CODE_MAX];
  if (length >= sizeof text) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
    return compile_error;
  }
  std::memcpy(text, start, length);
  text[length] = '\0';
  // The expression is compiled from its own copy, then the cursor goes on
  // in the text after it.
  const char *source = compile_source;
  compile_source = compile_cursor = text;
  if (sink->mode == SUBSCRIPTS_ARGUMENT) compile_begin_code();
  formula_next_token();
  if (!compile_error && !parse_expression(0) &&
      (formula_token.kind != TOKEN_END || formula_token.text_length != 0)) {
    set_compile_error(COMPILE_ERR_SYNTAX);
  }
  compile_source = source;
  compile_cursor = start + length;
  if (compile_error || sink->mode != SUBSCRIPTS_ARGUMENT) return compile_error;
  if (!compile_emit_byte(OP_END)) return compile_error;
  size_t code_length = compile_code_length();
  size_t written = arg_encode_expression(*sink->arg_cursor, compile_code_start, code_length);
  if (written == 0) set_compile_error(COMPILE_ERR_TOO_COMPLEX);
  *sink->arg_cursor += written;
  return compile_error;
}

// One subscript at the cursor: its kind, or 0 after an error.
int compile_subscript(const IndexSink *sink, bool forbid) {
  if (at_subscript_end()) {
    set_compile_error(ERR_MALFORMED_SUBSCRIPTS);
    return 0;
  }
  char c = *compile_cursor;
  if (c == '*' || c == '?') {
    if (forbid) {
      set_compile_error(ERR_SUBSCRIPT_FORM_HERE);
      return 0;
    }
    compile_cursor++;
    if (c == '?' || at_subscript_end()) return c == '?' ? SUBSCRIPT_FIT : SUBSCRIPT_ALL;
    return compile_index(sink) ? 0 : SUBSCRIPT_RESIZE;
  }
  if (compile_index(sink)) return 0;
  skip_blanks();
  if (forbid || !compile_is_range_dots()) return SUBSCRIPT_ONE;
  skip_blanks();
  c = *compile_cursor;
  if (c == '?') {
    compile_cursor++;
    return SUBSCRIPT_FROM_FIT;
  }
  if (c == '*') {
    compile_cursor++;
    if (at_subscript_end()) return SUBSCRIPT_FROM;
    return compile_index(sink) ? 0 : SUBSCRIPT_RANGE_RESIZE;
  }
  return compile_index(sink) ? 0 : SUBSCRIPT_RANGE;
}

}  // namespace

int compile_subscripts(int blanks, int line_breaks, int op, int var_kind, int var_index,
                       uint8_t **arg_cursor, int mode) {
  if (compile_error) return compile_error;
  skip_blanks();
  if (*compile_cursor != '[') {
    set_compile_error(ERR_MALFORMED_SUBSCRIPTS);
    return compile_error;
  }
  compile_cursor++;
  // The descriptor goes first among the argument items; the index
  // expressions follow it.
  uint8_t *descriptor_at = nullptr;
  if (mode == SUBSCRIPTS_ARGUMENT) {
    descriptor_at = *arg_cursor;
    *arg_cursor += 2;
  }
  IndexSink sink = {mode, arg_cursor};
  bool forbid = op == OP_ARRAY_NEW;
  unsigned descriptor = 0;
  int count = 0;
  for (;;) {
    if (count == ARRAY_MAX_DIMS) {
      set_compile_error(ERR_MALFORMED_SUBSCRIPTS);
      return compile_error;
    }
    int kind = compile_subscript(&sink, forbid);
    if (kind == 0) return compile_error;
    descriptor |= static_cast<unsigned>(kind) << (4 * ++count);
    skip_blanks();
    char c = *compile_cursor;
    if (c == ']') {
      compile_cursor++;
      break;
    }
    if (static_cast<unsigned char>(c) != lexer_list_separator()) {
      set_compile_error(ERR_MALFORMED_SUBSCRIPTS);
      return compile_error;
    }
    compile_cursor++;
  }
  descriptor |= static_cast<unsigned>(count);
  if (mode == SUBSCRIPTS_ARGUMENT) {
    le_put_u16(descriptor_at, static_cast<uint16_t>(descriptor));
    return compile_error;
  }
  OpcodeDescriptor d;
  if (opcode_descriptor(op, &d)) compile_formula_flags |= d.flags;
  emit_layout_token(blanks, line_breaks);
  compile_emit_opcode(op);
  compile_emit_u16(static_cast<int>(descriptor));
  if (op != OP_ARRAY_NEW) {
    compile_emit_byte(var_kind);
    compile_emit_index(var_index);
  }
  return compile_error;
}
