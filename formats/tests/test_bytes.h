// Little-endian bytes as the binary formats hold them, for the readers'
// and decoders' tests: fields appended one by one, pieces joined.
#ifndef VORLA_FORMATS_TESTS_TEST_BYTES_H
#define VORLA_FORMATS_TESTS_TEST_BYTES_H

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes &b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(Bytes &b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

inline void put_double(Bytes &b, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  put32(b, static_cast<uint32_t>(bits));
  put32(b, static_cast<uint32_t>(bits >> 32));
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

#endif
