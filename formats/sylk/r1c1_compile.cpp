// The compiler of SYLK formula text: R1C1 references and the converter
// table's function names, into the native bytecode. It writes through the
// formula compiler's checked emit path and records its failures in the
// compile error word.
#include <cmath>
#include <cstring>

#include "formats/sylk/r1c1.h"
#include "formats/sylk/r1c1_names.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/error_names.h"
#include "formula/lexer.h"
#include "foundation/blank_skip.h"
#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"

static_assert(SYLK_CODE_SIZE == COMPILE_CODE_MAX, "the SYLK code buffer holds the compiler's code");

namespace {

constexpr int TOKEN_WORD = -1;         // a word that names no function
constexpr int TOKEN_OTHER = -2;        // a character no operator starts
constexpr int TOKEN_CONCATENATE = -3;  // the function form of "&"
constexpr int TOKEN_CONSTANT = -4;     // #N/A, TRUE or FALSE: a function of ours without arguments
constexpr uint16_t NOT_AVAILABLE = 0xFFFF;  // the error na() gives
constexpr int STRING_MAX = 254;             // characters of a string constant
constexpr int OPERAND_DEPTH_MAX = COMPILE_TERM_DEPTH_MAX;

struct Token {
  int kind = OP_END;  // an opcode, TOKEN_WORD or TOKEN_OTHER
  double number = 0;
  LenString text[PSTR_MAX_LEN + 2] = {};  // a word (with "." as "_") or a string
  bool reference_argument = false;        // the first token of a reference argument
  int constant = 0;                       // the function of a TOKEN_CONSTANT
};

struct Compiler {
  const char *p = nullptr;
  Token token;
  bool sign_mode = true;            // at the start of an operand
  bool reference_argument = false;  // the next token starts a reference argument
  bool a1_form = false;             // A1 references, ";" between arguments
  int depth = 0;
};

// The first character after blanks and comments from `p`.
char char_after_blanks(const char *p) { return **text_skip_blanks_comments(&p); }

uint16_t char_class(unsigned char c) { return CharClassTable[c]; }
bool is_letter(unsigned char c) { return (char_class(c) & (CC_UPPER | CC_LOWER)) != 0; }
bool is_digit(unsigned char c) { return (char_class(c) & CC_DIGIT) != 0; }
// Letters, digits and the other characters of names.
bool is_word_char(unsigned char c) {
  return is_letter(c) || is_digit(c) || (char_class(c) & CC_NAME);
}

void read_word(Compiler *cc) {
  Token &t = cc->token;
  int brackets = 0;
  size_t n = 0;
  for (;; cc->p++) {
    unsigned char c = static_cast<unsigned char>(*cc->p);
    if (c == '[') {
      brackets++;
    } else if (c == ']') {
      brackets--;
    } else if (!(is_word_char(c) || c == '!' || ((c == '+' || c == '-') && brackets > 0) ||
                 (c == '$' && cc->a1_form))) {
      break;
    }
    if (n == PSTR_MAX_LEN) {  // no name or reference is that long
      t.kind = TOKEN_OTHER;
      return;
    }
    t.text[++n] = c == '.' ? '_' : c;
  }
  t.text[0] = static_cast<LenString>(n);
  t.text[n + 1] = '\0';
  t.kind = TOKEN_WORD;
  const char *name = reinterpret_cast<const char *>(t.text + 1);
  if (char_after_blanks(cc->p) != '(') {
    // A truth value written bare, as the lookups' last argument is.
    const int op = sylk_function_by_name(name, n);
    if (op == OP_TRUE || op == OP_FALSE) {
      t.kind = TOKEN_CONSTANT;
      t.constant = op;
    }
    return;
  }
  int op = sylk_function_by_name(name, n);
  if (op >= 0) t.kind = op;
  if (sylk_is_concatenate(name, n)) t.kind = TOKEN_CONCATENATE;
}

// An error constant: #N/A is what na() gives; the other errors have no
// function of ours that gives them, and fail.
bool read_error_constant(Compiler *cc) {
  uint16_t code = 0;
  size_t n = 0;
  if (!error_by_counterpart(cc->p, &code, &n) || code != NOT_AVAILABLE) return false;
  cc->p += n;
  cc->token.kind = TOKEN_CONSTANT;
  cc->token.constant = OP_NA;
  return true;
}

bool read_number(Compiler *cc) {
  Token &t = cc->token;
  IntlPointGuard point;
  const char *start = cc->p;
  text_to_real(&cc->p, &t.number);
  if (cc->p == start || !std::isfinite(t.number)) return false;
  if (*cc->p == '%') {
    cc->p++;
    t.number *= 0.01;
  }
  t.kind = OP_NUMBER;
  return true;
}

bool read_string(Compiler *cc) {
  const char *end = std::strchr(cc->p + 1, '"');
  if (end == nullptr || end - cc->p - 1 > STRING_MAX) return false;
  size_t n = static_cast<size_t>(end - cc->p - 1);
  cc->token.text[0] = static_cast<LenString>(n);
  std::memcpy(cc->token.text + 1, cc->p + 1, n);
  cc->token.kind = OP_TEXT;
  cc->p = end + 1;
  return true;
}

// An operator of the commands file (opcodes 36 to 72), the longest that
// matches; names made of letters are words.
void read_operator(Compiler *cc) {
  if (cc->a1_form && *cc->p == ';') {
    cc->token.kind = OP_LIST_SEPARATOR;
    cc->p++;
    return;
  }
  size_t best = 0;
  int kind = TOKEN_OTHER;
  for (int op = OP_LIST_SEPARATOR; op <= OP_MILLIMETRE; op++) {
    const char *name = opcode_name(op);
    size_t n = std::strlen(name);
    if (n > best && !is_letter(static_cast<unsigned char>(name[0])) &&
        std::strncmp(cc->p, name, n) == 0) {
      best = n;
      kind = op;
    }
  }
  cc->token.kind = kind;
  cc->p += best > 0 ? best : 1;
}

bool starts_number(const Compiler *cc) {
  unsigned char c = static_cast<unsigned char>(cc->p[0]);
  if (is_digit(c)) return true;
  bool sign = c == '+' || c == '-' || c == '.';
  return sign && cc->sign_mode && is_digit(static_cast<unsigned char>(cc->p[1]));
}

// Reads the next token; the sign mode is cleared for the one after it,
// the caller sets it again where an operand starts.
void next_token(Compiler *cc) {
  Token &t = cc->token;
  t.reference_argument = cc->reference_argument;
  cc->reference_argument = false;
  text_skip_blanks_comments(&cc->p);
  unsigned char c = static_cast<unsigned char>(*cc->p);
  bool ok = true;
  if (c == '\0') {
    t.kind = OP_END;
  } else if (is_letter(c) || (c == '$' && cc->a1_form)) {
    read_word(cc);
  } else if (starts_number(cc)) {
    ok = read_number(cc);
  } else if (c == '"') {
    ok = read_string(cc);
  } else if (c == '#') {
    ok = read_error_constant(cc);
  } else {
    read_operator(cc);
  }
  if (!ok) t.kind = TOKEN_OTHER;
  cc->sign_mode = false;
}

void next_operand_token(Compiler *cc) {
  cc->sign_mode = true;
  next_token(cc);
}

// The formula flags of operands and functions (operators keep their
// precedence level in the same byte).
void note_flags(int op) {
  OpcodeDescriptor d;
  if ((op <= OP_COMMENT || (op > OP_MILLIMETRE && op != OP_PERCENT)) && opcode_descriptor(op, &d)) {
    compile_formula_flags |= d.flags;
  }
}

void emit_op(int op) {
  note_flags(op);
  compile_emit_opcode(op);
}

int expression(Compiler *cc, int level);
int operand(Compiler *cc);

int operator_level(int kind) {
  switch (kind) {
    case OP_CONCAT:
    case OP_AND:
    case OP_OR:
      return 1;
    case OP_EQUAL:
    case OP_GREATER:
    case OP_GREATER_EQUAL:
    case OP_LESS:
    case OP_LESS_EQUAL:
    case OP_NOT_EQUAL:
      return 2;
    case OP_ADD:
    case OP_SUBTRACT:
      return 3;
    case OP_MULTIPLY:
    case OP_DIVIDE:
      return 4;
    case OP_POWER:
      return 5;
    default:
      return 0;
  }
}

int expect(Compiler *cc, int kind, int error) {
  if (cc->token.kind != kind) return set_compile_error(error);
  return 0;
}

// The argument count byte follows a function whose counts differ or
// whose descriptor asks for it.
void emit_call(int op, const OpcodeDescriptor &d, int count) {
  emit_op(op);
  if (d.min_args != d.max_args || (d.flags & OPFLAG_COUNT_BYTE)) compile_emit_byte(count);
}

// AND, OR and concatenate as functions: each further argument is combined
// with the ones before it, both sides marked as parenthesised. One
// argument alone is itself, joined to the empty text for concatenate.
int operator_call(Compiler *cc, int op) {
  next_token(cc);
  if (expect(cc, OP_OPEN_PAREN, COMPILE_ERR_NO_PARENTHESIS)) return compile_error;
  for (int i = 0;; i++) {
    next_operand_token(cc);
    if (i > 0) compile_emit_opcode(OP_PARENTHESISED);
    if (expression(cc, 1)) return compile_error;
    if (i > 0) {
      compile_emit_opcode(OP_PARENTHESISED);
      compile_emit_opcode(op);
    }
    if (cc->token.kind != OP_LIST_SEPARATOR) {
      if (i == 0 && op == OP_CONCAT) {
        compile_emit_opcode(OP_TEXT);
        compile_emit_byte(0);
        compile_emit_opcode(op);
      }
      break;
    }
  }
  if (expect(cc, OP_CLOSE_PAREN, COMPILE_ERR_CLOSE_EXPECTED)) return compile_error;
  next_token(cc);
  return compile_error;
}

int not_call(Compiler *cc) {
  next_token(cc);
  if (expect(cc, OP_OPEN_PAREN, COMPILE_ERR_NO_PARENTHESIS)) return compile_error;
  next_operand_token(cc);
  if (expression(cc, 1) || expect(cc, OP_CLOSE_PAREN, COMPILE_ERR_CLOSE_EXPECTED)) {
    return compile_error;
  }
  compile_emit_opcode(OP_PARENTHESISED);
  compile_emit_opcode(OP_NOT);
  next_token(cc);
  return compile_error;
}

// IF: the condition, a false jump past the second argument and the jump
// that follows it, the second argument, a jump past the third, the third.
int if_call(Compiler *cc) {
  OpcodeDescriptor d;
  opcode_descriptor(OP_IF, &d);
  next_token(cc);
  if (expect(cc, OP_OPEN_PAREN, COMPILE_ERR_NO_PARENTHESIS)) return compile_error;
  long jumps[2] = {-1, -1};
  for (int i = 0; i < 3; i++) {
    if (i > 0 && expect(cc, OP_LIST_SEPARATOR, COMPILE_ERR_ARGUMENT_COUNT)) return compile_error;
    if (i > 0) {
      jumps[i - 1] = compile_emit_jump(i == 1 ? OP_JUMP_FALSE : OP_JUMP);
      if (jumps[i - 1] < 0) return compile_error;
    }
    if (i == 2) compile_patch_jump(jumps[0], static_cast<long>(compile_code_length()));
    next_operand_token(cc);
    if (expression(cc, 1)) return compile_error;
  }
  if (cc->token.kind == OP_LIST_SEPARATOR) return set_compile_error(COMPILE_ERR_ARGUMENT_COUNT);
  if (expect(cc, OP_CLOSE_PAREN, COMPILE_ERR_CLOSE_EXPECTED)) return compile_error;
  emit_call(OP_IF, d, 3);
  if (!compile_error) compile_patch_jump(jumps[1], static_cast<long>(compile_code_length()));
  next_token(cc);
  return compile_error;
}

bool is_lookup(int op) { return op == OP_HLOOKUP || op == OP_VLOOKUP; }

int function_call(Compiler *cc, int op) {
  next_token(cc);
  if (expect(cc, OP_OPEN_PAREN, COMPILE_ERR_NO_PARENTHESIS)) return compile_error;
  bool empty = char_after_blanks(cc->p) == ')';
  if (!empty && op == OP_COLUMN) op = OP_REF_COLUMN;
  if (!empty && op == OP_ROW) op = OP_REF_ROW;
  OpcodeDescriptor d;
  if (!opcode_descriptor(op, &d)) return set_compile_error(COMPILE_ERR_SYNTAX);
  int count = 0;
  if (empty) {
    next_token(cc);
  } else {
    for (;;) {
      cc->reference_argument = count == 0 && (d.flags & OPFLAG_REF_FIRST_ARG);
      next_operand_token(cc);
      const size_t start = compile_code_length();
      if (expression(cc, 1)) return compile_error;
      if (count == d.max_args && is_lookup(op)) {
        // The exact-match argument goes: ours looks up as it always does.
        compile_code_pos = compile_code_start + start;
        if (cc->token.kind == OP_LIST_SEPARATOR)
          return set_compile_error(COMPILE_ERR_ARGUMENT_COUNT);
        break;
      }
      if (sylk_argument_counts_from_one(op, count, d.max_args)) {
        compile_emit_opcode(OP_SUBTRACT_IMMEDIATE);
        compile_emit_double(1);
      }
      count++;
      if (cc->token.kind != OP_LIST_SEPARATOR || count > d.max_args) break;
    }
  }
  if (count < d.min_args || count > d.max_args)
    return set_compile_error(COMPILE_ERR_ARGUMENT_COUNT);
  if (expect(cc, OP_CLOSE_PAREN, COMPILE_ERR_CLOSE_EXPECTED)) return compile_error;
  emit_call(op, d, count);
  next_token(cc);
  return compile_error;
}

// The link number of a document named in a reference.
int link_of(const LenString *document) {
  if (current_document == nullptr || !doc_find_or_add_link(current_document, document)) {
    set_compile_error(COMPILE_ERR_SYNTAX);
    return -1;
  }
  return doc_current_link;
}

void emit_reference(const R1C1Range &r, uint16_t flags, int link, bool reference_argument) {
  bool one_cell = r.first_row == r.last_row && r.first_column == r.last_column &&
                  (flags & 1) == ((flags >> 2) & 1) && (flags & 2) == ((flags >> 2) & 2);
  if (one_cell) {
    int op = OP_CELL + ((flags & 1) ? 2 : 0) + ((flags & 2) ? 1 : 0) + (reference_argument ? 4 : 0);
    emit_op(link >= 0 ? op + OP_LINK_CELL : op);
    if (link >= 0) compile_emit_byte(link);
    compile_emit_u16(r.first_row);
    compile_emit_u16(r.first_column);
    return;
  }
  emit_op(link >= 0 ? OP_LINK_RANGE : OP_RANGE);
  if (link >= 0) compile_emit_byte(link);
  compile_emit_byte(flags);
  compile_emit_u16(r.first_row);
  compile_emit_u16(r.last_row);
  compile_emit_u16(r.first_column);
  compile_emit_u16(r.last_column);
}

// A defined name, a reference, or a name of another document.
int word_operand(Compiler *cc) {
  const Token &t = cc->token;
  bool call = char_after_blanks(cc->p) == '(';
  if (!call && current_document != nullptr) {
    name_index_only++;
    int index = name_find(t.text, current_document);
    name_index_only--;
    if (index >= 0) {
      emit_op(OP_NAME);
      compile_emit_u16(index);
      return compile_error;
    }
  }
  const char *text = reinterpret_cast<const char *>(t.text + 1);
  R1C1Range range;
  uint16_t flags;
  if (cc->a1_form) {
    if (!sylk_parse_a1_ref(text, &range, &flags)) return set_compile_error(COMPILE_ERR_SYNTAX);
    emit_reference(range, flags, -1, t.reference_argument);
    return compile_error;
  }
  int external;
  LenString document[PSTR_MAX_LEN + 2];
  if (sylk_parse_r1c1_ref(text, &range, &flags, &external, document)) {
    int link = external ? link_of(document) : -1;
    if (!compile_error) emit_reference(range, flags, link, t.reference_argument);
    return compile_error;
  }
  const char *bang = std::strrchr(text, '!');
  if (bang == nullptr || bang == text || bang[1] == '\0')
    return set_compile_error(COMPILE_ERR_SYNTAX);
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(bang + 1, name);
  document[0] = static_cast<LenString>(bang - text);
  std::memcpy(document + 1, text, document[0]);
  int link = link_of(document);
  if (compile_error) return compile_error;
  emit_op(OP_LINK_NAME);
  compile_emit_byte(link);
  compile_emit_pstr(name);
  return compile_error;
}

// One operand; leaves the token after it current.
int operand_body(Compiler *cc) {
  Token &t = cc->token;
  switch (t.kind) {
    case OP_NUMBER:
      compile_emit_opcode(OP_NUMBER);
      compile_emit_double(t.number);
      break;
    case OP_TEXT:
      compile_emit_opcode(OP_TEXT);
      compile_emit_pstr(t.text);
      break;
    case OP_OPEN_PAREN:
      next_operand_token(cc);
      if (expression(cc, 1) || expect(cc, OP_CLOSE_PAREN, COMPILE_ERR_CLOSE_EXPECTED)) {
        return compile_error;
      }
      compile_emit_opcode(OP_PARENTHESISED);
      break;
    case OP_ADD:
    case OP_SUBTRACT: {
      int sign = t.kind;
      next_operand_token(cc);
      if (operand(cc)) return compile_error;
      if (sign == OP_SUBTRACT) compile_emit_opcode(OP_NEGATE);
      return compile_error;
    }
    case OP_AND:
    case OP_OR:
      return operator_call(cc, t.kind);
    case TOKEN_CONCATENATE:
      return operator_call(cc, OP_CONCAT);
    case TOKEN_CONSTANT: {
      OpcodeDescriptor d;
      if (!opcode_descriptor(t.constant, &d)) return set_compile_error(COMPILE_ERR_SYNTAX);
      emit_call(t.constant, d, 0);
      break;
    }
    case OP_NOT:
      return not_call(cc);
    case OP_IF:
      return if_call(cc);
    case TOKEN_WORD:
      if (word_operand(cc)) return compile_error;
      break;
    default:
      if (t.kind >= 0 && sylk_function_name(t.kind) != nullptr) return function_call(cc, t.kind);
      return set_compile_error(COMPILE_ERR_SYNTAX);
  }
  next_token(cc);
  return compile_error;
}

int operand(Compiler *cc) {
  if (++cc->depth > OPERAND_DEPTH_MAX) return set_compile_error(COMPILE_ERR_TOO_COMPLEX);
  operand_body(cc);
  cc->depth--;
  return compile_error;
}

// An expression of operators of `level` and above, grouping from the left;
// each operator after its two operands.
int expression(Compiler *cc, int level) {
  if (level > 5) return operand(cc);
  if (expression(cc, level + 1)) return compile_error;
  while (operator_level(cc->token.kind) == level) {
    int op = cc->token.kind;
    next_operand_token(cc);
    if (expression(cc, level + 1)) return compile_error;
    compile_emit_opcode(op);
  }
  return compile_error;
}

}  // namespace

int sylk_compile_formula(const char *text, uint8_t *code, bool a1_form) {
  compile_error = 0;
  compile_formula_flags = 0;
  compile_begin_code();
  Compiler cc;
  cc.p = text;
  cc.a1_form = a1_form;
  next_operand_token(&cc);
  if (!expression(&cc, 1) && cc.token.kind != OP_END) set_compile_error(COMPILE_ERR_SYNTAX);
  compile_emit_byte(OP_END);
  if (compile_error) return 0;
  size_t length = compile_code_length();
  std::memcpy(code, compile_code_start, length);
  return static_cast<int>(length);
}
