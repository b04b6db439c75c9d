// The texts other spreadsheets give their error values (#N/A, #DIV/0!
// and the others), for the native errors that stand for the same fault.
#ifndef VORLA_FORMULA_ERROR_NAMES_H
#define VORLA_FORMULA_ERROR_NAMES_H

#include <cstdint>

// The other programs' text of the native error `code`, or null when
// none of theirs means the same.
const char *error_counterpart(uint16_t code);

#endif
