/*
 * Extracts one field of a font name by counting dashes in a single pass.
 */
#include "graphics/xlfd.h"

size_t xlfd_field(const char *name, char *out, size_t out_size, int n) {
  if (out_size == 0) return 0;
  size_t copied = 0;
  int passed = 0;
  // For "-adobe-helvetica-medium" and n = 2, copying starts after the second dash and the third
  // ends the loop.
  for (const char *at = name; *at != '\0' && passed <= n; at++) {
    if (*at == '-')
      passed++;
    else if (passed == n && copied + 1 < out_size)
      out[copied++] = *at;
  }
  out[copied] = '\0';
  return copied;
}
