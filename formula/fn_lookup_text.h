// Worksheet functions on cells, ranges and texts: table lookups, the cell
// at an offset in a range, the reference text of a range given by
// numbers, the first cell of a range, a range with four position bytes, the
// recalculation state of the current document, concatenation, text
// replacement and moving a date by months or years. Each follows the
// FunctionHandler contract (formula/function_table.h); the rows of
// fn_lookup_text_function_list tie them to their opcodes.
#ifndef VORLA_FORMULA_FN_LOOKUP_TEXT_H
#define VORLA_FORMULA_FN_LOOKUP_TEXT_H

#include <cstdint>

#include "foundation/value.h"

// hlookup (across the first row) and vlookup (down the first column):
// value, table, offset. A number finds the last cell not above it before
// the first cell above it; a text the first equal text, case ignored.
ValueRecord *vm_lookup(ValueRecord *top, const uint8_t **cursor, int opcode);
// The operator &: the texts of two values joined, clipped at 255 characters.
ValueRecord *vm_concat(ValueRecord *top, const uint8_t **cursor, int opcode);
// addmonths (months) and addyears (years): a date moved; the time is dropped.
ValueRecord *vm_date_add(ValueRecord *top, const uint8_t **cursor, int opcode);
// calcpending (1 while a recalculation is pending) and docstatus (the status
// number) of the current document.
ValueRecord *vm_doc_status(ValueRecord *top, const uint8_t **cursor, int opcode);
// s (as a text) and n (as a number): the first cell of a range.
ValueRecord *vm_first_cell(ValueRecord *top, const uint8_t **cursor, int opcode);
// posref: a range (or reference text) and four numbers give a
// cell-position reference (tag 5) with the numbers clamped to 0..255.
ValueRecord *vm_range_with_params(ValueRecord *top, const uint8_t **cursor, int opcode);
// rangeref: column 1, row 1, column 2, row 2 (from 1) give the range's
// reference text, without sheet or document.
ValueRecord *vm_range_text(ValueRecord *top, const uint8_t **cursor, int opcode);
// index: range, column offset, row offset: the cell's value.
ValueRecord *vm_cell_at_offset(ValueRecord *top, const uint8_t **cursor, int opcode);
// replace: text, 0-based start, count, new text.
ValueRecord *vm_text_replace(ValueRecord *top, const uint8_t **cursor, int opcode);

#endif
