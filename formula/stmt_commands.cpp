// Command statements: the statement syntax walk over the nodes of the
// commands file, the command buffer, and the arguments in the argument
// stream of formula/arg_encode.h (constant expressions folded into
// literals at compile time).
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "formula/arg_encode.h"
#include "formula/array_subscripts.h"
#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "formula/compile.h"
#include "formula/interpreter.h"
#include "formula/lexer.h"
#include "formula/stmt_impl.h"
#include "formula/value_stack.h"
#include "foundation/blank_skip.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"

namespace {

// Words of a core message read before the text (the data loop's commands).
struct WordQueue {
  char words[PSTR_MAX_LEN + 2];
  const char *next;  // the next word in `words`, or null
};
WordQueue queued{};

int fail(int error) {
  set_compile_error(error);
  return 0;
}

// The command buffer --------------------------------------------------------

// Room for n more bytes at the end of the command; null (error 11 or 21)
// when the command would grow beyond its limit or memory runs out.
uint8_t *command_room(size_t n) {
  size_t need = stmt.command_length + n;
  if (need > COMMAND_BYTES_MAX) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
    return nullptr;
  }
  if (need > stmt.command_capacity) {
    size_t capacity = stmt.command_capacity ? stmt.command_capacity : COMMAND_BYTES_INITIAL;
    while (capacity < need) capacity *= 2;
    if (capacity > COMMAND_BYTES_MAX + 16) capacity = COMMAND_BYTES_MAX + 16;
    if (!mem_resize(&stmt.command, stmt.command_capacity, capacity)) {
      stmt.out_of_memory++;
      set_compile_error(ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    stmt.command_capacity = capacity;
  }
  return stmt.command + stmt.command_length;
}

int command_byte(int byte) {
  uint8_t *p = command_room(1);
  if (p == nullptr) return 0;
  *p = static_cast<uint8_t>(byte);
  stmt.command_length++;
  return 1;
}

// Syntax words ----------------------------------------------------------------

bool syntax_word_char(unsigned char c) {
  return (CharClassTable[c] & (CC_UPPER | CC_LOWER | CC_DIGIT)) || c == '.' || c == '_' ||
         c == ':' || c == '!' || c == '-';
}

// The next word of the statement: from the queued message words first,
// else at the cursor (its first character whatever it is, then word
// characters). `consumed` is where the cursor goes when it is taken.
void next_syntax_word(char *word, const char **consumed, bool *from_queue) {
  *from_queue = false;
  if (queued.next != nullptr) {
    const char *p = queued.next;
    size_t n = 0;
    while (*p != '\0' && *p != ' ' && n < TOKEN_TEXT_MAX) word[n++] = *p++;
    word[n] = '\0';
    *from_queue = true;
    *consumed = stmt.cursor;
    return;
  }
  const char *p = stmt.cursor;
  text_skip_blanks_comments(&p);
  size_t n = 0;
  if (*p != '\0') {
    word[n++] = *p++;
    while (syntax_word_char(static_cast<unsigned char>(*p)) && n < TOKEN_TEXT_MAX) word[n++] = *p++;
  }
  word[n] = '\0';
  *consumed = p;
}

void take_queued_word() {
  const char *p = queued.next;
  while (*p != '\0' && *p != ' ') p++;
  while (*p == ' ') p++;
  queued.next = *p != '\0' ? p : nullptr;
}

bool words_equal(const char *a, const char *b) {
  for (;; a++, b++) {
    unsigned char x = UpperCaseTable[static_cast<unsigned char>(*a)];
    unsigned char y = UpperCaseTable[static_cast<unsigned char>(*b)];
    if (x != y) return false;
    if (*a == '\0') return true;
  }
}

const SyntaxNode *syntax_node(size_t index) {
  if (commands_file.syntax_nodes == nullptr || index >= commands_file.header[CMDH_NODE_COUNT])
    return nullptr;
  return &commands_file.syntax_nodes[index];
}

bool keyword_matches(const SyntaxNode *node, const char *word) {
  if ((node->word & SYNTAX_TYPE_MASK) != SYNTAX_KEYWORD) return false;
  const char *keyword = cmdfile_keyword(node->word & SYNTAX_KEYWORD_MASK);
  return keyword != nullptr && keyword[0] != '\0' && words_equal(keyword, word);
}

// Constant arguments ------------------------------------------------------------

// Runs the constant code at compile_code_start and writes its result as a
// literal item at `out`; 0 when the result has no literal form.
size_t fold_constant(uint8_t *out) {
  const uint8_t *saved_pc = vm_pc;
  if (vstack_push(vm_sp) == nullptr) return 0;
  const uint32_t top = vstack_index(vm_sp);
  vm_pc = compile_code_start;
  run_bytecode();
  vm_pc = saved_pc;
  ValueRecord *result = vstack_at(top + 1);
  size_t n = arg_encode_constant(out, result);
  vm_release_value(result);
  std::memset(result, 0, sizeof *result);
  vm_sp = vstack_at(top);
  return n;
}

// An expression argument (kinds 0 to 2).
int compile_expression_arg(const char **cursor, bool reference_first) {
  compile_formula_flags = 0;
  int n = reference_first ? compile_arg_expression(*cursor) : compile_formula_text(*cursor);
  *cursor = formula_token.start;
  text_skip_blanks_comments(cursor);
  if (n == 0) return 0;
  uint8_t *out = command_room(ARG_EXPR_LONG_HEADER + static_cast<size_t>(n));
  if (out == nullptr) return 0;
  if (formula_flags_constant(compile_formula_flags)) {
    size_t literal = fold_constant(out);
    if (literal > 0) {
      stmt.command_length += literal;
      return 1;
    }
  }
  size_t written = arg_encode_expression(out, compile_code_start, static_cast<size_t>(n));
  if (written == 0) return fail(COMPILE_ERR_TOO_COMPLEX);
  stmt.command_length += written;
  return 1;
}

bool take_char(const char **cursor, char c) {
  text_skip_blanks_comments(cursor);
  if (**cursor != c) return false;
  (*cursor)++;
  return true;
}

// A point (2 values) or a triple (3): mode byte, "(" values ")".
int compile_point_arg(const char **cursor, int values) {
  int mode = take_char(cursor, '+') ? ARG_POINT_RELATIVE : ARG_POINT_ABSOLUTE;
  if (!command_byte(mode)) return 0;
  if (!take_char(cursor, '(')) return fail(COMPILE_ERR_NO_PARENTHESIS);
  for (int i = 0; i < values; i++) {
    if (i > 0 && !take_char(cursor, static_cast<char>(lexer_list_separator())))
      return fail(COMPILE_ERR_ARGUMENT_COUNT);
    if (!compile_expression_arg(cursor, false)) return 0;
  }
  if (!take_char(cursor, ')')) return fail(COMPILE_ERR_CLOSE_EXPECTED);
  return 1;
}

// Reads a variable at the cursor with the lexer. 1 with its kind and index
// and the cursor after it; 0 (nothing recorded) when the text there is no
// variable.
int read_variable(const char **cursor, int *var_kind, int *index) {
  compile_source = compile_cursor = *cursor;
  formula_next_token();
  if (compile_error || formula_token.kind != OP_VARIABLE) return 0;
  *var_kind = formula_token.var_kind;
  *index = formula_token.var_index;
  *cursor = compile_cursor;
  return 1;
}

bool subscript_follows(const char *cursor) {
  text_skip_blanks_comments(&cursor);
  return *cursor == '[';
}

// A variable argument of kinds 5 to 9 (after any leading byte of kind 10).
int compile_variable_arg(const char **cursor, int kind, int var_kind, int index) {
  uint8_t *out = command_room(4);
  if (out == nullptr) return 0;
  out[0] = static_cast<uint8_t>(var_kind);
  stmt.command_length += 1 + bytecode_write_index(out + 1, static_cast<unsigned>(index));
  bool subscripted = subscript_follows(*cursor);
  if (kind == SARG_VARIABLE) {
    if (subscripted) return fail(SERR_SUBSCRIPTED_ARGUMENT);
    return command_byte(0);
  }
  if (!subscripted) return kind == SARG_VARIABLE_SUBSCRIPTED ? 1 : command_byte(0);
  // The subscripts as argument items: the descriptor and up to two index
  // expressions for each of three subscripts.
  constexpr size_t most = 2 + 6 * (ARG_EXPR_LONG_HEADER + COMPILE_CODE_MAX);
  uint8_t *at = command_room(most);
  if (at == nullptr) return 0;
  uint8_t *end = at;
  compile_begin_code();
  compile_source = compile_cursor = *cursor;
  if (compile_subscripts(0, 0, 0, var_kind, index, &end, SUBSCRIPTS_ARGUMENT)) return 0;
  // Ranged subscripts (every kind but a single index) as the slot allows.
  uint16_t descriptor = le_get_u16(at);
  int ranged = 0;
  for (int k = 1; k <= (descriptor & 3); k++) ranged += ((descriptor >> (4 * k)) & 0xF) != 1;
  if (kind == 8 && ranged == 0) return fail(ERR_SUBSCRIPTS_NOT_ALLOWED);
  if (kind == 8 && ranged > 1) return fail(SERR_ONE_RANGE);
  if ((kind == 6 || kind == 7) && ranged > 0) return fail(SERR_NO_RANGE);
  stmt.command_length += static_cast<size_t>(end - at);
  *cursor = compile_cursor;
  return 1;
}

// Whether the text after a variable continues an expression.
bool expression_continues() {
  compile_operand_expected--;
  formula_next_token();
  compile_operand_expected++;
  const FormulaToken &t = formula_token;
  return t.kind != TOKEN_END && (t.level > 0 || opcode_class(t.kind) == OPCLASS_POSTFIX);
}

}  // namespace

int compile_statement_arg(const char **cursor, int kind) {
  if (compile_error) return 0;
  switch (kind) {
    case 0:
    case 1:
      return compile_expression_arg(cursor, false);
    case SARG_REFERENCE:
      return compile_expression_arg(cursor, true);
    case SARG_POINT:
      return compile_point_arg(cursor, 2);
    case SARG_TRIPLE:
      return compile_point_arg(cursor, 3);
    case SARG_VARIABLE:
    case 6:
    case 7:
    case 8:
    case 9: {
      int var_kind = 0, index = 0;
      if (!read_variable(cursor, &var_kind, &index)) return 0;
      return compile_variable_arg(cursor, kind, var_kind, index);
    }
    case SARG_VARIABLE_OR_EXPRESSION: {
      int var_kind = 0, index = 0;
      const char *start = *cursor;
      if (read_variable(cursor, &var_kind, &index) && !expression_continues() && !compile_error) {
        return command_byte(0) && compile_variable_arg(cursor, 9, var_kind, index);
      }
      compile_error = 0;
      *cursor = start;
      return compile_expression_arg(cursor, true);
    }
    default:
      return fail(COMPILE_ERR_SYNTAX);
  }
}

int compile_statement_syntax() {
  stmt.command_length = 0;
  if (!command_byte(0)) return 0;  // the command number, known at the end
  const SyntaxNode *node = nullptr;
  size_t roots = commands_file.header[CMDH_ROOT_COUNT];
  for (size_t i = 0; i < roots && node == nullptr; i++) {
    const SyntaxNode *root = syntax_node(i);
    if (root != nullptr && keyword_matches(root, stmt_word)) node = root;
  }
  if (node == nullptr) return fail(COMPILE_ERR_SYNTAX);
  for (;;) {
    if (compile_error) return 0;
    if (node->word & SYNTAX_END) {
      stmt.command[0] = static_cast<uint8_t>(node->index & 0xFF);
      return static_cast<int>(stmt.command_length);
    }
    char word[TOKEN_TEXT_MAX + 1];
    const char *consumed = nullptr;
    bool from_queue = false;
    next_syntax_word(word, &consumed, &from_queue);
    const SyntaxNode *chosen = nullptr, *fallback = nullptr;
    for (size_t i = 0; i < node->count; i++) {
      const SyntaxNode *child = syntax_node(static_cast<size_t>(node->index) + i);
      if (child == nullptr) return fail(COMPILE_ERR_SYNTAX);
      if ((child->word & SYNTAX_TYPE_MASK) != SYNTAX_KEYWORD) {
        fallback = child;
      } else if (word[0] != '\0' && keyword_matches(child, word)) {
        chosen = child;
        break;
      }
    }
    if (chosen != nullptr) {
      if (from_queue)
        take_queued_word();
      else
        stmt.cursor = consumed;
      node = chosen;
      continue;
    }
    if (fallback == nullptr) return fail(COMPILE_ERR_SYNTAX);
    node = fallback;
    switch (node->word & SYNTAX_TYPE_MASK) {
      case SYNTAX_LITERAL:
        if (!command_byte(node->word & 0xFF)) return 0;
        break;
      case SYNTAX_ARGUMENT: {
        int kind = node->word & SYNTAX_ARG_KIND_MASK;
        if (!(node->word & SYNTAX_ARG_LIST)) {
          if (!compile_statement_arg(&stmt.cursor, kind)) return fail(COMPILE_ERR_SYNTAX);
          break;
        }
        size_t count_at = stmt.command_length;
        uint8_t *p = command_room(1);
        if (p == nullptr) return 0;
        stmt.command_length += arg_encode_list_first(p);
        for (;;) {
          if (!compile_statement_arg(&stmt.cursor, kind)) return fail(COMPILE_ERR_SYNTAX);
          if (!take_char(&stmt.cursor, static_cast<char>(lexer_list_separator()))) break;
          if ((p = command_room(1)) == nullptr) return 0;
          stmt.command_length += arg_encode_list_more(stmt.command + count_at, p);
        }
        if ((p = command_room(1)) == nullptr) return 0;
        stmt.command_length += arg_encode_list_end(p);
        break;
      }
      default:
        return fail(COMPILE_ERR_SYNTAX);
    }
  }
}

int compile_command_statement() {
  int n = compile_statement_syntax();
  if (n == 0) return 0;
  size_t length = static_cast<size_t>(n);
  CodeFragment *f;
  if (length <= 254) {
    f = emit_fragment(OP_STATEMENT, length + 2);
    if (f == nullptr) return 0;
    fragment_code(f)[1] = static_cast<uint8_t>(length + 1);
    std::memcpy(fragment_code(f) + 2, stmt.command, length);
  } else {
    if (length + 3 > 0xFFFF) return fail(COMPILE_ERR_TOO_COMPLEX);
    f = emit_fragment(OP_LONG_STATEMENT, length + 3);
    if (f == nullptr) return 0;
    le_put_u16(fragment_code(f) + 1, static_cast<uint16_t>(length + 2));
    std::memcpy(fragment_code(f) + 3, stmt.command, length);
  }
  return 1;
}

int compile_command_from_message(int message) {
  msg_copy_cstr(message, queued.words);
  // The first word stands for the statement word, the rest are read first.
  char *p = queued.words;
  while (*p == ' ') p++;
  size_t n = 0;
  while (p[n] != '\0' && p[n] != ' ' && n < TOKEN_TEXT_MAX) {
    stmt_word[n] = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(p[n])]);
    n++;
  }
  stmt_word[n] = '\0';
  p += n;
  while (*p == ' ') p++;
  queued.next = *p != '\0' ? p : nullptr;
  int ok = compile_command_statement();
  queued.next = nullptr;
  if (!ok) set_compile_error(COMPILE_ERR_SYNTAX);
  return ok;
}

void free_command_buffer() {
  mem_free_and_null(&stmt.command);
  stmt.command_length = stmt.command_capacity = 0;
}
