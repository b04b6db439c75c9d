// Writing text to streams with the configured line ends.
#ifndef VORLA_FOUNDATION_STREAM_TEXT_H
#define VORLA_FOUNDATION_STREAM_TEXT_H

#include <cstdint>

struct StreamRecord;

// Writes `n` bytes of text, each carriage return as the configured line end
// (a line feed). The stream status: 0, or the first write's failure.
int stream_write_text(StreamRecord *s, const char *text, int32_t n);

#endif
