#include "foundation/text_reader.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"

bool textreader_crlf_seen = false;

namespace {

constexpr char CTRL_Z = 0x1a;
// A line may make the buffer grow up to this many bytes; past it the
// read fails as out of memory rather than asking for ever more.
constexpr int32_t MAX_CAPACITY = 1 << 30;

enum Scan { SCAN_LINE, SCAN_MORE };

// Looks for a line end from the cursor (step 2 of a line read). SCAN_LINE
// with the line cut out at *line; SCAN_MORE when the buffered bytes hold
// no line end.
Scan scan_line(TextReader *r, char **line) {
  // The bytes that may end a line or the text; the others are passed over
  // at once.
  static constexpr char kEnders[] = {'\r', '\n', CTRL_Z, '\0'};
  for (char *p = r->cursor + std::strcspn(r->cursor, kEnders); *p != '\0';
       p += 1 + std::strcspn(p + 1, kEnders)) {
    int ender = 0;
    if (*p == '\r') {
      // A CR last in the buffer waits for the next fill: a LF may follow.
      if (p[1] == '\0' && r->end_status == 0) return SCAN_MORE;
      ender = p[1] == '\n' ? 2 : 1;
      if (ender == 2) textreader_crlf_seen = true;
    } else if (*p == '\n') {
      ender = 1;
    } else if (*p == CTRL_Z && textreader_crlf_seen) {
      *p = '\0';
      r->end_status = IO_END;
      return SCAN_MORE;
    }
    if (ender != 0) {
      *line = r->cursor;
      *p = '\0';
      r->cursor = p + ender;
      stream_byte_count = static_cast<uint32_t>(p - *line + 1);
      return SCAN_LINE;
    }
  }
  return SCAN_MORE;
}

// Drops what the buffer holds and ends the reading with `status`.
char *fail_reading(TextReader *r, int status) {
  r->buffer[0] = '\0';
  r->cursor = r->buffer;
  r->kept = 0;
  if (r->end_status == 0) r->end_status = static_cast<int16_t>(status);
  stream_status = status;
  stream_byte_count = 0;
  return nullptr;
}

// Moves the unfinished line to the start of the buffer and doubles the
// buffer when that line fills it. False (status 7) when it cannot grow.
bool keep_unfinished(TextReader *r) {
  r->kept = static_cast<int32_t>(std::strlen(r->cursor));
  std::memmove(r->buffer, r->cursor, static_cast<size_t>(r->kept) + 1);
  r->cursor = r->buffer;
  if (r->kept < r->capacity) return true;
  const int32_t grown = r->capacity * 2 + 1;
  if (r->capacity >= MAX_CAPACITY ||
      !mem_resize(&r->buffer, static_cast<size_t>(r->capacity) + 1, static_cast<size_t>(grown) + 1))
    return false;
  r->capacity = grown;
  r->cursor = r->buffer;
  return true;
}

// Reads into the free part of the buffer. The stream status of the read:
// 0 or 3 (its end, which also sets the end status) when the bytes are
// usable, else the reason the reading ends.
int fill(TextReader *r) {
  char *free_part = r->buffer + r->kept;
  const int status = stream_read(&r->stream, free_part, r->capacity - r->kept);
  if (status != IO_OK && status != IO_END) return status;
  const uint32_t got = stream_byte_count;
  free_part[got] = '\0';
  if (std::memchr(free_part, '\0', got) != nullptr) return TEXTREADER_NOT_TEXT;
  r->end_status = static_cast<int16_t>(status);
  return IO_OK;
}

}  // namespace

int textreader_open(TextReader *r) {
  foundation_hooks.show_busy();
  const bool opened = (r->stream.flags & STREAM_FLAG_OPEN) != 0 || stream_open(&r->stream) == IO_OK;
  r->buffer = opened ? static_cast<char *>(mem_alloc_raw(TEXTREADER_FIRST_CAPACITY + 1)) : nullptr;
  if (r->buffer == nullptr) {
    const int status = opened ? IO_NO_MEMORY : stream_status;
    stream_dispose(&r->stream);
    stream_status = status;
    return 0;
  }
  r->capacity = TEXTREADER_FIRST_CAPACITY;
  textreader_rewind(r);
  return 1;
}

bool textreader_rewind(TextReader *r) {
  foundation_hooks.show_busy();
  r->buffer[0] = '\0';
  r->cursor = r->buffer;
  r->kept = 0;
  r->end_status = 0;
  textreader_crlf_seen = false;
  return stream_seek(&r->stream, 0) == IO_OK;
}

char *textreader_next_line(TextReader *r) {
  foundation_hooks.show_busy();
  stream_status = IO_OK;
  if (foundation_hooks.poll_interrupt()) {
    report_error(ERR_INTERRUPTED);
    stream_status = IO_ERROR;
    return nullptr;
  }
  for (;;) {
    char *line = nullptr;
    if (scan_line(r, &line) == SCAN_LINE) return line;
    // A last line without its end.
    if (*r->cursor != '\0' && r->end_status != 0) {
      line = r->cursor;
      stream_byte_count = static_cast<uint32_t>(std::strlen(line));
      r->cursor += stream_byte_count;
      stream_status = IO_END;
      return line;
    }
    if (!keep_unfinished(r)) return fail_reading(r, IO_NO_MEMORY);
    if (r->end_status != 0) break;
    const int status = fill(r);
    if (status != IO_OK) return fail_reading(r, status);
  }
  stream_status = IO_END;
  stream_byte_count = 0;
  return nullptr;
}

void textreader_close(TextReader *r) {
  mem_free_and_null(&r->buffer);
  r->cursor = nullptr;
  stream_dispose(&r->stream);
  textreader_crlf_seen = false;
}
