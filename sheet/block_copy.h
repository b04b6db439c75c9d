// Copying a block of cells onto a range of the same sheet, the source
// repeated across and down: what range entry needs to spread its first
// cell over the range.
#ifndef VORLA_SHEET_BLOCK_COPY_H
#define VORLA_SHEET_BLOCK_COPY_H

#include <cstdint>

struct WorksheetDocument;

// Copies the source block (rows, columns and sheets each a first and last,
// sheets -2: the document's current sheet) whole, mode 0, onto the
// destination: a single destination cell takes the source's size, a larger
// destination repeats the source. Source and destination are one document
// and one sheet; a destination that shares the source's top-left cell is
// filled around the source, which stays. The destination's old content is
// removed first (message 1020 when it holds locked cells of a protected
// document). A destination whose cells cannot fit in memory gives error 21
// before anything changes; an interrupt key stops the copy after a row
// with error 1272, the rows before it copied. 1, or 0 with the error
// posted (0 without a message when nothing lies outside the source).
int sheet_copy_block(const int16_t source_rows[2], const int16_t source_columns[2],
                     WorksheetDocument *source_document, const int16_t source_sheets[2],
                     const int16_t dest_rows[2], const int16_t dest_columns[2],
                     WorksheetDocument *dest_document, const int16_t dest_sheets[2], int mode);

#endif
