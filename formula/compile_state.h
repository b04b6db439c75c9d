// The state that the expression and statement compilers share with the
// lexer: the text being compiled, the context counters the lexer reads to
// tell operators and operands apart, the formula flags and the compile
// error word. One compilation runs at a time.
#ifndef VORLA_FORMULA_COMPILE_STATE_H
#define VORLA_FORMULA_COMPILE_STATE_H

#include <cstdint>

#include "sheet/compile_error_slot.h"

// The text being compiled (NUL-terminated) and the lexer's position in it.
extern const char *compile_source;
extern const char *compile_cursor;

// Counters, raised and lowered in pairs by the compilers; the lexer only
// reads them.
extern int16_t compile_keep_layout;        // blanks, breaks, comments kept
extern int16_t compile_operand_expected;   // initially 1
extern int16_t compile_reference_mode;     // operands as references
extern int16_t compile_operand_text_mode;  // references sheet-qualified
extern int16_t compile_script_mode;        // script text, not a cell formula

// Foreign-formula mode, set by the Excel exporter while it reads listed
// formula text again: a name before "(" that is no native function is
// then token OP_CALL_EXTERNAL with its text, and nothing is registered.
extern int16_t compile_foreign_mode;
// The import flag, set by the importers around compile_formula_text: text
// from a foreign file may not name other scripts' globals or procedures
// ("script:name" stays unresolved and does not compile), so that opening a
// file never makes its formulas call scripts.
extern int16_t compile_import_mode;

// The compile error word (compile_error), set_compile_error, which
// records the first error, and the formula flags (compile_formula_flags)
// are the compile error slot's (sheet/compile_error_slot.h).

// Reads a text token by token outside any compilation (the foreign
// formula encoders, name checks): saves the lexer's state, sets it for one
// cell formula (no layout, references or script text; an operand
// expected; no error) at `text` (null: the text already at the cursor) in
// the foreign-formula mode when `foreign` is set, and puts everything back
// when it ends.
class LexerSession {
 public:
  explicit LexerSession(const char *text, int foreign = 0);
  ~LexerSession();
  LexerSession(const LexerSession &) = delete;
  LexerSession &operator=(const LexerSession &) = delete;

 private:
  const char *source_ = compile_source;
  const char *cursor_ = compile_cursor;
  int16_t keep_layout_ = compile_keep_layout;
  int16_t operand_expected_ = compile_operand_expected;
  int16_t reference_mode_ = compile_reference_mode;
  int16_t operand_text_mode_ = compile_operand_text_mode;
  int16_t script_mode_ = compile_script_mode;
  int16_t foreign_mode_ = compile_foreign_mode;
  uint16_t formula_flags_ = compile_formula_flags;
  int16_t error_ = compile_error;
};

#endif
