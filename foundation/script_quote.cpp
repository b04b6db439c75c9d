#include "foundation/script_quote.h"

#include <cstring>

namespace {

// Writes the literal of `n` bytes of `text` into `out` with room for
// `room` characters; the literal's length, or -1 when it does not fit.
long quote_into(const unsigned char *text, size_t n, unsigned char *out, size_t room) {
  size_t at = 0;
  auto put = [&](unsigned char c) {
    if (at >= room) return false;
    out[at++] = c;
    return true;
  };
  if (!put('"')) return -1;
  for (size_t i = 0; i < n; i++) {
    if (text[i] == '"' && !put('"')) return -1;
    if (!put(text[i])) return -1;
  }
  if (!put('"')) return -1;
  return static_cast<long>(at);
}

}  // namespace

int script_quote_pstr(const LenString *text, LenString *out) {
  long n = quote_into(text + 1, text[0], out + 1, PSTR_MAX_LEN);
  if (n < 0) {
    out[0] = 0;
    out[1] = 0;
    return 0;
  }
  out[0] = static_cast<unsigned char>(n);
  if (n < PSTR_MAX_LEN) out[n + 1] = 0;
  return 1;
}

int script_quote_cstr(const char *text, char *out, size_t size) {
  if (size == 0) return 0;
  long n = quote_into(reinterpret_cast<const unsigned char *>(text), std::strlen(text),
                      reinterpret_cast<unsigned char *>(out), size - 1);
  if (n < 0) {
    out[0] = 0;
    return 0;
  }
  out[n] = 0;
  return 1;
}
