// Code-value comparison of wide texts.
#include "locale/wcscmp.h"

int32_t gl_wcsncmp(const GlWchar *a, const GlWchar *b, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (a[i] == 0 || b[i] == 0 || a[i] != b[i]) return (int32_t)(a[i] - b[i]);
  return 0;
}

int gl_wcscmp(const GlWchar *a, const GlWchar *b) {
  // Testing only a for 0 is enough, since b holds the same value there.
  while (*a == *b && *a != 0) {
    a++;
    b++;
  }
  if (*a == *b) return 0;
  return *a > *b ? 1 : -1;
}

int32_t gl_wcscmp_counted(const GlWchar *a, int32_t a_count, const GlWchar *b, int32_t b_count) {
  int32_t common = a_count < b_count ? a_count : b_count;
  // Zeros count as ordinary characters here. With 3 and 5 characters and equal first 3, the result
  // is 3 - 5 = -2.
  for (int32_t i = 0; i < common; i++)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return a_count - b_count;
}
