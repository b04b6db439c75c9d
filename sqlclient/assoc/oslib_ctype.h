// The SQL client's own character classes and case tables. They start with
// ASCII classes and the client's plain upper half; the NLS set-up rebuilds
// them from a C-library locale object when DBNLS asks for it.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_CTYPE_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_CTYPE_H

#include <cstdint>

// Class bits of `cli_ctype`.
enum CliClass : uint8_t {
  CLI_UPPER = 0x01,
  CLI_LOWER = 0x02,
  CLI_DIGIT = 0x04,
  CLI_SPACE = 0x08,
  CLI_PUNCT = 0x10,
  CLI_CNTRL = 0x20,
  CLI_XDIGIT = 0x40,
  CLI_BLANK = 0x80,
};

enum { CLI_CTYPE_SIZE = 258 };

// Entry 0 is end-of-file, entry b + 1 the byte b.
extern uint8_t cli_ctype[CLI_CTYPE_SIZE];
extern uint8_t cli_lower_table[256];
extern uint8_t cli_upper_table[256];

// The classes of byte `c` as a line reader meets it: 0xFF reads as
// end-of-file, as it does through a signed character.
inline uint8_t cli_class_of(unsigned char c) { return c == 0xFF ? cli_ctype[0] : cli_ctype[c + 1]; }

// Installs the plain tables: ASCII classes, 128 to 173 lower-case letters,
// 174 to 255 punctuation; case tables fold ASCII letters only.
void cli_ctype_plain();

#endif
