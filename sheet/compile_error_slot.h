// The compile error slot: the first error of a compilation, kept while the
// nested parsers unwind (several may notice trouble on the way out), and
// its posting as the pending error with the position in the source and,
// for an unexpected token, the token itself; and the formula flags the
// compilation gathers.
#ifndef VORLA_SHEET_COMPILE_ERROR_SLOT_H
#define VORLA_SHEET_COMPILE_ERROR_SLOT_H

#include <cstdint>

// The compile error word: 0 when no error is recorded, -1 for message 1079,
// else the number of the first error recorded. Callers clear it before they
// compile. The offending token's text is the compiler's (formula_token).
extern int16_t compile_error;
// The OR of the descriptor flags of the tokens compiled (formula/bytecode.h
// FormulaFlagBits), stored with the formula; cleared by the formula entry
// only.
extern uint16_t compile_formula_flags;

// Recording

// Records error n unless an error is recorded already (the first wins).
// Returns n unchanged, so a parser can return its result through it.
int set_compile_error(int n);

// Posting

// Posts the recorded error as the pending error with its number: core
// message 1008 formatted with `position` in front (nothing for 0), then for
// error 4 with a token text message 1009 with the token (cut so the whole
// text stays within 255 characters), else the error's own core message
// (1079 for -1). Returns 0, the failure status its callers pass on.
int post_compile_error(int position);

#endif
