// The formula lexer: reads the next token of formula or script text for the
// expression and statement compilers. Every token is an extended opcode
// number (formula/bytecode.h): an operator, keyword or function from the
// hashed tables of the commands file, a number, a text, or an operand
// resolved on the spot (cell and range references, defined names, script
// variables and procedures, other scripts' globals and procedures).
//
// The lexer reads the compilers' context (source cursor, keep-layout flag,
// operand-expected, reference-mode, operand-text-mode and script-mode
// counters, the foreign-formula mode and the import flag,
// formula/compile_state.h) and leaves its result in formula_token, valid
// until the next call.
#ifndef VORLA_FORMULA_LEXER_H
#define VORLA_FORMULA_LEXER_H

#include <cstdint>

#include "sheet/reference.h"

constexpr int TOKEN_TEXT_MAX = 255;
// The token kind of the end of the text and of anything not recognised.
constexpr int TOKEN_END = 255;
// The absolute-reference marker, which may start and continue a name.
constexpr char ABSOLUTE_MARKER = '$';

// The class bit (foundation/chartables.h CharClassTable) that marks
// characters which may continue a name besides letters and digits ("#",
// "%", ".", "_" by default; also "[", "]" and ":", which end a plain part
// of a name all the same).
constexpr uint16_t CC_NAME = 0x1000;

// Variable kinds of script variable tokens (and of the calls 27 and 238).
enum TokenVariableKind {
  TOKEN_VAR_GLOBAL = 0,    // a global of the script being compiled
  TOKEN_VAR_OTHER = 1,     // a global of another script
  TOKEN_VAR_EXTERNAL = 2,  // an entry of the document's external-name table
  TOKEN_VAR_LOCAL = 3,     // a local of the procedure being compiled
};

// The token state. Layout before the token: `blanks` blanks after
// `line_breaks` line breaks; or, when a comment stands there, `blanks` is
// minus the length of the raw source text from `start` to the token and
// `line_breaks` that text's offset from the source start.
struct FormulaToken {
  int kind;       // extended opcode number, or TOKEN_END
  int level;      // an operator's precedence level 1..8, else 0
  uint8_t flags;  // descriptor byte 3 of an operand, function or separator
  uint8_t min_args;
  uint8_t max_args;
  bool call;  // a name followed by "(" where an operand may stand
  int blanks;
  int line_breaks;
  const char *start;              // where reading began, before blanks and comments
  char text[TOKEN_TEXT_MAX + 1];  // NUL-terminated; a text constant unquoted
  int text_length;
  double number;  // kind 24

  // References (kinds 0..21, 437..454). Relative rows and columns are
  // offsets from the current cell. `ref_flags` bits 0..3 mark absolute
  // bounds, bits 4..5 and 6..7 give the sheet mode of each end (SheetMode);
  // an end of mode 0 (offset) holds its offset from the current sheet's
  // position in its sheet position field.
  RefSpec ref;
  uint8_t ref_flags;
  uint8_t link_index;  // kinds 11..21, 446..454
  int name_index;      // a defined name (kinds 9, 10, 20, 21), else -1

  int var_kind;  // TokenVariableKind; for calls 27 and 238 the call kind
  int var_index;
};

extern FormulaToken formula_token;

// Reading tokens

// Reads the token at the source cursor into formula_token and advances the
// cursor past it. Kind TOKEN_END with an empty text is the end of the text.
// Records compile error 21 when a reference names another document and the
// link table is full or memory is short, 87 for a statement keyword while
// layout is kept.
void formula_next_token();
// Whether the token text equals `text`, case ignored (through the
// upper-case table).
bool token_text_equals(const char *text);
// Resolves the token text, neither keyword nor reference, as a variable
// (`call` 0) or a procedure (`call` 1): in script mode through the script
// compiler's symbol look-ups; otherwise as "script:name", registered in the
// current document's external-name table. Leaves the kind TOKEN_END when it
// cannot.
void resolve_external_name(int call);
// Makes the token a call, with call kind `call_kind`, of entry `index` of
// the current document's external-function table: an entry with flags is
// called through opcode 238 with its own count (its formula flags join the
// formula's); one without through opcode 27 with `plain_count` arguments,
// or up to the most a call takes when `plain_variable` is set.
void lexer_external_call_token(int call_kind, int index, uint8_t plain_count, bool plain_variable);

// The list separator as the lexer reads it: the international setting.
unsigned char lexer_list_separator();

#endif
