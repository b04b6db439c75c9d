// The error values other spreadsheets exchange by name (#N/A, #DIV/0! and
// the others) and the native error codes they stand for, both ways.
#ifndef VORLA_FORMATS_FOREIGN_ERRORS_H
#define VORLA_FORMATS_FOREIGN_ERRORS_H

#include <cstddef>
#include <cstdint>

// The native code of the error name that begins `text` (case ignored),
// its length in *length; false when no error name begins it.
bool foreign_error_by_name(const char *text, uint16_t *code, size_t *length);
// The name that stands for native error `code`, or null when other
// spreadsheets have none for it.
const char *foreign_error_name(uint16_t code);

#endif
