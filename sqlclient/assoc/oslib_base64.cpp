// The client's base-64 variant: '.' and '_' for 62 and 63, no padding.
#include <cstring>

#include "sqlclient/assoc/nvcpf.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";

// Characters outside the alphabet count as 0.
uint8_t value_of(char c) {
  // strchr also finds the terminating NUL, which would give 64, beyond six bits; hence the
  // separate test.
  const char *at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
  return at != nullptr ? static_cast<uint8_t>(at - kAlphabet) : 0;
}

}  // namespace

// Writes no NUL and returns the length: 3 bytes give 4 characters, 2 give 3 and 1 gives 2. The
// single byte 0xFF becomes 63 and 48, "_w".
int cli_base64_encode(const uint8_t *in, int n, char *out) {
  int o = 0;
  for (int i = 0; i < n; i += 3) {
    int take = n - i < 3 ? n - i : 3;
    uint32_t group = static_cast<uint32_t>(in[i]) << 16;
    if (take > 1) group |= static_cast<uint32_t>(in[i + 1]) << 8;
    if (take > 2) group |= in[i + 2];
    for (int k = 0; k <= take; ++k) out[o++] = kAlphabet[(group >> (18 - 6 * k)) & 0x3F];
  }
  return o;
}

// A last group of k characters gives k - 1 bytes, so "_w" gives back 0xFF. A lone leftover
// character holds too few bits and is ignored.
int cli_base64_decode(const char *in, int n, uint8_t *out) {
  int o = 0;
  for (int i = 0; i + 1 < n; i += 4) {
    int take = n - i < 4 ? n - i : 4;
    uint32_t group = 0;
    for (int k = 0; k < 4; ++k) group = group << 6 | (k < take ? value_of(in[i + k]) : 0);
    for (int k = 0; k < take - 1; ++k) out[o++] = static_cast<uint8_t>(group >> (16 - 8 * k));
  }
  return o;
}
