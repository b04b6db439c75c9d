// Test helpers: LenStrings from and to std::string.
#ifndef VORLA_FOUNDATION_TESTS_PSTR_UTIL_H
#define VORLA_FOUNDATION_TESTS_PSTR_UTIL_H

#include <cstring>
#include <string>

#include "foundation/pstring.h"

// Writes `s` (at most 255 characters) into `buf` (257 bytes) as a LenString
// with a NUL after it; returns buf.
inline LenString *to_pstr(const std::string &s, LenString *buf) {
  buf[0] = static_cast<unsigned char>(s.size());
  std::memcpy(buf + 1, s.data(), s.size());
  buf[s.size() + 1] = 0;
  return buf;
}

// `s` (at most 255 characters) as a LenString with a NUL after it, in one
// of four static buffers used in turn, so that several can be arguments
// of one call; each stays valid until the fourth call after it.
inline const LenString *pstr_temp(const std::string &s) {
  static LenString buffers[4][PSTR_MAX_LEN + 2];
  static int next = 0;
  return to_pstr(s, buffers[next++ % 4]);
}

inline std::string from_pstr(const LenString *s) {
  return s == nullptr ? "<null>" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

#endif
