/*
 * Converts text between the program's form, where a carriage return ends each line, and the form
 * used outside. Reading translates the character set first and then packs the line ends within the
 * caller's buffer; writing builds a separate copy with the chosen line ends, translates that and
 * hands it to stream_write. A flag on the stream carries a carriage return at the end of one read
 * over to the next.
 */
#include "foundation/stream_text.h"

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

int16_t line_end_setting = 0;

namespace {

enum { LINE_END_CRLF = 1, LINE_END_CR = 3 };

// Room added to the copy whenever fewer than two bytes remain.
constexpr int32_t CRLF_STEP = 512;

}  // namespace

int channel_read_text(StreamRecord *s, char *buf, int32_t n) {
  const int status = stream_read(s, buf, n);
  if (status != IO_OK && status != IO_END) return status;
  const int32_t got = static_cast<int32_t>(stream_byte_count);
  xlat_from_external(buf, got);
  int32_t out = 0;
  for (int32_t i = 0; i < got; i++) {
    const char c = buf[i];
    if (c == '\r') {
      s->flags |= STREAM_FLAG_CR_SEEN;
      buf[out++] = '\r';
      continue;
    }
    // "a\r" followed by "\nb" in the next read gives "a\r" and then "b". A read that brings just
    // that "\n" succeeds with length 0. Since `out` never passes `i`, packing in place overwrites
    // no unread byte.
    const bool after_cr = (s->flags & STREAM_FLAG_CR_SEEN) != 0;
    s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_CR_SEEN);
    if (c == '\n' && after_cr) continue;
    buf[out++] = c == '\n' ? '\r' : c;
  }
  buf[out] = '\0';
  stream_byte_count = static_cast<uint32_t>(out);
  return status;
}

int stream_write_text(StreamRecord *s, const char *text, int32_t n) {
  const bool crlf = line_end_setting == LINE_END_CRLF;
  const char line_end = line_end_setting == LINE_END_CR ? '\r' : '\n';
  // Without CRLF the output is as long as the input, so this never has to grow; the extra byte
  // also keeps the request above 0 when n is 0.
  size_t capacity = static_cast<size_t>(n) + 1 + (crlf ? CRLF_STEP : 0);
  char *copy = static_cast<char *>(mem_alloc_zero(capacity));
  if (copy == nullptr) return io_set_status(IO_ERROR);
  size_t used = 0;
  for (int32_t i = 0; i < n; i++) {
    // One input character adds at most two bytes, so two free bytes before each step are enough.
    if (crlf && capacity - used < 2) {
      if (!mem_resize(&copy, capacity, capacity + CRLF_STEP)) {
        mem_free_and_null(&copy);
        return io_set_status(IO_NO_MEMORY);
      }
      capacity += CRLF_STEP;
    }
    if (text[i] != '\r') {
      copy[used++] = text[i];
    } else if (crlf) {
      copy[used++] = '\r';
      copy[used++] = '\n';
    } else {
      copy[used++] = line_end;
    }
  }
  xlat_to_system(copy, static_cast<long>(used), 0);
  const int status = stream_write(s, copy, static_cast<int32_t>(used));
  mem_free_and_null(&copy);
  return status;
}
