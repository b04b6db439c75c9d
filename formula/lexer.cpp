#include "formula/lexer.h"

#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/cmdfile.h"
#include "formula/compile_state.h"
#include "formula/rt_modules.h"
#include "formula/script_symbols.h"
#include "foundation/blank_skip.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/sheets.h"

namespace {

// Entry flags of an external procedure that the formula flags take over,
// and the flag of a variable argument count.
constexpr uint8_t EXTERNAL_FORMULA_FLAGS = 0xCD;
constexpr uint8_t EXTERNAL_VARIABLE_COUNT = 0x08;

// A sheet-qualified reference's kind is the plain kind plus this, less 2
// above OP_SHEET_RANGE.
constexpr int SHEET_KIND_BASE = OP_SHEET_CELL;
constexpr int LINK_KIND_OFFSET = OP_LINK_CELL;

uint16_t char_class(char c) { return CharClassTable[static_cast<unsigned char>(c)]; }
bool is_blank(char c) { return c != '\0' && (char_class(c) & CC_BLANK); }
bool is_letter(char c) { return (char_class(c) & (CC_UPPER | CC_LOWER)) != 0; }
bool is_digit(char c) { return (char_class(c) & CC_DIGIT) != 0; }
bool continues_plain_part(char c) {
  if (c == '[' || c == ']' || c == ':' || c == '!') return false;
  return is_letter(c) || is_digit(c) || c == ABSOLUTE_MARKER || (char_class(c) & CC_NAME);
}

// What the gathering of a name-like text found.
struct Gathered {
  int parts;             // ":" separators counted
  bool sheet_separator;  // a "!" was appended
  bool leading_colon;
  bool last_bracketed;  // the part that ended the gathering was bracketed
  const char *dotdot;   // the first ".." of a plain part in the source, or null
  int dotdot_at;        // its offset in the token text
};

bool append(char c) {
  FormulaToken &t = formula_token;
  if (t.text_length >= TOKEN_TEXT_MAX) return false;
  t.text[t.text_length++] = c;
  t.text[t.text_length] = '\0';
  return true;
}

void clear_text() {
  formula_token.text_length = 0;
  formula_token.text[0] = '\0';
}

enum GatherResult { GATHER_DONE, GATHER_UNTERMINATED };

// Copies a quoted ("'" to the closing "'", a doubled quote kept as two) or
// bracketed ("[" to its matching "]") part at *p into the token text,
// counting the colons inside. False when the part does not close before
// the end of the text or the text limit.
bool gather_enclosed_part(const char **p, int *colons) {
  const char *s = *p;
  bool quoted = *s == '\'';
  int depth = 0;
  for (;;) {
    char c = *s;
    if (c == '\0' || !append(c)) return false;
    s++;
    if (quoted) {
      if (c == '\'' && s - 1 != *p) {
        if (*s != '\'') break;
        if (!append(*s++)) return false;
        continue;
      }
    } else if (c == '[') {
      depth++;
    } else if (c == ']' && --depth == 0) {
      break;
    }
    if (c == ':') (*colons)++;
  }
  *p = s;
  return true;
}

bool ends_with_range_dots() {
  const FormulaToken &t = formula_token;
  return t.text_length >= 2 && t.text[t.text_length - 1] == '.' && t.text[t.text_length - 2] == '.';
}

// Gathers up to three parts of a name at *p (quoted, bracketed or plain,
// joined by ":" or "!") into the token text.
GatherResult gather_name(const char **p, Gathered *g) {
  int quoted_colons = 0;
  bool &last_bracketed = g->last_bracketed;
  bool any = false;
  for (;;) {
    char c = **p;
    if (c == '\'' || c == '[') {
      last_bracketed = c == '[';
      if (!gather_enclosed_part(p, &quoted_colons)) return GATHER_UNTERMINATED;
    } else if (is_letter(c) || c == ABSOLUTE_MARKER) {
      last_bracketed = false;
      while (continues_plain_part(**p)) {
        if (**p == '.' && (*p)[1] == '.' && g->dotdot == nullptr) {
          g->dotdot = *p;
          g->dotdot_at = formula_token.text_length;
        }
        if (!append(**p)) break;
        (*p)++;
      }
    } else {
      break;
    }
    any = true;
    if (formula_token.text_length >= TOKEN_TEXT_MAX) break;
    if (**p == ':') {
      append(*(*p)++);
      g->parts++;
    } else if (**p == '!') {
      append(*(*p)++);
      g->sheet_separator = true;
    } else if (!(**p == '\'' && ends_with_range_dots())) {
      // A quoted sheet name may follow ".." (the last end of a range):
      // "'A b'!A1..'C d'!B2" is one reference, as the lister writes it.
      break;
    }
  }
  if (!any) return GATHER_DONE;
  FormulaToken &t = formula_token;
  if (g->parts == 0 && !last_bracketed) {
    // "'script:name'": the quoted colons separate the parts.
    g->parts = quoted_colons;
    if (quoted_colons > 0 && !g->sheet_separator && t.text_length >= 2 && t.text[0] == '\'' &&
        t.text[t.text_length - 1] == '\'') {
      std::memmove(t.text, t.text + 1, static_cast<size_t>(t.text_length - 2));
      t.text_length -= 2;
      t.text[t.text_length] = '\0';
      if (g->dotdot != nullptr) g->dotdot_at--;
    }
  }
  return GATHER_DONE;
}

// Whether a sheet part of the token text (the text before a "!") is longer
// than a sheet name may be: such text is refused, not cut.
// After a lookup that may add to the document's tables: when an allocation
// failed on the way (error 21 posted since `posted`), the token ends with
// compile error 21, so that running out of memory never changes what the
// text means (a link that could not be added read as a script's name).
bool ran_out_of_memory(int32_t posted) {
  if (pending_error.error_count == posted) return false;
  formula_token.kind = TOKEN_END;
  set_compile_error(ERR_OUT_OF_MEMORY);
  return true;
}

bool sheet_part_too_long(const char *text) {
  int length = 0;
  bool quoted = false;
  int bracket = 0;
  for (const char *s = text; *s != '\0'; s++) {
    if (quoted) {
      if (*s == '\'' && s[1] == '\'') {
        s++;
      } else if (*s == '\'') {
        quoted = false;
        continue;
      }
    } else if (*s == '\'') {
      quoted = true;
      continue;
    } else if (*s == '[' && bracket++ == 0) {
      continue;
    } else if (*s == ']' && bracket > 0 && --bracket == 0) {
      continue;
    } else if (bracket == 0 && (*s == ':' || (*s == '.' && s[1] == '.'))) {
      if (*s == '.') s++;
      length = 0;
      continue;
    } else if (bracket == 0 && *s == '!') {
      if (length > SHEET_NAME_MAX) return true;
      length = 0;
      continue;
    }
    length++;
  }
  return false;
}

// Layout before the token (step: blanks, line breaks, comments).
const char *skip_layout(const char *p) {
  FormulaToken &t = formula_token;
  if (!compile_keep_layout) {
    text_skip_blanks_comments(&p);
    return p;
  }
  bool in_run = false;
  for (; is_blank(*p); p++) {
    if (*p == ' ') {
      if (!in_run) t.blanks = 0;
      t.blanks++;
      in_run = true;
      continue;
    }
    in_run = false;
    if (*p == '\n') t.line_breaks++;
  }
  const char *after = p;
  if (*p == '{' && text_skip_blanks_comments(&after) && after != p) {
    // A comment: the whole stretch is kept verbatim. An unclosed "{" is
    // no comment: the layout before it stays counted.
    p = after;
    t.blanks = -static_cast<int>(p - t.start);
    t.line_breaks = static_cast<int>(t.start - compile_source);
  }
  return p;
}

void take_descriptor_counts(int op) {
  OpcodeDescriptor d;
  if (!opcode_descriptor(op, &d)) return;
  formula_token.min_args = d.min_args;
  formula_token.max_args = d.max_args;
}

// Looks the token text up in the operator-and-keyword table: a prefix
// operator only where an operand is expected, a binary one only where
// none is; the first acceptable match in bucket order wins.
void lookup_operator() {
  FormulaToken &t = formula_token;
  KeywordHashTable table = cmdfile_operator_table();
  const auto *text = reinterpret_cast<const uint8_t *>(t.text);
  for (int skip = 0;; skip++) {
    int op = keyword_table_find(&table, text, static_cast<size_t>(t.text_length), skip);
    if (op < 0) return;
    OpcodeDescriptor d;
    if (!opcode_descriptor(op, &d)) continue;
    bool operand_expected = compile_operand_expected != 0;
    if (d.op_class == OPCLASS_PREFIX && !operand_expected) continue;
    if (d.op_class == OPCLASS_BINARY && operand_expected) continue;
    t.kind = op;
    bool leveled = d.op_class == OPCLASS_PREFIX || d.op_class == OPCLASS_BINARY ||
                   d.op_class == OPCLASS_KEYWORD_OPERATOR;
    t.level = leveled ? d.flags : 0;
    return;
  }
}

// Reads a number, a text constant or a one- or two-character token at *p
// (text that is not name-like).
void read_other(const char **p) {
  FormulaToken &t = formula_token;
  const char *s = *p;
  unsigned char decimal = intl.decimal_char;
  if (is_digit(*s) || (decimal != 0 && static_cast<unsigned char>(*s) == decimal &&
                       is_digit(s[1]) && compile_operand_expected)) {
    const char *end = s;
    text_to_real(&end, &t.number);
    for (const char *c = s; c < end && append(*c); c++) {
    }
    // A literal beyond the range of doubles stands for no number: it stays
    // unrecognised, which the compilers refuse.
    if (std::isfinite(t.number)) t.kind = OP_NUMBER;
    *p = end;
    return;
  }
  if (*s == '"') {
    for (s++;; s++) {
      if (*s == '\0') break;  // unterminated
      if (*s == '"') {
        if (s[1] != '"') {
          t.kind = OP_TEXT;
          s++;
          break;
        }
        s++;
      }
      if (!append(*s)) {
        // More than 255 characters: skip to the closing quote.
        while (*s != '\0' && !(*s == '"' && s[1] != '"')) s += (*s == '"') ? 2 : 1;
        if (*s == '"') s++;
        break;
      }
    }
    *p = s;
    return;
  }
  if (*s == '\0') return;
  append(*s++);
  if ((s[-1] == '<' && (*s == '=' || *s == '>')) || (s[-1] == '>' && *s == '=')) append(*s++);
  *p = s;
}

// The sheet modes of both ends for script mode and operand-text mode:
// every bound absolute, each end named by position, name or sheet id.
void choose_sheet_modes(bool in_current_document) {
  FormulaToken &t = formula_token;
  RefSpec &r = t.ref;
  const WorksheetDocument *doc = r.range.document;
  bool script = compile_script_mode != 0;
  auto by_id_or_name = [&](int16_t sheet, LenString *name) {
    if (in_current_document) return SHEET_MODE_INDEX;
    const LenString *found = sheet_name(doc, sheet);
    if (found != nullptr) std::memcpy(name, found, 1u + found[0]);
    return SHEET_MODE_NAME;
  };
  int first = SHEET_MODE_OFFSET;
  if (r.first_sheet_position >= 0) {
    first = SHEET_MODE_POSITION;
  } else if (r.first_sheet_name[0] != 0) {
    first = SHEET_MODE_NAME;
  } else if (!script && r.range.first_sheet >= 0) {
    first = by_id_or_name(r.range.first_sheet, r.first_sheet_name);
  }
  int last = SHEET_MODE_OFFSET;
  if (r.last_sheet_position >= 0) {
    last = SHEET_MODE_POSITION;
  } else if (r.last_sheet_name[0] != 0) {
    last = SHEET_MODE_NAME;
  } else if (script || r.range.last_sheet < 0) {
    last = first;
    if (first == SHEET_MODE_NAME || first == SHEET_MODE_INDEX) {
      r.range.last_sheet = r.range.first_sheet;
      std::memcpy(r.last_sheet_name, r.first_sheet_name, SHEET_NAME_FIELD);
    } else if (first == SHEET_MODE_POSITION) {
      r.last_sheet_position = r.first_sheet_position;
    }
  } else {
    last = by_id_or_name(r.range.last_sheet, r.last_sheet_name);
  }
  t.ref_flags = static_cast<uint8_t>(RANGE_CORNER_BITS | first << RANGE_FIRST_SHEET_SHIFT |
                                     last << RANGE_LAST_SHEET_SHIFT);
}

bool ends_on_different_sheets(const RefSpec &r) {
  return r.first_sheet_position != r.last_sheet_position ||
         r.range.first_sheet != r.range.last_sheet ||
         pstr_compare(r.first_sheet_name, r.last_sheet_name) != 0;
}

int sheet_mode(uint8_t flags, int shift) { return (flags >> shift) & 3; }

// Turns the parsed reference (or name) into its token kind.
void reference_token(bool document_part) {
  FormulaToken &t = formula_token;
  RefSpec &r = t.ref;
  bool script = compile_script_mode != 0;
  bool reference_mode = compile_reference_mode != 0;
  t.ref_flags = ref_flags;
  t.name_index = name_index;
  bool in_current = r.range.document == current_document;
  bool other_document = document_part && !in_current;

  // Names and other documents are resolved when script code runs.
  if (script && (t.name_index >= 0 || document_part)) {
    t.kind = reference_mode ? OP_TEXT_REF_REF : OP_TEXT_REF;
    return;
  }
  if (script || compile_operand_text_mode) {
    choose_sheet_modes(in_current);
  } else if (in_current && r.range.first_sheet >= 0 && r.range.first_sheet == current_sheet &&
             r.range.last_sheet == r.range.first_sheet && r.first_sheet_position < 0 &&
             r.last_sheet_position < 0) {
    // A reference to the current sheet of this document needs no sheet.
    r.range.first_sheet = r.range.last_sheet = -1;
    r.first_sheet_position = r.last_sheet_position = -1;
    std::memset(r.first_sheet_name, 0, SHEET_NAME_FIELD);
    std::memset(r.last_sheet_name, 0, SHEET_NAME_FIELD);
    t.ref_flags &= RANGE_CORNER_BITS;
  }

  int kind = OP_CELL + 3;
  if (!(t.ref_flags & RANGE_FIRST_ROW_ABS)) r.range.first_row -= current_row, kind -= 2;
  if (!(t.ref_flags & RANGE_FIRST_COL_ABS)) r.range.first_column -= current_column, kind -= 1;
  if (!(t.ref_flags & RANGE_LAST_ROW_ABS)) r.range.last_row -= current_row;
  if (!(t.ref_flags & RANGE_LAST_COL_ABS)) r.range.last_column -= current_column;

  if (t.name_index >= 0) {
    kind = reference_mode ? OP_NAME_REF : OP_NAME;
  } else if (r.range.first_row != r.range.last_row || r.range.first_column != r.range.last_column ||
             (t.ref_flags & 0x03) != ((t.ref_flags >> 2) & 0x03) ||
             sheet_mode(t.ref_flags, RANGE_FIRST_SHEET_SHIFT) !=
                 sheet_mode(t.ref_flags, RANGE_LAST_SHEET_SHIFT) ||
             ends_on_different_sheets(r)) {
    kind = OP_RANGE;
  } else if (reference_mode) {
    kind += OP_CELL_REF;
  }

  if (other_document) {
    kind += LINK_KIND_OFFSET;
    const LenString *name =
        r.range.document != nullptr ? doc_name(r.range.document) : ref_document_name;
    if (current_document == nullptr || name == nullptr ||
        !doc_find_or_add_link(current_document, name)) {
      t.kind = TOKEN_END;
      set_compile_error(ERR_OUT_OF_MEMORY);
      return;
    }
    t.link_index = static_cast<uint8_t>(doc_current_link);
  }

  if (t.name_index < 0 && (compile_operand_text_mode || (t.ref_flags & 0xF0) ||
                           r.first_sheet_position >= 0 || r.last_sheet_position >= 0)) {
    if (current_document != nullptr) {
      int here = sheet_position(current_document, current_sheet);
      if (sheet_mode(t.ref_flags, RANGE_FIRST_SHEET_SHIFT) == SHEET_MODE_OFFSET) {
        r.first_sheet_position = static_cast<int16_t>(r.first_sheet_position - here);
      }
      if (sheet_mode(t.ref_flags, RANGE_LAST_SHEET_SHIFT) == SHEET_MODE_OFFSET) {
        r.last_sheet_position = static_cast<int16_t>(r.last_sheet_position - here);
      }
    } else {
      int first = r.first_sheet_position >= 0 ? SHEET_MODE_POSITION : SHEET_MODE_NAME;
      int last = r.last_sheet_position >= 0 ? SHEET_MODE_POSITION : SHEET_MODE_NAME;
      t.ref_flags =
          static_cast<uint8_t>((t.ref_flags & RANGE_CORNER_BITS) |
                               first << RANGE_FIRST_SHEET_SHIFT | last << RANGE_LAST_SHEET_SHIFT);
    }
    kind += SHEET_KIND_BASE;
    if (kind > OP_SHEET_RANGE) kind -= 2;
  }
  t.kind = kind;
}

// Resolves an operand text: a script variable, a reference or defined
// name, or else a variable of another script.
void operand_token(const char **p, const Gathered &g) {
  FormulaToken &t = formula_token;
  t.name_index = -1;
  bool script = compile_script_mode != 0;
  if (script && g.parts == 0 && !g.leading_colon && !g.sheet_separator && g.dotdot == nullptr &&
      lookup_script_variable()) {
    return;
  }
  if (g.sheet_separator && sheet_part_too_long(t.text)) return;  // stays TOKEN_END

  int options = REF_PARSE_KEEP_UNRESOLVED;
  if (script) options |= REF_PARSE_NO_LINKS;
  if (g.leading_colon) options |= REF_PARSE_DOCUMENT_RELATIVE;
  name_index_only++;
  const int32_t posted = pending_error.error_count;
  int parsed = parse_reference_text(&t.ref, t.text, options);
  name_index_only--;
  if (ran_out_of_memory(posted)) return;
  if (!parsed) {
    if (g.dotdot != nullptr) {
      t.text_length = g.dotdot_at;
      t.text[t.text_length] = '\0';
      *p = g.dotdot;
    }
    resolve_external_name(0);
    return;
  }
  reference_token(ref_document_name[0] != 0);
}

// Formula flags of the token and the check of statement keywords.
void finish_token() {
  FormulaToken &t = formula_token;
  OpcodeDescriptor d;
  bool described = t.kind != TOKEN_END && opcode_descriptor(t.kind, &d);
  if (described && (t.kind <= OP_COMMENT || (t.kind > OP_UNIT_LAST && t.kind != OP_PERCENT))) {
    t.flags = d.flags;
    compile_formula_flags |= d.flags;
  }
  if (t.kind == OP_PERCENT && compile_script_mode) compile_formula_flags |= FORMULA_FLAG_SCRIPT;
  if (described && d.op_class > OPCLASS_LAST_EXPRESSION && compile_keep_layout) {
    set_compile_error(87);
  }
}

bool next_is_open_paren(const char *p) {
  while (is_blank(*p)) p++;
  return *p == '(';
}

bool is_not_operator() {
  const char *name = opcode_name(OP_NOT);
  return name[0] != '\0' && token_text_equals(name);
}

// Strips the quotes around a quoted part (a doubled quote becomes one) or
// the brackets around a bracketed one, into `out` as a LenString.
bool unenclose(const char *s, int n, LenString *out) {
  int length = 0;
  if (n >= 2 && ((s[0] == '\'' && s[n - 1] == '\'') || (s[0] == '[' && s[n - 1] == ']'))) {
    bool quoted = s[0] == '\'';
    for (int i = 1; i < n - 1; i++) {
      if (quoted && s[i] == '\'' && s[i + 1] == '\'') i++;
      out[++length] = static_cast<LenString>(s[i]);
    }
  } else {
    for (int i = 0; i < n; i++) out[++length] = static_cast<LenString>(s[i]);
  }
  out[0] = static_cast<LenString>(length);
  return length > 0;
}

bool holds(const LenString *text, char c) { return std::memchr(text + 1, c, text[0]) != nullptr; }

// Whether the lister can write the pair as text that reads back as the
// same pair. A name with a colon cannot be told from the script's name
// (the last colon separates them). A script's name with a colon is listed
// with the whole text in quotes ('Missing:$AA25:B31'), which cannot hold
// a quote of either. Such pairs are refused.
bool external_name_listable(const LenString *script, const LenString *name) {
  if (holds(name, ':')) return false;
  return !holds(script, ':') || !(holds(script, '\'') || holds(name, '\''));
}

// The offset of the ":" that ends the script part of the token text
// (outside quotes and brackets; the last one), or -1.
int script_separator(const char *text) {
  int at = -1, bracket = 0;
  bool quoted = false;
  for (int i = 0; text[i] != '\0'; i++) {
    char c = text[i];
    if (quoted) {
      if (c == '\'') quoted = false;
    } else if (c == '\'') {
      quoted = true;
    } else if (c == '[') {
      bracket++;
    } else if (c == ']' && bracket > 0) {
      bracket--;
    } else if (c == ':' && bracket == 0) {
      at = i;
    }
  }
  return at;
}

}  // namespace

void formula_next_token() {
  FormulaToken &t = formula_token;
  t.kind = TOKEN_END;
  t.level = 0;
  t.flags = 0;
  t.min_args = t.max_args = 0;
  t.call = false;
  t.blanks = t.line_breaks = 0;
  t.start = compile_cursor;
  t.number = 0;
  t.ref_flags = 0;
  t.link_index = 0;
  t.name_index = -1;
  t.var_kind = t.var_index = 0;
  clear_text();

  const char *p = skip_layout(compile_cursor);
  const char *chars = p;
  Gathered g{};
  if (*p == ':') {
    g.leading_colon = true;
    p++;
  }
  if (gather_name(&p, &g) == GATHER_UNTERMINATED) {
    clear_text();
    compile_cursor = p + std::strlen(p);
    return;
  }
  if (t.text_length > 0 && g.last_bracketed && g.parts == 0 && !g.leading_colon) {
    // A bracketed part that is no document prefix: "[" is a token of its
    // own (array subscripts).
    p = chars;
    clear_text();
  }
  compile_cursor = p;
  bool name_like = t.text_length > 0;

  if (name_like && g.parts >= 2) {
    // "script:name" with the script's name in parts of its own.
    resolve_external_name(0);
  } else {
    if (name_like && compile_operand_expected && next_is_open_paren(p) && !is_not_operator() &&
        g.dotdot == nullptr) {
      t.call = true;
      KeywordHashTable table = cmdfile_function_table();
      int op = g.parts == 0 ? keyword_table_find(&table, reinterpret_cast<const uint8_t *>(t.text),
                                                 static_cast<size_t>(t.text_length), 0)
                            : -1;
      if (op >= 0) {
        t.kind = op;
        take_descriptor_counts(op);
      } else if (compile_foreign_mode) {
        t.kind = OP_CALL_EXTERNAL;  // the encoder looks the text up
      } else if (rt_lookup_function() == 0) {
        resolve_external_name(1);
      }
    } else if (!name_like) {
      read_other(&p);
      compile_cursor = p;
    }
    if (t.kind == TOKEN_END && t.text_length > 0 && g.parts == 0) {
      if (t.text_length == 1 && static_cast<unsigned char>(t.text[0]) == lexer_list_separator()) {
        t.kind = OP_LIST_SEPARATOR;
        OpcodeDescriptor d;
        if (opcode_descriptor(OP_LIST_SEPARATOR, &d)) t.flags = d.flags;
      } else {
        lookup_operator();
      }
    }
    if (t.kind == TOKEN_END && name_like && compile_operand_expected && !t.call) {
      operand_token(&p, g);
      compile_cursor = p;
    }
  }
  finish_token();
}

bool token_text_equals(const char *text) {
  const char *a = formula_token.text;
  for (;; a++, text++) {
    unsigned char x = UpperCaseTable[static_cast<unsigned char>(*a)];
    unsigned char y = UpperCaseTable[static_cast<unsigned char>(*text)];
    if (x != y) return false;
    if (*a == '\0') return true;
  }
}

void resolve_external_name(int call) {
  FormulaToken &t = formula_token;
  script_call_procedure = nullptr;
  if (compile_script_mode) {
    if (call) {
      lookup_script_procedure();
    } else {
      lookup_script_variable();
    }
    return;
  }
  // Foreign text registers nothing: imported text may not name scripts,
  // and text read again for export only names what is registered.
  if (compile_import_mode || compile_foreign_mode) return;
  int colon = script_separator(t.text);
  if (colon < 0 || current_document == nullptr) return;
  LenString script[PSTR_MAX_LEN + 1];
  LenString name[PSTR_MAX_LEN + 1];
  if (!unenclose(t.text, colon, script) ||
      !unenclose(t.text + colon + 1, t.text_length - colon - 1, name) ||
      !external_name_listable(script, name)) {
    return;
  }
  // The entry: kind, for a procedure its count (not known yet: 0xFF) and
  // flags, then the name.
  LenString entry[PSTR_MAX_LEN + 1];
  int header = call ? 3 : 1;
  if (name[0] + header > PSTR_MAX_LEN) return;
  entry[0] = static_cast<LenString>(name[0] + header);
  entry[1] = static_cast<LenString>(call ? EXTERNAL_PROCEDURE : EXTERNAL_GLOBAL);
  if (call) entry[2] = 0xFF, entry[3] = 0;
  std::memcpy(entry + 1 + header, name + 1, name[0]);
  const int32_t posted = pending_error.error_count;
  if (!doc_register_external_function(current_document, script, entry)) {
    ran_out_of_memory(posted);
    return;
  }

  if (!call) {
    t.kind = OP_VARIABLE;
    t.var_kind = TOKEN_VAR_EXTERNAL;
    t.var_index = doc_current_external;
    return;
  }
  lexer_external_call_token(TOKEN_VAR_EXTERNAL, doc_current_external, 0, true);
}

void lexer_external_call_token(int call_kind, int index, uint8_t plain_count, bool plain_variable) {
  FormulaToken &t = formula_token;
  t.var_kind = call_kind;
  t.var_index = index;
  t.call = true;
  const LenString *stored = doc_external_descriptor(current_document, index);
  uint8_t count = stored[2], flags = stored[3];
  bool variable = plain_variable;
  if (flags == 0) {
    t.kind = OP_CALL;
    count = plain_count;
  } else {
    t.kind = OP_CALL_EXTERNAL;
    compile_formula_flags |= flags & EXTERNAL_FORMULA_FLAGS;
    variable = (flags & EXTERNAL_VARIABLE_COUNT) != 0;
  }
  t.min_args = count;
  t.max_args = variable ? SCRIPT_CALL_ARGS_MAX : count;
}

unsigned char lexer_list_separator() { return intl.list_separator; }
