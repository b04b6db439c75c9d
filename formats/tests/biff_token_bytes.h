// Builders of BIFF8 formula tokens for the decoder's and the direct
// route's tests, little-endian as the files hold them.
#ifndef VORLA_FORMATS_TESTS_BIFF_TOKEN_BYTES_H
#define VORLA_FORMATS_TESTS_BIFF_TOKEN_BYTES_H

#include <cstdint>
#include <string>

#include "formats/tests/test_bytes.h"

namespace biff_tokens {

inline Bytes u16(int v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8 & 0xFF)};
}
inline Bytes integer(int v) { return cat({{0x1E}, u16(v)}); }
inline Bytes number(double v) {
  Bytes out{0x1F};
  put_double(out, v);
  return out;
}
// tStr of 8-bit characters.
inline Bytes text8(const std::string &s) {
  Bytes out{0x17, static_cast<uint8_t>(s.size()), 0};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}
// A cell: row word, column word with both relative bits when `relative`.
inline Bytes cell8(int row, int column, bool relative = true, uint8_t token = 0x24) {
  return cat({{token}, u16(row), u16(column | (relative ? 0xC000 : 0))});
}
// An area: rows, then columns with the relative `bits` of each corner.
inline Bytes area8(int r1, int r2, int c1, int c2, int bits = 0xC000, uint8_t token = 0x25) {
  return cat({{token}, u16(r1), u16(r2), u16(c1 | bits), u16(c2 | bits)});
}
inline Bytes func(int index) { return cat({{0x21}, u16(index)}); }
inline Bytes funcvar(int n, int index) {
  return cat({{0x22, static_cast<uint8_t>(n)}, u16(index)});
}

}  // namespace biff_tokens

#endif
