// Formula text in R1C1 form, as SYLK files carry it: the compiler of such
// text, the reader of one R1C1 reference and the lister of a stored
// formula, with the foreign function names of the converter table.
#ifndef VORLA_FORMATS_SYLK_R1C1_H
#define VORLA_FORMATS_SYLK_R1C1_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct WorksheetDocument;

// Bytes of the code buffer sylk_compile_formula writes into (the most code
// the formula compiler's buffer holds), and of the text write_r1c1_formula
// writes (at most 255 characters and a NUL).
constexpr size_t SYLK_CODE_SIZE = 1024;
constexpr size_t SYLK_TEXT_SIZE = 256;

// A reference read from R1C1 text: absolute numbers for absolute parts,
// offsets from the formula's cell for relative ones.
struct R1C1Range {
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
};

// Compiles the R1C1 formula `text` for the current row and column into
// `code` (SYLK_CODE_SIZE bytes; end opcode 255 appended) and sets the
// formula flags. The code length, end included, or 0 with the compile
// error word set (1 "(" missing, 2 ")" missing, 3 argument count, 4
// neither name nor reference, 11 too deep). With `a1_form` the text is
// LibreOffice's: A1 references ($A$1, A1:B2) and ";" between arguments.
int sylk_compile_formula(const char *text, uint8_t *code, bool a1_form = false);
// Reads one R1C1 reference; 1 when the whole text was read. `flags` gets
// the absolute bits (1 first row, 2 first column, 4 last row, 8 last
// column), `external` whether a document is named (then in `document`, a
// 256-byte LenString buffer). A reference without a column part spans
// whole rows (columns 0 to the last, absolute), one without a row part
// whole columns.
int sylk_parse_r1c1_ref(const char *text, R1C1Range *range, uint16_t *flags, int *external,
                        LenString *document);
// Reads one A1 reference of the sheet ("$" marking absolute parts, ":"
// and a second cell for a range) into the same form; 1 when the whole
// text was read.
int sylk_parse_a1_ref(const char *text, R1C1Range *range, uint16_t *flags);
// Lists formula `formula` of `document` as R1C1 text into `out`
// (SYLK_TEXT_SIZE bytes). The text's length, or 0 when the formula cannot
// be written.
int write_r1c1_formula(WorksheetDocument *document, int formula, char *out);

#endif
