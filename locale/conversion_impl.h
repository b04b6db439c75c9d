// What the conversion modules share: the loader's steps and the runners.
#ifndef VORLA_LOCALE_CONVERSION_IMPL_H
#define VORLA_LOCALE_CONVERSION_IMPL_H

#include <cstdio>

#include "locale/conversion.h"

// Loading (conversion_load.cpp)

// Reads the open object into `cv` (its tables cleared first) and closes
// the file either way: 0, or -1 with the error in `cv` (8 no file or a bad
// header, 21 or 3 from a table, unchanged for a target maximum out of 1..4).
int gl_load_cvo(FILE *file, CodesetConversion *cv);
// The three header lines and the further lines they count: 0 or -1.
int gl_check_cvo_header(FILE *file);
// One table value: the entry byte, then its target bytes, as hex pairs.
int gl_read_cvo_value(FILE *stream, void *dest, uint32_t value_size);
// Picks the runner for a stateless pair, and builds the single-byte tables:
// 0, or -1 with error 3.
int gl_choose_runner(CodesetConversion *cv);

// Runners (conversion_run.cpp)

int gl_run_generic(CodesetConversion *cv, ConversionCursor *run);
int gl_run_two_byte_source(CodesetConversion *cv, ConversionCursor *run);
int gl_run_two_byte_target(CodesetConversion *cv, ConversionCursor *run);
int gl_run_single_byte(CodesetConversion *cv, ConversionCursor *run);
// Either side stateful: shifts the tables and frames shifted output.
int gl_run_stateful(CodesetConversion *cv, ConversionState *state, ConversionCursor *run);

#endif
