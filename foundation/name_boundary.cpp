/*
 * Fixed characters are answered by a switch, the rest by the punctuation bit of the
 * character-class table.
 */
#include "foundation/name_boundary.h"

#include "foundation/chartables.h"

int is_name_boundary(int c) {
  const unsigned char ch = static_cast<unsigned char>(c);
  switch (ch) {
    case 0:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '(':
    case ')':
    case '=':
      return 1;
    // Answered here so that their class bits never count.
    case '"':
    case '_':
      return 0;
    default:
      return (CharClassTable[ch] & CC_PUNCTUATION) != 0;
  }
}
