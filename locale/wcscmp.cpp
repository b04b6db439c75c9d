// Code-value comparison of wide texts.
#include "locale/wcscmp.h"

int32_t gl_wcsncmp(const GlWchar *a, const GlWchar *b, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (a[i] == 0 || b[i] == 0 || a[i] != b[i]) return (int32_t)(a[i] - b[i]);
  return 0;
}
