// The escape table of SYLK lines: entry i stands for byte 128 + i.
#include "formats/sylk/sylk_escape.h"

#include <cstring>

namespace {

// Converts between bytes above 127 and their escape sequences, with one table serving both
// directions. Reading takes the length of a sequence from its first two characters, then searches
// the table for it; writing indexes the table directly with the byte less 128.
constexpr char ESCAPE = 27;

constexpr const char *ESCAPES[128] = {
    "NHA", "NJA", "NKC", "NBE", "NDN", "NHO", "NHU", "NBa", "NAa", "NCa", "NHa", "NDa", "NJa",
    "NKc", "NBe", "NAe", "NCe", "NHe", "NBi", "NAi", "NCi", "NHi", "NDn", "NBo", "NAo", "NCo",
    "NHo", "NDo", "NBu", "NAu", "NCu", "NHu", "Nx",  "NJ ", "*2",  "*3",  "*4",  "*5",  "*6",
    "N{",  "*8",  "*9",  "*:",  "NB ", "NH ", "*=",  "Na",  "Ni",  "+0",  "+1",  "+2",  "+3",
    "+4",  "+5",  "+6",  "+7",  "+8",  "+9",  "+:",  "Nc",  "Nk",  "N`",  "Nq",  "Ny",  ",0",
    ",1",  ",2",  ",3",  ",4",  ",5",  ",6",  ",7",  ",8",  ",9",  ",:",  "NAA", "NDA", "NDO",
    "Nj",  "Nz",  "-0",  "-1",  "-2",  "-3",  "-4",  "-5",  "-6",  "-7",  "NHy", "-9",  "-:",
    "-;",  "-<",  "-=",  "->",  "-?",  ".0",  ".1",  ".2",  ".3",  ".4",  ".5",  ".6",  ".7",
    ".8",  ".9",  ".:",  ".;",  ".<",  ".=",  ".>",  ".?",  "/0",  "/1",  "/2",  "/3",  "/4",
    "/5",  "/6",  "/7",  "/8",  "/9",  "/:",  "/;",  "/<",  "/=",  "/>",  "/?",
};

// The length of the sequence at `p`: three after N and a capital.
size_t sequence_length(const char *p) {
  // This rule has to agree with the table: an entry of N and a capital must have three characters,
  // a trailing space included, and the others two.
  if (p[0] == 'N' && p[1] >= 'A' && p[1] <= 'Z') return 3;
  return 2;
}

// The byte of the sequence of `length` characters at `p`, or -1.
int escaped_byte(const char *p, size_t length) {
  // A line may end within a sequence, and the comparison below must not read past its terminating
  // zero.
  for (size_t n = 0; n < length; n++)
    if (p[n] == '\0') return -1;
  for (int i = 0; i < 128; i++) {
    if (std::strlen(ESCAPES[i]) == length && std::memcmp(ESCAPES[i], p, length) == 0)
      return 128 + i;
  }
  return -1;
}

}  // namespace

void sylk_unescape_line(char *line) {
  // Writing in place works because `out` cannot overtake `p`: a sequence of three or four
  // characters with its escape shrinks to one byte.
  char *out = line;
  for (const char *p = line; *p != '\0';) {
    if (*p == ESCAPE) {
      const size_t length = sequence_length(p + 1);
      const int byte = escaped_byte(p + 1, length);
      if (byte >= 0) {
        *out++ = static_cast<char>(byte);
        p += 1 + length;
        continue;
      }
    }
    *out++ = *p++;
  }
  *out = '\0';
}

void sylk_append_escaped(std::string *out, const char *text, size_t count) {
  for (size_t i = 0; i < count; i++) {
    // Where char is signed, a byte above 127 would be negative and pass the test for plain
    // characters.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 128) {
      out->push_back(static_cast<char>(byte));
      continue;
    }
    // Some sequences hold a semicolon, such as "-;", so semicolons must not be doubled after this
    // step.
    out->push_back(ESCAPE);
    out->append(ESCAPES[byte - 128]);
  }
}
