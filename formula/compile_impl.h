// What the files of the expression compiler share among themselves.
#ifndef VORLA_FORMULA_COMPILE_IMPL_H
#define VORLA_FORMULA_COMPILE_IMPL_H

// The layout before a token, as the lexer reports it (formula/lexer.h):
// blanks after line breaks, or a comment (negative blanks).
struct Layout {
  int blanks;
  int line_breaks;
};

// The current token's layout.
Layout token_layout();
bool has_layout(Layout layout);
// emit_layout_token of the layout.
int emit_layout(Layout layout);
// Reads the token that follows a complete operand (the operand-expected
// counter lowered meanwhile).
void next_token_after_operand();

#endif
