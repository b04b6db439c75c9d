#include "locale/wcscoll.h"

#include "locale/gl_errors.h"
#include "locale/os_services.h"

int32_t gl_wcscmp(const GlWchar *a, const GlWchar *b) {
  while (*a != 0 && *a == *b) a++, b++;
  if (*a == *b) return 0;
  return *a > *b ? 1 : -1;
}

// The objects carry no collation weights yet: every locale collates in
// code order.
int32_t gl_wcscoll(LocaleContext *context, const GlWchar *a, const GlWchar *b) {
  if (a == nullptr || b == nullptr) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return 0;
  }
  return gl_wcscmp(a, b);
}
