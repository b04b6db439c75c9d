#include "sheet/doc_scramble.h"

#include <cstring>

// The default key, the one files have always been written with.
#define DEFAULT_KEY \
  { 0x9c, 0x3e, 0x71, 0xa0, 0x5b, 0xf2, 0xd6, 0x48 }

namespace {

const uint8_t default_key[8] = DEFAULT_KEY;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint16_t doc_scramble_mode;
uint32_t doc_scramble_count;
uint8_t doc_scramble_key[8] = DEFAULT_KEY;

int doc_scramble_set_key(const char *hex) {
  if (hex == nullptr || std::strlen(hex) != 16) return 0;
  uint8_t key[8];
  for (int i = 0; i < 8; i++) {
    int high = hex_digit(hex[2 * i]);
    int low = hex_digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return 0;
    key[i] = static_cast<uint8_t>(high << 4 | low);
  }
  std::memcpy(doc_scramble_key, key, sizeof key);
  return 1;
}

void doc_scramble_reset_key() { std::memcpy(doc_scramble_key, default_key, sizeof default_key); }

void doc_scramble(uint8_t *buffer, uint32_t length) {
  if (doc_scramble_mode == 0) return;
  uint32_t n = doc_scramble_count;
  for (uint32_t i = 0; i < length; i++, n++) {
    buffer[i] ^= static_cast<uint8_t>(doc_scramble_key[n & 7] + n);
  }
  doc_scramble_count = n;
}
