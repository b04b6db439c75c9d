/*
 * Builds a heading label as a length-prefixed string, taking digits from the low end and then
 * reversing them.
 */
#include "sheet/index_label.h"

LenString *index_label(LenString *buffer, int index, int letters) {
  char reversed[16];
  int length = 0;
  if (index >= 0) {
    unsigned n = static_cast<unsigned>(index) + 1;
    const unsigned base = letters ? 26 : 10;
    while (n > 0 && length < INDEX_LABEL_MAX) {
      // Bijective base 26 has no zero digit: A is 1 and Z is 26.
      if (letters) {
        // Index 27 gives n = 28: 27 % 26 writes B, 27 / 26 leaves 1, which writes A, so the label
        // is AB.
        n--;
        reversed[length++] = static_cast<char>('A' + n % base);
      } else {
        reversed[length++] = static_cast<char>('0' + n % base);
      }
      n /= base;
    }
  }
  buffer[0] = static_cast<LenString>(length);
  for (int i = 0; i < length; i++) buffer[1 + i] = static_cast<LenString>(reversed[length - 1 - i]);
  return buffer;
}
