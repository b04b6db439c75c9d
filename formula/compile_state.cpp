/*
 * Defines the state shared by the compilers and the lexer, and lends it out for the life of a
 * LexerSession. The member initializers copy the old values before the constructor body overwrites
 * them, and the destructor writes them back, so sessions can nest.
 */
#include "formula/compile_state.h"

#include "formula/lexer.h"

const char *compile_source = "";
const char *compile_cursor = "";
int16_t compile_keep_layout = 0;
int16_t compile_operand_expected = 1;
int16_t compile_reference_mode = 0;
int16_t compile_operand_text_mode = 0;
int16_t compile_script_mode = 0;
int16_t compile_foreign_mode = 0;
int16_t compile_import_mode = 0;
// The lexer's token, kept with the compilers' state: the model reads
// where a failed compilation stopped without reaching the lexer.
FormulaToken formula_token;

LexerSession::LexerSession(const char *text, int foreign) {
  if (text != nullptr) compile_source = compile_cursor = text;
  compile_keep_layout = compile_reference_mode = compile_operand_text_mode = 0;
  compile_script_mode = 0;
  compile_foreign_mode = static_cast<int16_t>(foreign);
  compile_operand_expected = 1;
  compile_error = 0;
}

// compile_formula_flags is put back although the constructor leaves it alone, which undoes changes
// made meanwhile. formula_token is not restored.
LexerSession::~LexerSession() {
  compile_source = source_;
  compile_cursor = cursor_;
  compile_keep_layout = keep_layout_;
  compile_operand_expected = operand_expected_;
  compile_reference_mode = reference_mode_;
  compile_operand_text_mode = operand_text_mode_;
  compile_script_mode = script_mode_;
  compile_foreign_mode = foreign_mode_;
  compile_formula_flags = formula_flags_;
  compile_error = error_;
}
