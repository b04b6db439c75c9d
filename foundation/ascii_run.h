// Finding where a run of ASCII bytes ends, eight bytes at a time: most
// text files are mostly ASCII, which UTF-8 and the usual code sets keep as
// it is, so whole runs of it can be passed over.
#ifndef VORLA_FOUNDATION_ASCII_RUN_H
#define VORLA_FOUNDATION_ASCII_RUN_H

#include <cstdint>
#include <cstring>

// The first byte at or after `in` and before `end` above 127, or `end`.
inline const uint8_t *ascii_run_end(const uint8_t *in, const uint8_t *end) {
  uint64_t word = 0;
  while (end - in >= 8) {
    std::memcpy(&word, in, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
    in += 8;
  }
  while (in < end && *in < 0x80) in++;
  return in;
}

#endif
