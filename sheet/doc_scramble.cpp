/*
 * XORs buffers in place with a keyed byte sequence whose position carries over between calls, so
 * consecutive chunks continue one stream.
 */
#include "sheet/doc_scramble.h"

uint16_t doc_scramble_mode;
uint32_t doc_scramble_count;
const uint8_t doc_scramble_key[8] = {0x9c, 0x3e, 0x71, 0xa0, 0x5b, 0xf2, 0xd6, 0x48};

void doc_scramble(uint8_t *buffer, uint32_t length) {
  if (doc_scramble_mode == 0) return;
  uint32_t n = doc_scramble_count;
  for (uint32_t i = 0; i < length; i++, n++) {
    buffer[i] ^= static_cast<uint8_t>(doc_scramble_key[n & 7] + (n & 0xff));
  }
  doc_scramble_count = n;
}
