// Multibyte searches for a character or a substring.
#include <cstring>

#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbstring.h"
#include "locale/mbstring_impl.h"
#include "locale/mbwalk.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

const unsigned char *bytes_of(const char *text) {
  return reinterpret_cast<const unsigned char *>(text);
}

// The places of the character `c` (c_len bytes) in the text: the first, or
// the last when `last`. Counted texts (length >= 0) are measured within the
// bytes left; NUL-ended ones stop at a zero byte.
const char *find_char(LocaleContext *context, const char *text, int32_t length, const char *c,
                      int32_t c_len, bool last) {
  const char *found = nullptr;
  int32_t max_len = gl_max_char_bytes(context);
  for (int32_t p = 0; length < 0 ? text[p] != 0 : p < length;) {
    int32_t len = gl_mbcharlen(context, text + p, length < 0 ? max_len : length - p);
    if (len <= 0) return nullptr;
    if (len == c_len && memcmp(text + p, c, c_len) == 0) {
      found = text + p;
      if (!last) return found;
    }
    p += len;
  }
  gl_set_error(context, 0);
  return found;
}

// The character at c, measured without a bound; 0 for the NUL character
// (never found), -1 on an illegal one.
int32_t sought_length(LocaleContext *context, const char *text, const char *c) {
  if (!text || !c) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return -1;
  }
  MbChar ch;
  if (mb_walk(context, bytes_of(c), -1, &ch) < 0) return -1;
  return ch.wide == 0 ? 0 : ch.len;
}

const char *find_char_n(LocaleContext *context, const char *text, int32_t length, const char *c,
                        int32_t c_length, bool last) {
  if (!mbs_check_lengths(context, text, length, c, c_length)) return nullptr;
  int32_t c_len = c_length < 0 ? gl_mbcharlen(context, c, gl_max_char_bytes(context))
                               : gl_mbcharlen(context, c, c_length);
  if (c_length == 0) gl_set_error(context, GL_ERR_INCOMPLETE);
  if (c_len <= 0) return nullptr;
  return find_char(context, text, length, c, c_len, last);
}

// Bytes of a text of `length` bytes (-1: before its NUL character) when it
// consists of whole characters; -1 otherwise, with `error` when not 0.
int32_t whole_length(LocaleContext *context, const char *text, int32_t length, int32_t error) {
  if (length < 0) return gl_mbs_content_bytes(context, text);
  for (int32_t p = 0; p < length;) {
    int32_t len = mb_walk(context, bytes_of(text) + p, length - p, nullptr);
    if (len < 0) {
      if (error) gl_set_error(context, error);
      return -1;
    }
    p += len;
  }
  return length;
}

const char *find_sub(LocaleContext *context, const char *text, int32_t length, const char *sub,
                     int32_t sub_length) {
  int32_t total = whole_length(context, text, length, 0);
  int32_t sub_len = whole_length(context, sub, sub_length, GL_ERR_INCOMPLETE);
  if (total < 0 || sub_len < 0) return nullptr;
  gl_set_error(context, 0);
  if (sub_len == 0) return total > 0 ? text : nullptr;
  for (int32_t p = 0; total - p >= sub_len;) {
    if (memcmp(text + p, sub, sub_len) == 0) return text + p;
    p += mb_walk(context, bytes_of(text) + p, total - p, nullptr);
  }
  return nullptr;
}

}  // namespace

const char *gl_mbschr(LocaleContext *context, const char *text, const char *c) {
  int32_t c_len = sought_length(context, text, c);
  if (c_len < 0) return nullptr;
  if (c_len == 0) {
    gl_set_error(context, 0);
    return nullptr;
  }
  // Measures every character of the text so an illegal one is reported.
  for (const char *p = text; !gl_at_nul(context, p);) {
    const char *next = gl_next_char(context, p);
    if (!next) return nullptr;
    if (next - p == c_len && memcmp(p, c, c_len) == 0) return p;
    p = next;
  }
  gl_set_error(context, 0);
  return nullptr;
}

const char *gl_mbsrchr(LocaleContext *context, const char *text, const char *c) {
  const char *last = nullptr;
  for (const char *p = text; (p = gl_mbschr(context, p, c)) != nullptr;) {
    last = p;
    p = gl_next_char(context, p);
  }
  // A search that ends without a match clears the error word.
  return *gl_errno_ptr(context) == 0 ? last : nullptr;
}

const char *gl_mbschr_n(LocaleContext *context, const char *text, int32_t length, const char *c,
                        int32_t c_length) {
  return find_char_n(context, text, length, c, c_length, false);
}

const char *gl_mbsrchr_n(LocaleContext *context, const char *text, int32_t length, const char *c,
                         int32_t c_length) {
  return find_char_n(context, text, length, c, c_length, true);
}

const char *gl_mbsstr(LocaleContext *context, const char *text, const char *sub) {
  if (!text || !sub) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  return find_sub(context, text, -1, sub, -1);
}

const char *gl_mbsstr_n(LocaleContext *context, const char *text, int32_t length, const char *sub,
                        int32_t sub_length) {
  if (!mbs_check_lengths(context, text, length, sub, sub_length)) return nullptr;
  return find_sub(context, text, length, sub, sub_length);
}
