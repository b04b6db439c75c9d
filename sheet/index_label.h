// The label of a row or column heading.
#ifndef VORLA_SHEET_INDEX_LABEL_H
#define VORLA_SHEET_INDEX_LABEL_H

#include "foundation/pstring.h"

// Longest label: six characters (the decimal 32768, or column letters).
constexpr int INDEX_LABEL_MAX = 6;

// Writes the label of `index` into `buffer` (at least INDEX_LABEL_MAX + 1
// bytes) and returns it: with `letters`, the column letters of index + 1
// in bijective base 26 ("A" to "Z", then "AA"); otherwise the decimal
// number index + 1. A negative index gives the empty label.
LenString *index_label(LenString *buffer, int index, int letters);

#endif
