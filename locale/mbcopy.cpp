// Multibyte copies and appends, and replacing one character.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbstring.h"
#include "locale/mbstring_impl.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// Bytes of the text that form whole characters (the NUL character counts
// as one), or -1 when the last one is incomplete or illegal.
int32_t whole_chars(LocaleContext *context, const char *text, int32_t length) {
  for (int32_t p = 0; p < length;) {
    int32_t len = gl_mbcharlen(context, text + p, length - p);
    // A length of 0 would leave p in place and the loop without an end, so it fails like an
    // illegal character. With length 3 and two characters of 2 bytes, the second is measured
    // within the 1 byte left and the result is -1.
    if (len <= 0) return -1;
    p += len;
  }
  return length;
}

// Bytes of the first `count` characters of the source: before its NUL
// character (length -1) or within `length` bytes.
int32_t prefix_bytes(LocaleContext *context, const char *source, int32_t length, int32_t count) {
  if (count < 0) {
    gl_set_error(context, GL_ERR_NEGATIVE_COUNT);
    return -1;
  }
  int32_t p = 0;
  for (int32_t i = 0; i < count && (length < 0 || p < length); i++) {
    // gl_mblen gives 0 at the NUL character, which ends the walk; gl_mbcharlen measures that
    // character like any other of a counted text. For characters of 1, 3 and 2 bytes and count 2
    // the result is 4, and the third is not looked at.
    int32_t len = length < 0 ? gl_mblen(context, source + p, gl_max_char_bytes(context))
                             : gl_mbcharlen(context, source + p, length - p);
    if (len < 0) return -1;
    if (len == 0) break;
    p += len;
  }
  return p;
}

}  // namespace

// With length -1 the source's NUL character is copied too. Otherwise exactly `length` bytes move,
// no NUL character is added, and the check comes after the move, so the destination has changed
// even when the result is -1.
int32_t gl_mbscpy_n(LocaleContext *context, char *destination, const char *source, int32_t length) {
  if (!mbs_check_lengths(context, destination, length, source, length)) return -1;
  if (length == -1) {
    int32_t bytes = gl_mbs_bytes(context, source);
    if (bytes == 0) return -1;
    memmove(destination, source, bytes);
    return bytes;
  }
  memmove(destination, source, length);
  return whole_chars(context, destination, length);
}

int32_t gl_mbscat_n(LocaleContext *context, char *buffer, int32_t buffer_length, const char *source,
                    int32_t length) {
  if (!mbs_check_lengths(context, buffer, buffer_length, source, length)) return -1;
  // From here on only `length` chooses the branch, so the code relies on both lengths being -1 or
  // both being counts.
  if (length == -1) {
    int32_t start = gl_mbs_content_bytes(context, buffer);
    if (start < 0) return -1;
    int32_t copied = gl_mbscpy_n(context, buffer + start, source, -1);
    return copied < 0 ? -1 : start + copied;
  }
  memmove(buffer + buffer_length, source, length);
  // Checks the joined text from its beginning, so a character split between the end of the buffer
  // and the start of the source counts as whole.
  return whole_chars(context, buffer, buffer_length + length);
}

int32_t gl_mbsncpy_n(LocaleContext *context, char *destination, const char *source, int32_t length,
                     int32_t count) {
  if (!mbs_check_lengths(context, destination, length, source, length)) return -1;
  // Measured before anything moves, because the move may overwrite the source when the two
  // overlap.
  int32_t bytes = prefix_bytes(context, source, length, count);
  if (bytes < 0) return -1;
  memmove(destination, source, bytes);
  if (length >= 0) return bytes;
  // The NUL character is part of the result: two one-byte characters and a one-byte NUL character
  // give 3.
  return bytes + gl_put_nul(context, destination + bytes);
}

int32_t gl_mbsncat_n(LocaleContext *context, char *buffer, int32_t buffer_length,
                     const char *source, int32_t length, int32_t count) {
  if (!mbs_check_lengths(context, buffer, buffer_length, source, length)) return -1;
  int32_t start = length == -1 ? gl_mbs_content_bytes(context, buffer) : buffer_length;
  if (start < 0) return -1;
  // The result counts the bytes written from `start` on, without those already in the buffer.
  return gl_mbsncpy_n(context, buffer + start, source, length, count);
}

char *gl_mbscpy(LocaleContext *context, char *destination, const char *source) {
  return gl_mbscpy_n(context, destination, source, -1) < 0 ? nullptr : destination;
}

char *gl_mbscat(LocaleContext *context, char *destination, const char *source) {
  return gl_mbscat_n(context, destination, -1, source, -1) < 0 ? nullptr : destination;
}

char *gl_mbsncpy(LocaleContext *context, char *destination, const char *source, int32_t count) {
  return gl_mbsncpy_n(context, destination, source, -1, count) < 0 ? nullptr : destination;
}

char *gl_mbsncat(LocaleContext *context, char *destination, const char *source, int32_t count) {
  return gl_mbsncat_n(context, destination, -1, source, -1, count) < 0 ? nullptr : destination;
}

char *gl_mbs_replace_char(LocaleContext *context, char *place, const char *source) {
  if (!place || !source) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  const char *next = gl_next_char(context, place);
  const char *source_end = gl_next_char(context, source);
  if (!next || !source_end) return nullptr;
  // The rest takes in its NUL character, so the moved string stays ended and 0 stands for a
  // failure.
  int32_t rest = gl_mbs_bytes(context, next);
  if (rest == 0) return nullptr;
  int32_t first = (int32_t)(source_end - source);
  // The new string is built apart because source and rest may overlap the place written to; until
  // the last copy the text is unchanged. Putting a 2-byte character over the "a" of "abc", with a
  // one-byte NUL character, gives first 2 and rest 3: 5 bytes where 4 were.
  char *fresh = static_cast<char *>(gl_mem_alloc(first + rest));
  if (!fresh) {
    gl_set_error(context, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  memcpy(fresh, source, first);
  memcpy(fresh + first, next, rest);
  memcpy(place, fresh, first + rest);
  gl_free(fresh);
  return place;
}

char *gl_mbs_replace_nth(LocaleContext *context, char *text, int32_t index, const char *source) {
  const char *place = gl_advance(context, text, index);
  // Adding the offset to `text` gives a writable pointer without casting away const.
  return place ? gl_mbs_replace_char(context, text + (place - text), source) : nullptr;
}
