// Copying a block of cells from a sheet of any open document onto a range
// of the same sheet, another sheet or another document, the source
// repeated across and down.
#ifndef VORLA_SHEET_BLOCK_COPY_H
#define VORLA_SHEET_BLOCK_COPY_H

#include <cstdint>

struct WorksheetDocument;

// Copies the source block (rows, columns and sheets each a first and last;
// a sheet -2 is the document's current sheet, a last sheet -2 the first)
// onto the destination in copy mode `mode` (cell_copy.h): a single
// destination cell takes the source's size, a larger destination repeats
// the source. On the same sheet a destination that shares the source's
// top-left cell is filled around the source, which stays. Between two
// documents styles, formulas and what formulas name are carried over
// first. Modes 0, 1 and 10 empty the destination first (message 1020 when
// it holds locked cells of a protected document; the other modes only
// check). A destination whose cells cannot fit in memory gives error 21
// before anything changes; an interrupt key stops the copy after a row
// with error 1272, the rows before it copied. 1, or 0 with the error
// posted (0 without a message when nothing lies outside the source, or a
// translated formula would be too long). The range walker's state is kept.
int sheet_copy_block(const int16_t source_rows[2], const int16_t source_columns[2],
                     WorksheetDocument *source_document, const int16_t source_sheets[2],
                     const int16_t dest_rows[2], const int16_t dest_columns[2],
                     WorksheetDocument *dest_document, const int16_t dest_sheets[2], int mode);

#endif
