// BIFF5/8 formula tokens straight into formula code: the code the
// compiler makes of the decoder's text, without writing and reading the
// text. Only tokens whose text the compiler reads one way are taken;
// anything else leaves the formula to the text route.
#ifndef VORLA_FORMATS_EXCEL_BIFF_FORMULA_CODE_H
#define VORLA_FORMATS_EXCEL_BIFF_FORMULA_CODE_H

#include <cstdint>

struct ExcelReader;

// Compiles the `size` bytes of tokens of the cell at current_row and
// current_column (`shared`: the list of a shared formula, whose relative
// tokens are offsets) into the compiler's code buffer with its closing
// 255, and the formula flags into compile_formula_flags, exactly as
// biff_compile_imported compiles the decoded text. Returns the code's
// length, or 0 when a token has no direct form here (the buffer and the
// flags are then the text route's to fill).
int biff_formula_code(ExcelReader *r, const uint8_t *tokens, int size, bool shared);

#endif
