// Whole-character input and output.
#include "locale/mbio.h"

#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwalk.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// How read_char ended: a whole character, no more bytes before the first or after some of them, or
// bytes that form no character. Each caller turns these into its own error code, as read_char sets
// none.
enum ReadEnd { READ_CHAR, READ_END_BEFORE, READ_END_INSIDE, READ_ILLEGAL };

// Reads one character byte by byte, walking the character table as the
// bytes arrive; `step` holds the bytes taken and their wide value.
ReadEnd read_char(const LocaleContext *context, GlByteReader reader, void *stream, char *buffer,
                  MbStep *step) {
  mb_step_begin(context, step);
  for (;;) {
    int byte = reader(stream);
    if (byte < 0) return step->len == 0 ? READ_END_BEFORE : READ_END_INSIDE;
    // Stored before mb_step counts the byte, so step->len is still its index. The byte stays in
    // the buffer even if it proves illegal, and nothing is pushed back to the reader.
    if (buffer) buffer[step->len] = (char)byte;
    int more = mb_step(context, step, (unsigned char)byte, nullptr);
    if (more < 0) return READ_ILLEGAL;
    if (more == 0) return READ_CHAR;
  }
}

// Fits a stdio stream to GlByteReader. End of file and a read error both become -1, so callers
// have to ask the stream which it was.
int file_byte(void *stream) {
  int byte = gl_fgetc(static_cast<FILE *>(stream));
  return byte == EOF ? -1 : byte;
}

bool is_newline(const LocaleContext *context, const MbStep &step) {
  // The length counts as well as the value: a longer sequence that also yields 10 does not end a
  // line.
  return step.wide == 10 && step.len == mb_min_len(context);
}

bool write_bytes(const char *bytes, int32_t n, FILE *stream) {
  // Nothing to write is a success without a call to the stream. The item size is 1, so the
  // returned count is in bytes and a short write shows as a difference.
  return n == 0 || gl_fwrite(bytes, 1, n, stream) == (size_t)n;
}

int32_t put_char(LocaleContext *context, const char *text, int32_t n, GlByteWriter writer,
                 void *argument, int32_t *count, bool nul_bytes) {
  *count = 0;
  if (n < 0) n = mb_max_len(context);
  int32_t len = nul_bytes ? gl_mbcharlen(context, text, n) : gl_mblen(context, text, n);
  if (len < 0) return -1;
  // `*count` is itself the loop index, so it is right on failure too: if the writer refuses the
  // third byte of a character, it stays 2. A length of 0, as gl_mblen gives for the NUL character,
  // calls the writer not once.
  for (; *count < len; ++*count) {
    if (writer(argument, (unsigned char)text[*count]) < 0) {
      gl_set_error(context, GL_ERR_STREAM);
      return -1;
    }
  }
  return 0;
}

// One character from a stream into `buffer`, as gl_fgetmbc reads it;
// `step` keeps its wide value.
int32_t stream_char(LocaleContext *context, char *buffer, FILE *stream, MbStep *step) {
  switch (read_char(context, file_byte, stream, buffer, step)) {
    case READ_CHAR:
      return step->len;
    case READ_ILLEGAL:
      gl_set_error(context, GL_ERR_ILLEGAL_CHAR);
      return -1;
    // Takes both ends of input, so an end inside a character is reported as end of stream here,
    // while gl_fgetwc reports GL_ERR_INCOMPLETE for it.
    default:
      gl_set_error(context, gl_ferror(stream) ? GL_ERR_STREAM : GL_ERR_END_OF_STREAM);
      return -1;
  }
}

}  // namespace

int32_t gl_fgetmbc(LocaleContext *context, char *buffer, FILE *stream) {
  MbStep step;
  return stream_char(context, buffer, stream, &step);
}

GlWchar gl_fgetwc(LocaleContext *context, FILE *stream) {
  MbStep step;
  ReadEnd end = read_char(context, file_byte, stream, nullptr, &step);
  if (end == READ_CHAR) return step.wide;
  int32_t error = GL_ERR_ILLEGAL_CHAR;
  // An end counts as end of stream or incomplete character only if the stream says it is at its
  // end; otherwise it is a stream error, or a plain read failure when no error is flagged.
  if (end != READ_ILLEGAL && gl_feof(stream))
    error = end == READ_END_BEFORE ? GL_ERR_END_OF_STREAM : GL_ERR_INCOMPLETE;
  else if (end != READ_ILLEGAL)
    error = gl_ferror(stream) ? GL_ERR_STREAM : GL_ERR_STREAM_READ;
  gl_set_error(context, error);
  return GL_WIDE_FAILURE;
}

char *gl_fgetmbs(LocaleContext *context, char *buffer, int32_t size, FILE *stream) {
  int32_t nul = mb_min_len(context);
  for (int32_t used = 0;;) {
    // Each character is read here first and copied only when it fits whole, so the buffer never
    // holds part of one. A character that does not fit has still been taken from the stream.
    char bytes[4];
    MbStep step;
    int32_t len = stream_char(context, bytes, stream, &step);
    // Also the way out when the stream ends without a newline: the characters so far are in the
    // buffer, but the result is null.
    if (len < 0) return nullptr;
    if (used + len > size) {
      gl_set_error(context, GL_ERR_TOO_SMALL);
      return nullptr;
    }
    for (int32_t i = 0; i < len; i++) buffer[used + i] = bytes[i];
    used += len;
    if (!is_newline(context, step)) continue;
    // The newline is already stored at this point. With size 4 and a one-byte NUL character, "abc"
    // and a newline fill the buffer and the call fails; size 5 is enough.
    if (used + nul > size) {
      gl_set_error(context, GL_ERR_TOO_SMALL);
      return nullptr;
    }
    gl_put_nul(context, buffer + used);
    return buffer;
  }
}

GlWchar *gl_fgetws(LocaleContext *context, GlWchar *buffer, int32_t size, FILE *stream) {
  for (int32_t used = 0;;) {
    GlWchar wide = gl_fgetwc(context, stream);
    if (wide == GL_WIDE_FAILURE) return nullptr;
    // A newline needs room for the closing 0 as well and is refused before it is stored: with size
    // 4, three characters fit but a newline after them does not. Here the value 10 alone makes a
    // newline, whatever its length in bytes.
    if (used + 1 > size || (wide == 10 && used + 2 > size)) {
      gl_set_error(context, GL_ERR_TOO_SMALL);
      return nullptr;
    }
    buffer[used++] = wide;
    if (wide == 10) {
      buffer[used] = 0;
      return buffer;
    }
  }
}

int32_t gl_read_mbc(LocaleContext *context, char *buffer, GlByteReader reader, void *stream,
                    int32_t *length) {
  MbStep step;
  ReadEnd end = read_char(context, reader, stream, buffer, &step);
  // Set before the outcome is looked at, so the caller learns the length on failure too.
  if (length) *length = step.len;
  if (end == READ_CHAR) return 0;
  // A reader has only -1 to report, so a stream error cannot be told from an end.
  gl_set_error(context, end == READ_END_BEFORE   ? GL_ERR_END_OF_STREAM
                        : end == READ_END_INSIDE ? GL_ERR_INCOMPLETE
                                                 : GL_ERR_ILLEGAL_CHAR);
  return -1;
}

const char *gl_fputmbc(LocaleContext *context, const char *text, FILE *stream) {
  int32_t len = gl_mblen(context, text, mb_max_len(context));
  if (len < 0) return nullptr;
  // Bytes go out one at a time, so a failure can leave the first part of a character written. At
  // the NUL character the length is 0: nothing is written and the text is returned.
  for (int32_t i = 0; i < len; i++) {
    if (!write_bytes(text + i, 1, stream)) {
      gl_set_error(context, GL_ERR_STREAM);
      return nullptr;
    }
  }
  return text;
}

GlWchar gl_fputwc(LocaleContext *context, GlWchar wide, FILE *stream) {
  char bytes[4];
  int32_t len = 1;
  if (context->single_byte)
    bytes[0] = (char)wide;
  else
    len = gl_wctomb(context, bytes, wide);
  // No error is set here; whatever gl_wctomb recorded is what the caller finds.
  if (len < 0) return GL_WIDE_FAILURE;
  if (!write_bytes(bytes, len, stream)) {
    gl_set_error(context, GL_ERR_STREAM);
    return GL_WIDE_FAILURE;
  }
  return wide;
}

int32_t gl_fputmbs(LocaleContext *context, const char *text, FILE *stream) {
  int32_t len = gl_mbs_content_bytes(context, text);
  if (len < 0) return -1;
  if (!write_bytes(text, len, stream)) {
    gl_set_error(context, GL_ERR_STREAM);
    return -1;
  }
  return 0;
}

int32_t gl_fputws(LocaleContext *context, const GlWchar *wide, FILE *stream) {
  if (!wide) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return -1;
  }
  // Characters are converted and written one by one, so those before a failing one are already in
  // the stream, unlike in gl_fputmbs.
  for (; *wide != 0; wide++)
    if (gl_fputwc(context, *wide, stream) == GL_WIDE_FAILURE) return -1;
  return 0;
}

int32_t gl_put_mbc(LocaleContext *context, const char *text, int32_t n, GlByteWriter writer,
                   void *argument, int32_t *count) {
  return put_char(context, text, n, writer, argument, count, false);
}

int32_t gl_put_mbc_n(LocaleContext *context, const char *text, int32_t n, GlByteWriter writer,
                     void *argument, int32_t *count) {
  return put_char(context, text, n, writer, argument, count, true);
}

int32_t gl_mb_char_start(LocaleContext *context, const char *start, const char *position,
                         int32_t *length) {
  *length = 0;
  if (!start || !position || position < start) {
    gl_set_error(context, start && position ? GL_ERR_INCOMPLETE : GL_ERR_NULL_ARG);
    return -1;
  }
  // Walks from the start, since a byte alone does not tell whether it begins a character. For
  // characters of 1, 3 and 1 bytes and position start + 3, the second spans offsets 1 to 3, so
  // length is 3 and the result 2.
  for (const char *p = start;;) {
    const char *next = gl_next_char(context, p);
    if (!next) return -1;
    // Past the NUL character the bytes are no longer the string's.
    if (next <= position && gl_at_nul(context, p)) {
      gl_set_error(context, GL_ERR_INCOMPLETE);
      return -1;
    }
    // A position on the NUL character itself, or inside a two-byte one, is still accepted and
    // gives that character's length.
    if (next > position) {
      *length = (int32_t)(next - p);
      return (int32_t)(position - p);
    }
    p = next;
  }
}
