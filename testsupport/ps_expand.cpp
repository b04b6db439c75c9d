/*
 * Turns the compressed drawings inside a PostScript document back into readable text. ps_expanded
 * finds each marked stretch, undoes its ASCII85 layer and then its LZW layer, and copies what lies
 * between unchanged. A stretch without an end mark stays as it was.
 */
#include "testsupport/ps_expand.h"

#include <cstdint>
#include <vector>

std::string ps_ascii85_decoded(const std::string &text) {
  std::string out;
  uint32_t value = 0;
  int count = 0;
  for (size_t i = 0; i < text.size() && text.compare(i, 2, "~>") != 0; i++) {
    const char c = text[i];
    if (c == 'z' && count == 0) {
      out.append(4, '\0');
      continue;
    }
    if (c < '!' || c > 'u') continue;
    value = value * 85 + uint32_t(c - '!');
    if (++count == 5) {
      for (int k = 3; k >= 0; k--) out += char(value >> (8 * k));
      value = 0;
      count = 0;
    }
  }
  // A last group of n characters holds n - 1 bytes; filling up with 84s makes the missing digits
  // round up, not down: "5l" becomes 1090685999, whose top byte is 65, 'A'.
  if (count > 1) {
    for (int k = count; k < 5; k++) value = value * 85 + 84;
    for (int k = 3; k > 4 - count; k--) out += char(value >> (8 * k));
  }
  return out;
}

std::string ps_lzw_decoded(const std::string &codes) {
  std::vector<std::string> table(4096);
  for (int c = 0; c < 256; c++) table[size_t(c)] = std::string(1, char(c));
  std::string out;
  int width = 9, next = 258, previous = -1;
  uint64_t bits = 0;
  int held = 0;
  size_t at = 0;
  for (;;) {
    while (held < width && at < codes.size()) {
      bits = bits << 8 | uint8_t(codes[at++]);
      held += 8;
    }
    if (held < width) return out;
    const int code = int(bits >> (held - width)) & ((1 << width) - 1);
    held -= width;
    if (code == 257) return out;
    if (code == 256) {
      width = 9;
      next = 258;
      previous = -1;
      continue;
    }
    std::string entry;
    // A code equal to next names the entry this very step adds, so it can only be the previous
    // string plus its own first character.
    if (previous < 0 || code < next)
      entry = table[size_t(code)];
    else
      entry = table[size_t(previous)] + table[size_t(previous)][0];
    if (previous >= 0 && next < 4096) table[size_t(next++)] = table[size_t(previous)] + entry[0];
    out += entry;
    previous = code;
    // Once next reaches 511, the following code is already read with 10 bits.
    if (next >= (1 << width) - 1 && width < 12) width++;
  }
}

std::string ps_expanded(const std::string &document) {
  static const std::string kStart = "\nLZ\n", kEnd = "~>\n";
  std::string out;
  size_t from = 0;
  for (size_t at; (at = document.find(kStart, from)) != std::string::npos;) {
    const size_t data = at + kStart.size();
    const size_t end = document.find(kEnd, data);
    if (end == std::string::npos) break;
    out.append(document, from, at + 1 - from);
    out += ps_lzw_decoded(ps_ascii85_decoded(document.substr(data, end - data)));
    from = end + kEnd.size();
  }
  return out + document.substr(from);
}
