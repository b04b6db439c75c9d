// The code set's character lengths, its NUL character and steps over
// characters.
#include "locale/mbchar.h"

#include <cstring>

#include "locale/gl_errors.h"
#include "locale/mbwalk.h"
#include "locale/os_services.h"

namespace {

// Steps through multibyte text one character at a time, with mb_walk giving each character's
// length in bytes. Forward steps either trust the text to be complete or stay within a byte count,
// and the backward step is built from bounded forward ones. Failures return null.
const unsigned char *bytes_of(const char *text) {
  return reinterpret_cast<const unsigned char *>(text);
}

// Steps over `count` characters; at the NUL character too unless
// `stop_at_nul`.
const char *advance(LocaleContext *context, const char *text, int32_t count, bool stop_at_nul) {
  if (!text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  if (count < 0) {
    gl_set_error(context, GL_ERR_NEGATIVE_COUNT);
    return nullptr;
  }
  for (int32_t i = 0; i < count; i++) {
    // Tested before the step, so the result points at the NUL character and not past it. A count
    // of 0 returns the text unchanged.
    if (stop_at_nul && gl_at_nul(context, text)) break;
    text = gl_next_char(context, text);
    if (!text) return nullptr;
  }
  return text;
}

}  // namespace

int32_t gl_max_char_bytes(const LocaleContext *context) { return mb_max_len(context); }

int32_t gl_char_bytes(const LocaleContext *context) { return mb_min_len(context); }

// The buffer must have room for gl_char_bytes bytes. The returned length lets the caller move past
// what was written.
int32_t gl_put_nul(const LocaleContext *context, char *buffer) {
  int32_t len = mb_min_len(context);
  memset(buffer, 0, len);
  return len;
}

// With a two-byte minimum, the bytes 00 41 are not a NUL character; both must be zero.
int gl_at_nul(const LocaleContext *context, const char *text) {
  int32_t len = mb_min_len(context);
  for (int32_t i = 0; i < len; i++)
    if (text[i] != 0) return 0;
  return 1;
}

const char *gl_next_char(LocaleContext *context, const char *text) {
  if (!text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  // The length -1 sets no byte limit, so the text must hold a complete character.
  int32_t len = mb_walk(context, bytes_of(text), -1, nullptr);
  return len < 0 ? nullptr : text + len;
}

const char *gl_next_char_n(LocaleContext *context, const char *text, int32_t n) {
  if (!text) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  if (n <= 0) {
    gl_set_error(context, GL_ERR_INCOMPLETE);
    return nullptr;
  }
  int32_t len = mb_walk(context, bytes_of(text), n, nullptr);
  return len < 0 ? nullptr : text + len;
}

const char *gl_prev_char(LocaleContext *context, const char *start, const char *position) {
  if (!start || !position) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  if (position <= start) {
    gl_set_error(context, GL_ERR_AT_START);
    return nullptr;
  }
  const char *last = nullptr;
  // Walks from `start` because the length of a character is found only by reading it forwards.
  // With characters at offsets 0, 1 and 3 and `position` at 3, the result is offset 1. The
  // remaining distance is the limit for each step.
  for (const char *p = start; p < position;) {
    const char *next = gl_next_char_n(context, p, (int32_t)(position - p));
    if (!next) return nullptr;
    last = p;
    p = next;
  }
  return last;
}

const char *gl_advance(LocaleContext *context, const char *text, int32_t count) {
  return advance(context, text, count, false);
}

const char *gl_advance_to_nul(LocaleContext *context, const char *text, int32_t count,
                              int32_t *out) {
  if (out) *out = 0;
  return advance(context, text, count, true);
}
