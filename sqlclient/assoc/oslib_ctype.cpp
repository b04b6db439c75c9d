/*
 * Builds the byte class table and the two case-folding tables by simple range rules, first during
 * static initialisation and again at each call of cli_ctype_plain, which overwrites all three.
 */
#include "sqlclient/assoc/oslib_ctype.h"

uint8_t cli_ctype[CLI_CTYPE_SIZE];
uint8_t cli_lower_table[256];
uint8_t cli_upper_table[256];

namespace {

uint8_t plain_class(int c) {
  if (c >= 'A' && c <= 'F') return CLI_UPPER | CLI_XDIGIT;
  if (c >= 'G' && c <= 'Z') return CLI_UPPER;
  if (c >= 'a' && c <= 'f') return CLI_LOWER | CLI_XDIGIT;
  if (c >= 'g' && c <= 'z') return CLI_LOWER;
  if (c >= '0' && c <= '9') return CLI_DIGIT;
  if (c >= '\t' && c <= '\r') return CLI_SPACE | CLI_CNTRL;
  if (c == ' ') return CLI_SPACE | CLI_BLANK;
  if (c < ' ' || c == 0x7F) return CLI_CNTRL;
  if (c < 128) return CLI_PUNCT;
  return c <= 173 ? CLI_LOWER : CLI_PUNCT;
}

// The tables are in place before any code of the client runs.
struct PlainTables {
  PlainTables() { cli_ctype_plain(); }
} plain_tables;

}  // namespace

void cli_ctype_plain() {
  // The loop fills entries 1 to 256, so both ends, 0 and 257, are cleared here. 'A' is 65 and
  // lands in entry 66.
  cli_ctype[0] = 0;
  cli_ctype[CLI_CTYPE_SIZE - 1] = 0;
  for (int c = 0; c < 256; c++) {
    cli_ctype[c + 1] = plain_class(c);
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    cli_lower_table[c] = static_cast<uint8_t>(upper ? c + 32 : c);
    cli_upper_table[c] = static_cast<uint8_t>(lower ? c - 32 : c);
  }
}
