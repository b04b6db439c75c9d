// Reading through data references: the class, text, font and alignment of
// a cell of the current worksheet window's document and sheet, at offsets
// from the reference's first row and column (not checked against its
// bounds), or of a literal; and the literal a script argument makes. The
// records and their memory are docfile's (docfile/chart_dataref.h).
#ifndef VORLA_CHARTS_CHART_DATAREF_H
#define VORLA_CHARTS_CHART_DATAREF_H

#include <cstdint>

#include "docfile/chart_dataref.h"
#include "foundation/pstring.h"

// Clears `ref`, then makes it a literal of `text` (cut to 254 characters)
// in the default text font. 1, or 0 without memory (error 21; unset).
int chart_dataref_parse_list(DataRef *ref, const LenString *text);
// The data reference of a command argument at *cursor, which moves past
// it: a reference (rows and columns as written), an anchored range (put
// in order), a non-empty text (a literal) or an empty text (no range).
// The previous content of `out` is released on success. 1, or 0 with
// `out` untouched.
int chart_dataref_from_arg(const uint8_t **cursor, DataRef *out);

// 0 nothing, 1 a number in a numeric format (format class below 5), 2 text
// or a formatted value; a literal is 2.
int chart_dataref_cell_class(const DataRef *ref, int row, int col);
// The cell's displayed text or the literal's into `text` (256 bytes),
// "&P" (any case) becoming the page being printed. 0 and `text` unchanged
// for an empty cell or a kind that yields no cells.
int chart_dataref_cell_text(const DataRef *ref, int row, int col, LenString *text);
// The cell format's or the literal's font (the name borrowed); 1. Other
// kinds give the default text font and 0.
int chart_dataref_cell_font(const DataRef *ref, int row, int col, HostFont *font);
// The cell's alignment bits (0x1000 left, 0x2000 centred, 0x3000 right, 0
// none); 0x1000 for anything but cells.
int chart_dataref_cell_align(const DataRef *ref, int row, int col);
// Item n: the cell n down a one-column reference, else n across; a literal
// is one line. 1 when its text and font were read; else 0 with `text`
// empty. `align` is set whenever the reference is set.
int chart_dataref_item(const DataRef *ref, int n, LenString *text, HostFont *font, int16_t *align);

#endif
