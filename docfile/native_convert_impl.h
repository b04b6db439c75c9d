// What the two files of the old-version conversion share: the conversion
// of one formula's code (docfile/native_convert_code.cpp) used by the
// table copies (docfile/native_convert.cpp).
#ifndef VORLA_DOCFILE_NATIVE_CONVERT_IMPL_H
#define VORLA_DOCFILE_NATIVE_CONVERT_IMPL_H

#include <cstddef>
#include <cstdint>

#include "docfile/native_convert.h"

// The most code a converted formula may take.
constexpr size_t CONVERT_CODE_MAX = 8192;

// Converts the code of `record` for `version` into `out` (CONVERT_CODE_MAX
// bytes) against the document's tables (the copies, which new external
// functions are registered in). The bytes written, or 0 with the error
// posted. *flags receives the converted formula's flags; *refs_lost is set
// when a reference became an error value.
size_t convert_formula_code(WorksheetDocument *document, int version, const FormulaRecord *record,
                            uint8_t *out, uint8_t *flags, bool *refs_lost);

#endif
