// Code-value comparisons of multibyte texts, character by character.
#include "locale/mbwide.h"
#include "locale/wcscmp.h"

namespace {

enum { CHAR_MAX_BYTES = 4 };

// Bytes of the character at `text`: 0 at the terminator; a byte that
// starts no character counts alone.
int32_t char_bytes(LocaleContext *ctx, const char *text) {
  int32_t n = gl_mblen(ctx, text, CHAR_MAX_BYTES);
  return n < 0 ? 1 : n;
}

// Bytes of the first n characters.
int32_t prefix_bytes(LocaleContext *ctx, const char *text, int32_t n) {
  int32_t bytes = 0;
  for (int32_t i = 0; i < n; i++) {
    int32_t length = char_bytes(ctx, text + bytes);
    if (length == 0) break;
    bytes += length;
  }
  return bytes;
}

}  // namespace

int32_t gl_mbsncmp(LocaleContext *ctx, const char *a, const char *b, int32_t n) {
  int32_t la = prefix_bytes(ctx, a, n), lb = prefix_bytes(ctx, b, n);
  const unsigned char *ua = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *ub = reinterpret_cast<const unsigned char *>(b);
  for (int32_t i = 0; i < la && i < lb; i++)
    if (ua[i] != ub[i]) return int32_t{ua[i]} - int32_t{ub[i]};
  if (la != lb) return la > lb ? 1 : -1;
  return 0;
}

int32_t gl_mbscmp(LocaleContext *ctx, const char *a, const char *b) {
  for (;;) {
    int32_t la = char_bytes(ctx, a), lb = char_bytes(ctx, b);
    if (la != lb) return la > lb ? 1 : -1;
    if (la == 0) return 0;
    for (int32_t i = 0; i < la; i++)
      if (a[i] != b[i])
        return int32_t{static_cast<unsigned char>(a[i])} - static_cast<unsigned char>(b[i]);
    a += la;
    b += la;
  }
}
