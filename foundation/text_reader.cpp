#include "foundation/text_reader.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/stream.h"

namespace {

// Moves the unread bytes to the start and reads more after them. False
// on a read error.
bool refill(TextReader *r) {
  const int32_t left = r->fill - r->start;
  std::memmove(r->buffer, r->buffer + r->start, static_cast<size_t>(left));
  r->start = 0;
  r->fill = left;
  const int status = stream_read(r->stream, r->buffer + left, TEXTREADER_BUFFER_SIZE - left);
  r->fill += static_cast<int32_t>(stream_byte_count);
  if (status == IO_END) r->stream_done = true;
  return status == IO_OK || status == IO_END;
}

// The position of the first line end at or after the start, or -1.
int32_t line_end(const TextReader *r) {
  for (int32_t i = r->start; i < r->fill; i++) {
    if (r->buffer[i] == '\n' || r->buffer[i] == '\r') return i;
  }
  return -1;
}

// Cuts the line [start, end) out; `ender` is the byte that ended it.
char *take_line(TextReader *r, int32_t end, char ender) {
  char *line = r->buffer + r->start;
  r->buffer[end] = '\0';
  r->start = end < r->fill ? end + 1 : end;
  r->skip_lf = ender == '\r';
  return line;
}

}  // namespace

int textreader_open(TextReader *reader, StreamRecord *stream) {
  *reader = TextReader{};
  reader->stream = stream;
  reader->buffer = static_cast<char *>(mem_alloc_raw(TEXTREADER_BUFFER_SIZE + 1));
  return reader->buffer != nullptr ? 1 : 0;
}

char *textreader_next_line(TextReader *r) {
  for (;;) {
    if (r->skip_lf && r->start < r->fill) {
      if (r->buffer[r->start] == '\n') r->start++;
      r->skip_lf = false;
    }
    const int32_t end = line_end(r);
    if (end >= 0) return take_line(r, end, r->buffer[end]);
    const bool full = r->start == 0 && r->fill == TEXTREADER_BUFFER_SIZE;
    if (full) return take_line(r, r->fill, '\0');
    if (r->stream_done) {
      if (r->start < r->fill) return take_line(r, r->fill, '\0');
      stream_status = IO_END;
      return nullptr;
    }
    if (!refill(r)) return nullptr;
  }
}

void textreader_close(TextReader *reader) { mem_free_and_null(&reader->buffer); }
