// The texts other spreadsheets give their error values (#N/A, #DIV/0!
// and the others) and the native errors that stand for the same fault,
// both ways: every foreign format reads and writes them through here.
#ifndef VORLA_FORMULA_ERROR_NAMES_H
#define VORLA_FORMULA_ERROR_NAMES_H

#include <cstddef>
#include <cstdint>

// The other programs' text of the native error `code`, or null when
// none of theirs means the same.
const char *error_counterpart(uint16_t code);
// The native error of the error text that begins `text` (case ignored),
// its length in *length; false when no error text begins it.
bool error_by_counterpart(const char *text, uint16_t *code, size_t *length);

#endif
