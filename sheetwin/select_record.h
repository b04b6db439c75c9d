// The selection of a worksheet window written as selection statements for
// the macro recorder: one line an item, the first replacing the
// selection, each further one adding to it.
#ifndef VORLA_SHEETWIN_SELECT_RECORD_H
#define VORLA_SHEETWIN_SELECT_RECORD_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// Bytes of a recorded selection's text.
constexpr size_t SELECT_RECORD_SIZE = 4096;

// Writes the statement text of the window's selection into `out` (`size`
// bytes), lines parted by carriage returns. 0 (`out` empty) when the
// text does not fit.
int select_record_text(WindowRecord *window, char *out, size_t size);
// The item text of a part of object `id` named `part` (a name from the
// chart, or a part's own text): the name goes in as one string literal.
// 0 (`out` empty) when it does not fit.
int select_record_part_text(int32_t id, const LenString *part, char *out, size_t size);

#endif
