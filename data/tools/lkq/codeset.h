// A code set as the conversion objects see it: every character with its
// code point, from a charmap or, for code sets the locale sources lack
// (the stateful EBCDIC IBM939), enumerated through iconv(3).
#ifndef VORLA_DATA_TOOLS_LKQ_CODESET_H
#define VORLA_DATA_TOOLS_LKQ_CODESET_H

#include <iconv.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/tools/lkq/charmap.h"

namespace lkq {

struct CodesetChar {
  std::string bytes;     // without shift sequences
  uint32_t code = 0;     // Unicode code point
  bool shifted = false;  // a character of the shifted state
  bool inexact = false;  // encoded by iconv's one-way mapping, not the charmap
};

struct Codeset {
  std::string name;
  std::vector<CodesetChar> chars;
  int min_len = 1, max_len = 1;     // bytes per character
  std::string shift_out, shift_in;  // empty for stateless code sets
  // Encoding into the code set: a charmap's table, or iconv's own choice.
  const Charmap *charmap = nullptr;
  iconv_t to_codeset = reinterpret_cast<iconv_t>(-1);
};

// The characters of a charmap, in byte order. Code points the charmap
// lacks are encoded by iconv's one-way mappings (the yen sign as the
// backslash of EUC-JP) when iconv knows the charmap's name. Free with
// codeset_close.
void codeset_from_charmap(const Charmap &map, Codeset &out);
// A stateful EBCDIC code set with SO (0x0E) and SI (0x0F) shifts, by
// converting every single byte and every SO xx yy SI to UCS-4 through
// iconv(3). Free with codeset_close.
bool codeset_from_iconv_ebcdic(const std::string &iconv_name, Codeset &out, std::string &error);
void codeset_close(Codeset &set);

// The character for a code point in this code set; false when it has none.
// A charmap's own entries come first.
bool codeset_encode(Codeset &set, uint32_t code, CodesetChar &out);

}  // namespace lkq

#endif
