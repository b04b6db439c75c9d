// Values as the external-program protocol carries them: one message each,
// an array as a header, one message per extent and its elements in
// row-major order. Sending goes into a buffer that the caller writes in
// one piece, so that a call reaches the program whole or not at all.
#ifndef VORLA_EXTERN_EXTERNAL_VALUES_H
#define VORLA_EXTERN_EXTERNAL_VALUES_H

#include <cstddef>
#include <cstdint>

#include "extern/external_message.h"

struct ValueRecord;

struct ExtOutput {
  uint8_t *bytes;
  size_t size;
  size_t room;
};

// Appends a message: 0, or 21 when the buffer cannot grow.
int ext_output_add(ExtOutput *out, const ExternalMessage &m);
// Writes the buffer and empties it: the bytes written (all of them on
// success).
size_t ext_output_flush(ExtOutput *out, int descriptor);
void ext_output_free(ExtOutput *out);

// Appends the value under `code`, its text converted to the system's
// code set when `convert`: 0, 17 for an array inside an array, 21 when
// memory runs out.
int ext_send_value(const ValueRecord *v, ExtOutput *out, int code, int convert);
// Reads a value (a text on the string heap): 0; 61 when the pipe failed
// or the user interrupted; 17 for a malformed array (1 to 3 dimensions,
// extents 1 to the array limit, no array inside one) or an unknown type;
// 21 when memory runs out. The value is left cleared on failure.
int ext_receive_value(ValueRecord *v, int descriptor, int convert);

#endif
