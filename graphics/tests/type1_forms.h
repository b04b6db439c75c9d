// The three forms of a Type 1 font file made from its text form with a
// binary eexec part: hexadecimal and segmented binary. For the tests and
// the benchmarks.
#ifndef VORLA_GRAPHICS_TESTS_TYPE1_FORMS_H
#define VORLA_GRAPHICS_TESTS_TYPE1_FORMS_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace t1test {

using Bytes = std::string;

// Where the eexec part begins and where its zeros trailer does.
inline size_t eexec_start(const Bytes &font) { return font.find("eexec") + 6; }
inline size_t eexec_end(const Bytes &font) {
  size_t zeros = font.find(std::string(64, '0'), eexec_start(font));
  if (zeros == std::string::npos) return font.size();
  return font[zeros - 1] == '\n' || font[zeros - 1] == '\r' ? zeros - 1 : zeros;
}

inline Bytes to_hex(const Bytes &font) {
  size_t at = eexec_start(font), end = eexec_end(font);
  Bytes out = font.substr(0, at);
  static const char digits[] = "0123456789abcdef";
  for (size_t i = at; i < end; i++) {
    auto b = static_cast<unsigned char>(font[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
    if ((i - at) % 32 == 31) out += '\n';
  }
  return out + font.substr(end);
}

// The segmented binary form: a text segment, a binary one, the rest.
inline Bytes to_segments(const Bytes &font) {
  size_t at = eexec_start(font), end = eexec_end(font);
  auto segment = [](int type, const Bytes &data) {
    Bytes header = {'\x80', static_cast<char>(type)};
    uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; i++) header += static_cast<char>(n >> (8 * i));
    return header + data;
  };
  return segment(1, font.substr(0, at)) + segment(2, font.substr(at, end - at)) +
         segment(1, font.substr(end)) + Bytes{'\x80', '\x03'};
}

inline std::string read_file(const std::string &path) {
  std::string data;
  if (FILE *f = fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
    fclose(f);
  }
  return data;
}

}  // namespace t1test

#endif
