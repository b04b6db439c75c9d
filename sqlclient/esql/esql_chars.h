// Characters of names in the client locale: their class words and case.
// Without a client locale the characters are single bytes of the C
// library's classes.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CHARS_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CHARS_H

#include <cstdint>

enum : uint16_t {
  NAME_CLASS_LOWER = 0x02,
  NAME_CLASS_ALPHA = 0x04,
  NAME_CLASS_DIGIT = 0x08,
  NAME_CLASS_SPACE = 0x10,
  NAME_CLASS_PUNCT = 0x40,
};

// The class word of the character at `text` ANDed with `mask`; *bytes
// receives the character's length (at least 1).
uint16_t esql_char_class(const char *text, uint16_t mask, int *bytes);
// Lower-cases `text` into `out` (as long as `text`, and a NUL).
void esql_lower(const char *text, char *out);
// Bytes of the character at `text`.
int esql_char_bytes(const char *text);

#endif
