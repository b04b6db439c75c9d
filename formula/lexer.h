// The lexer's character table as other subsystems see it.
#ifndef VORLA_FORMULA_LEXER_H
#define VORLA_FORMULA_LEXER_H

// The byte of the lexer's character table that holds the list separator:
// text compiled after it is written uses the new separator.
unsigned char &lexer_list_separator();

#endif
