// The expression compiler's entries, the precedence parser and terms.
// Calls and their arguments are in compile_call.cpp, the code buffer in
// compile_emit.cpp.
#include "formula/compile.h"

#include <cstring>

#include "formula/array_subscripts.h"
#include "formula/bytecode.h"
#include "formula/compile_impl.h"
#include "formula/lexer.h"
#include "formula/script_symbols.h"
#include "foundation/blank_skip.h"
#include "foundation/chartables.h"
#include "sheet/sheets.h"

int16_t compile_term_depth = 0;
int16_t compile_inside_solve = 0;

namespace {

// Precedence levels: operators 1..8, higher binding tighter.
constexpr int LEVEL_TERM = 8;

// Prefix operators open in the compilation in progress. Each nests the
// parser once more without starting a term, so a long run of them is
// bounded here: more than the code could ever hold is error 11.
int prefix_depth = 0;

// An operator remembered while its right operand is compiled.
struct Operator {
  int op;
  int op_class;
  Layout layout;
  LenString text[PSTR_MAX_LEN + 1];  // a keyword operator's own text
};

void take_operator(Operator *o) {
  const FormulaToken &t = formula_token;
  o->op = t.kind;
  o->op_class = opcode_class(t.kind);
  o->layout = token_layout();
  o->text[0] = 0;
  if (o->op_class == OPCLASS_KEYWORD_OPERATOR) c_to_pstr(t.text, o->text);
}

// The operator after its operands: its layout, its opcode and, for a
// keyword operator, its text.
void emit_operator(const Operator &o) {
  emit_layout(o.layout);
  compile_emit_opcode(o.op);
  if (o.op_class == OPCLASS_KEYWORD_OPERATOR) compile_emit_pstr(o.text);
}

// Whether the token at `start` directly follows a letter or digit: a word
// operator ("and+1") that only the token keeps apart from its operand.
bool follows_word(const char *start) {
  return start > compile_source &&
         (CharClassTable[static_cast<unsigned char>(start[-1])] & (CC_UPPER | CC_LOWER | CC_DIGIT));
}

// With a prefix operator current: compiles its operand at `operand_level`
// and writes the operator after it. A unary plus (with `plus_rule`) hands
// its layout to an operand that follows it directly and is then not
// written; with layout between the two it is written only when layout is
// kept and some also stands before the plus. With layout kept, a plus
// before a number, or directly after a word, is always written: without
// it the listing would compile otherwise (the number folded into the
// operator before it, "and+1" run together into one word).
void compile_prefix(int operand_level, bool plus_rule) {
  if (prefix_depth >= static_cast<int>(COMPILE_CODE_MAX)) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
    return;
  }
  prefix_depth++;
  Operator o;
  take_operator(&o);
  bool after_word = !has_layout(o.layout) && follows_word(formula_token.start);
  formula_next_token();
  bool write = true;
  bool kept = compile_keep_layout && (after_word || formula_token.kind == OP_NUMBER);
  if (plus_rule && o.op == OP_UNARY_PLUS && !kept) {
    if (!has_layout(token_layout())) {
      formula_token.blanks = o.layout.blanks;
      formula_token.line_breaks = o.layout.line_breaks;
      write = false;
    } else {
      write = compile_keep_layout && has_layout(o.layout);
    }
  }
  parse_expression(operand_level);
  if (write) emit_operator(o);
  prefix_depth--;
}

// Folds "operator number" into one immediate instruction (42..45) when the
// number is not followed by anything binding tighter or by a postfix
// operator. True when folded, with the token after the number current;
// false with the code and the source back where they were and the number
// current again.
bool fold_immediate(const Operator &o, const char *number_source, int level) {
  uint8_t *code_before = compile_code_pos;
  Layout number_layout = token_layout();
  emit_layout(o.layout);
  compile_emit_opcode(o.op - (OP_ADD - OP_ADD_IMMEDIATE));
  compile_emit_double(formula_token.number);
  emit_marked_layout(OP_LAYOUT_BEFORE_CLOSE, number_layout.blanks, number_layout.line_breaks);
  next_token_after_operand();
  const FormulaToken &t = formula_token;
  bool postfix = t.kind != TOKEN_END && opcode_class(t.kind) == OPCLASS_POSTFIX;
  if (t.level <= level && !postfix) return true;
  compile_code_pos = code_before;
  compile_cursor = number_source;
  formula_next_token();
  return false;
}

bool is_blank_char(char c) {
  return c != '\0' && (CharClassTable[static_cast<unsigned char>(c)] & CC_BLANK);
}

// Copies a sheet name of at most SHEET_NAME_MAX characters.
void copy_sheet_name(const LenString *from, LenString *to) {
  int n = from[0] < SHEET_NAME_MAX ? from[0] : SHEET_NAME_MAX;
  to[0] = static_cast<LenString>(n);
  std::memcpy(to + 1, from + 1, static_cast<size_t>(n));
}

// How a sheet end named by name or id (modes 2 and 3) is written: by its
// id when it has one outside script code (false); else by name (true,
// `name` filled): the name as written, or the name of the sheet with that
// id. A sheet with neither goes by its id.
bool sheet_by_name(int16_t sheet, const LenString *field, const WorksheetDocument *document,
                   LenString *name) {
  if (sheet >= 0 && !compile_script_mode) return false;
  copy_sheet_name(field, name);
  if (name[0] != 0) return true;
  const LenString *found = sheet >= 0 ? sheet_name(document, sheet) : nullptr;
  if (found == nullptr) return false;
  copy_sheet_name(found, name);
  return true;
}

// The name of a defined name in a linked document, from the token text:
// without the document prefix (a quoted one with the character after its
// closing quote, a bracketed one with the character after its "]", else
// everything up to the first ":") and without quotes or brackets around
// the name.
void link_name_text(const char *text, LenString *out) {
  const char *s = text;
  if (*s == '\'') {
    for (s++; *s != '\0'; s++) {
      if (*s == '\'' && s[1] == '\'')
        s++;
      else if (*s == '\'')
        break;
    }
    if (*s != '\0') s++;
    if (*s != '\0') s++;
  } else if (*s == '[') {
    while (*s != '\0' && *s != ']') s++;
    if (*s != '\0') s++;
    if (*s != '\0') s++;
  } else {
    const char *colon = std::strchr(s, ':');
    if (colon != nullptr) s = colon + 1;
  }
  size_t n = std::strlen(s);
  int length = 0;
  if (n >= 2 && ((s[0] == '\'' && s[n - 1] == '\'') || (s[0] == '[' && s[n - 1] == ']'))) {
    bool quoted = s[0] == '\'';
    for (size_t i = 1; i + 1 < n; i++) {
      if (quoted && s[i] == '\'' && s[i + 1] == '\'') i++;
      out[++length] = static_cast<LenString>(s[i]);
    }
  } else {
    for (size_t i = 0; i < n && length < PSTR_MAX_LEN; i++)
      out[++length] = static_cast<LenString>(s[i]);
  }
  out[0] = static_cast<LenString>(length);
}

// Whether only blanks and comments are left from the current token on.
bool at_text_end() {
  const char *p = formula_token.start;
  text_skip_blanks_comments(&p);
  return *p == '\0';
}

// A reference's sheet as written with a kind byte (classes 47..50 and
// 52..55): the first end.
void emit_sheet_specifier() {
  const FormulaToken &t = formula_token;
  const RefSpec &r = t.ref;
  int mode = (t.ref_flags >> RANGE_FIRST_SHEET_SHIFT) & 3;
  if (mode == SHEET_MODE_OFFSET || mode == SHEET_MODE_POSITION) {
    compile_emit_byte(mode == SHEET_MODE_OFFSET ? SHEET_SPEC_OFFSET : SHEET_SPEC_POSITION);
    compile_emit_u16(r.first_sheet_position);
    return;
  }
  LenString name[SHEET_NAME_FIELD];
  if (!sheet_by_name(r.range.first_sheet, r.first_sheet_name, r.range.document, name)) {
    compile_emit_byte(SHEET_SPEC_INDEX);
    compile_emit_u16(r.range.first_sheet);
    return;
  }
  compile_emit_byte(SHEET_SPEC_NAME);
  compile_emit_pstr(name);
}

// One end of a three-dimensional range, without a kind byte. Returns the
// sheet mode written.
int emit_sheet_end(int mode, int16_t position, int16_t sheet, const LenString *field) {
  if (mode == SHEET_MODE_OFFSET || mode == SHEET_MODE_POSITION) {
    compile_emit_u16(position);
    return mode;
  }
  LenString name[SHEET_NAME_FIELD];
  if (!sheet_by_name(sheet, field, formula_token.ref.range.document, name)) {
    compile_emit_u16(sheet);
    return SHEET_MODE_INDEX;
  }
  compile_emit_pstr(name);
  return SHEET_MODE_NAME;
}

void emit_bounds(const RangeRef &r) {
  compile_emit_u16(r.first_row);
  compile_emit_u16(r.last_row);
  compile_emit_u16(r.first_column);
  compile_emit_u16(r.last_column);
}

// Cells, ranges and names with their operands (the layout is written).
void emit_reference(int op_class) {
  const FormulaToken &t = formula_token;
  const RangeRef &r = t.ref.range;
  compile_emit_opcode(t.kind);
  bool linked = (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_NAME) ||
                op_class >= OPCLASS_LINK_SHEET_CELL;
  if (linked) compile_emit_byte(t.link_index);
  switch (op_class) {
    case OPCLASS_RANGE:
    case OPCLASS_LINK_RANGE:
      compile_emit_byte(t.ref_flags & RANGE_CORNER_BITS);
      emit_bounds(r);
      return;
    case OPCLASS_NAME:
      compile_emit_u16(t.name_index);
      return;
    case OPCLASS_LINK_NAME: {
      LenString name[PSTR_MAX_LEN + 1];
      link_name_text(t.text, name);
      compile_emit_pstr(name);
      return;
    }
    case OPCLASS_SHEET_RANGE:
    case OPCLASS_LINK_SHEET_RANGE: {
      // The flags byte carries the sheet modes actually written.
      long flags_at = compile_code_pos - compile_code_start;
      if (!compile_emit_byte(0)) return;
      int first = emit_sheet_end((t.ref_flags >> RANGE_FIRST_SHEET_SHIFT) & 3,
                                 t.ref.first_sheet_position, r.first_sheet, t.ref.first_sheet_name);
      int last = emit_sheet_end((t.ref_flags >> RANGE_LAST_SHEET_SHIFT) & 3,
                                t.ref.last_sheet_position, r.last_sheet, t.ref.last_sheet_name);
      compile_code_start[flags_at] =
          static_cast<uint8_t>((t.ref_flags & RANGE_CORNER_BITS) |
                               first << RANGE_FIRST_SHEET_SHIFT | last << RANGE_LAST_SHEET_SHIFT);
      emit_bounds(r);
      return;
    }
    default:
      if (op_class >= OPCLASS_SHEET_CELL) emit_sheet_specifier();
      compile_emit_u16(r.first_row);
      compile_emit_u16(r.first_column);
      return;
  }
}

// A script variable, or an element of an array variable.
void emit_variable() {
  const FormulaToken &t = formula_token;
  const char *p = compile_cursor;
  while (is_blank_char(*p)) p++;
  if (*p == '[') {
    compile_subscripts(t.blanks, t.line_breaks, OP_ARRAY_LOAD, t.var_kind, t.var_index, nullptr,
                       SUBSCRIPTS_CODE);
    return;
  }
  emit_layout(token_layout());
  compile_emit_opcode(t.kind);
  compile_emit_byte(t.var_kind);
  compile_emit_index(t.var_index);
}

// "(" expression ")": code only when layout is kept (37 after the
// operand, or 38 and 39 around it when layout stood before "(").
void compile_parenthesised() {
  Layout before_open = token_layout();
  bool open_written = compile_keep_layout && has_layout(before_open);
  if (open_written) {
    emit_layout(before_open);
    compile_emit_opcode(OP_OPEN_PAREN);
  }
  formula_next_token();
  if (parse_expression(0)) return;
  if (formula_token.kind != OP_CLOSE_PAREN) {
    set_compile_error(COMPILE_ERR_CLOSE_EXPECTED);
    return;
  }
  if (!compile_keep_layout) return;
  emit_layout(token_layout());
  compile_emit_opcode(open_written ? OP_CLOSE_PAREN : OP_PARENTHESISED);
}

void compile_function_call() {
  const FormulaToken &t = formula_token;
  if (t.kind == OP_SOLVE && compile_inside_solve) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
    return;
  }
  CallSite call{};
  call.blanks = t.blanks;
  call.line_breaks = t.line_breaks;
  call.min_args = t.min_args;
  call.max_args = t.max_args;
  call.op = t.kind;
  call.var_kind = t.var_kind;
  call.var_index = t.var_index;
  call.procedure = script_call_procedure;
  call.flags = t.flags;
  compile_call_args(&call);
}

// The operand of a term, by the class of the current token.
void compile_operand() {
  const FormulaToken &t = formula_token;
  if (t.kind == TOKEN_END) {
    set_compile_error(COMPILE_ERR_SYNTAX);
    return;
  }
  int op_class = opcode_class(t.kind);
  if ((op_class >= 0 && op_class <= OPCLASS_LINK_NAME) ||
      (op_class >= OPCLASS_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_RANGE)) {
    emit_layout(token_layout());
    emit_reference(op_class);
  } else if (op_class == OPCLASS_NUMBER) {
    emit_layout(token_layout());
    compile_emit_opcode(OP_NUMBER);
    compile_emit_double(t.number);
  } else if (op_class == OPCLASS_TEXT || op_class == OPCLASS_KEYWORD_OPERATOR) {
    LenString text[PSTR_MAX_LEN + 1];
    c_to_pstr(t.text, text);
    emit_layout(token_layout());
    compile_emit_opcode(t.kind);
    compile_emit_pstr(text);
  } else if (op_class == OPCLASS_VARIABLE) {
    emit_variable();
  } else if (op_class == OPCLASS_OPEN_PAREN) {
    compile_parenthesised();
  } else if (t.call && !opcode_class_is_operator(op_class)) {
    // An operator written like a function ("mm()") is no call.
    compile_function_call();
  } else {
    set_compile_error(COMPILE_ERR_SYNTAX);
  }
}

void begin_entry(const char *text) {
  compile_begin_code();
  compile_source = compile_cursor = text;
  compile_term_depth = 0;
  compile_inside_solve = 0;
  prefix_depth = 0;
}

// Reads the first token of an entry with the counters `raise1` and
// `raise2` (when given) raised meanwhile. An error met while reading
// it is dropped: the token then fails as an operand.
void read_first_token(int16_t *raise1, int16_t *raise2) {
  if (raise1) ++*raise1;
  if (raise2) ++*raise2;
  formula_next_token();
  if (raise2) --*raise2;
  if (raise1) --*raise1;
  compile_error = 0;
}

// Writes the closing 255. The code length, or 0 on error.
int finish_entry() {
  compile_emit_byte(OP_END);
  script_call_procedure = nullptr;
  return compile_error ? 0 : static_cast<int>(compile_code_length());
}

}  // namespace

// Layout helpers shared with compile_call.cpp.

Layout token_layout() { return Layout{formula_token.blanks, formula_token.line_breaks}; }

bool has_layout(Layout layout) { return layout.blanks != 0 || layout.line_breaks != 0; }

int emit_layout(Layout layout) { return emit_layout_token(layout.blanks, layout.line_breaks); }

void next_token_after_operand() {
  compile_operand_expected--;
  formula_next_token();
  compile_operand_expected++;
}

// Parsing

int parse_expression(int level) {
  if (compile_error) return compile_error;
  int a = level + 1;
  if (formula_token.level == a) {
    compile_prefix(level, true);
    return compile_error;
  }
  if (level == LEVEL_TERM) return compile_term();

  parse_expression(a);
  while (!compile_error && formula_token.level == a && compile_code_pos < compile_code_limit) {
    Operator o;
    take_operator(&o);
    const char *number_source = compile_cursor;
    formula_next_token();
    const FormulaToken &t = formula_token;
    if (o.op >= OP_ADD && o.op <= OP_DIVIDE && t.kind == OP_NUMBER &&
        fold_immediate(o, number_source, a)) {
      continue;
    }
    if (o.op == OP_POWER && t.kind != TOKEN_END && opcode_class(t.kind) == OPCLASS_PREFIX) {
      compile_prefix(a, false);
    } else {
      parse_expression(a);
    }
    emit_operator(o);
  }
  if (compile_code_pos >= compile_code_limit) set_compile_error(COMPILE_ERR_TOO_COMPLEX);
  return compile_error;
}

int compile_term() {
  if (compile_error) return compile_error;
  compile_term_depth++;
  if (compile_term_depth > COMPILE_TERM_DEPTH_MAX || compile_code_pos >= compile_code_limit) {
    set_compile_error(COMPILE_ERR_TOO_COMPLEX);
  } else {
    compile_operand();
  }
  if (!compile_error) {
    next_token_after_operand();
    const FormulaToken &t = formula_token;
    if (t.kind != TOKEN_END && opcode_class(t.kind) == OPCLASS_POSTFIX) {
      emit_layout(token_layout());
      compile_emit_opcode(t.kind);
      next_token_after_operand();
    }
  }
  compile_term_depth--;
  return compile_error;
}

// Entries

int compile_formula_text(const char *text) {
  compile_formula_flags = 0;
  begin_entry(text);
  read_first_token(nullptr, nullptr);
  if (!parse_expression(0)) emit_layout(token_layout());
  text_skip_blanks_comments(&formula_token.start);
  return finish_entry();
}

int compile_operand_text(const char *text) {
  begin_entry(text);
  read_first_token(&compile_operand_text_mode, &compile_reference_mode);
  int kind = formula_token.kind;
  bool reference =
      (kind >= OP_CELL && kind <= OP_LINK_NAME_REF && kind != OP_NAME && kind != OP_NAME_REF) ||
      (kind >= OP_SHEET_CELL && kind <= OP_LINK_SHEET_RANGE);
  if (!reference) {
    set_compile_error(COMPILE_ERR_SYNTAX);
  } else if (!compile_term() && !at_text_end()) {
    set_compile_error(COMPILE_ERR_SYNTAX);
  }
  return finish_entry();
}

int compile_arg_expression(const char *text) {
  begin_entry(text);
  read_first_token(&compile_reference_mode, nullptr);
  parse_expression(0);
  return finish_entry();
}
