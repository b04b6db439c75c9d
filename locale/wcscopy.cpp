// Wide-string copies and appends.
#include <climits>

#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbstring_impl.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

// With count >= 0, exactly count elements are copied, zeros included, and no end is added. A
// negative count copies up to and including the 0 and returns the length without it.
int32_t gl_wcs_copy(void *record, GlWchar *destination, const GlWchar *source, int32_t count) {
  if (!mbs_check_lengths(record, destination, count, source, count)) return -1;
  if (count >= 0) {
    for (int32_t i = 0; i < count; i++) destination[i] = source[i];
    return count;
  }
  int32_t i = 0;
  for (; source[i] != 0; i++) destination[i] = source[i];
  destination[i] = 0;
  return i;
}

GlWchar *gl_wcscpy(GlWchar *destination, const GlWchar *source) {
  return gl_wcs_copy(nullptr, destination, source, -1) < 0 ? nullptr : destination;
}

// A count >= 0 copies the smaller of count and n. Otherwise exactly n elements are written: "ab"
// with n = 5 gives a, b, 0, 0, 0 and returns 2, while "abc" with n = 2 gives a, b and no ending 0.
int32_t gl_wcs_copy_n(void *record, GlWchar *destination, const GlWchar *source, int32_t count,
                      int32_t n) {
  if (!mbs_check_lengths(record, destination, count, source, count) ||
      !mbs_check_lengths(record, source, n, source, n))
    return -1;
  if (count >= 0) return gl_wcs_copy(record, destination, source, count < n ? count : n);
  int32_t i = 0;
  for (; i < n && source[i] != 0; i++) destination[i] = source[i];
  for (int32_t j = i; j < n; j++) destination[j] = 0;
  return i;
}

GlWchar *gl_wcscpy_n(GlWchar *destination, const GlWchar *source, int32_t n) {
  return gl_wcs_copy_n(nullptr, destination, source, -1, n) < 0 ? nullptr : destination;
}

int32_t gl_wcs_append_n(void *record, GlWchar *destination, int32_t index, const GlWchar *source,
                        int32_t n, int32_t count) {
  // Zeros stand in for the lengths here, because index and n are judged as a pair below.
  if (!mbs_check_lengths(record, destination, 0, source, 0)) return -1;
  // Either both texts are counted or both are zero-ended. Index 5 with n = -1 is refused here,
  // while a value below -1 falls through to the next check.
  if ((index == -1) != (n == -1) && index >= -1 && n >= -1) {
    gl_set_error(record, GL_ERR_ONE_LENGTH);
    return -1;
  }
  if (index < -1 || n < -1) {
    gl_set_error(record, GL_ERR_BAD_ARG);
    return -1;
  }
  if (count < 0) count = 0;
  // Counted form: index 3, n 5 and count 2 copy 2 elements to positions 3 and 4 and return 5, with
  // no ending 0.
  if (index >= 0) {
    int32_t copied = n < count ? n : count;
    gl_wcs_copy(record, destination + index, source, copied);
    return index + copied;
  }
  // The first appended element overwrites the old ending 0, so a new one is written after the
  // loop.
  int32_t end = gl_wcslen(destination);
  int32_t i = 0;
  for (; i < count && source[i] != 0; i++) destination[end + i] = source[i];
  destination[end + i] = 0;
  return end + i;
}

int32_t gl_wcs_append(void *record, GlWchar *destination, int32_t index, const GlWchar *source,
                      int32_t n) {
  // INT_MAX as count leaves n, or the source's 0, as the only limit.
  return gl_wcs_append_n(record, destination, index, source, n, INT_MAX);
}

GlWchar *gl_wcscat(GlWchar *destination, const GlWchar *source) {
  return gl_wcs_append(nullptr, destination, -1, source, -1) < 0 ? nullptr : destination;
}

GlWchar *gl_wcsncat(GlWchar *destination, const GlWchar *source, int32_t count) {
  return gl_wcs_append_n(nullptr, destination, -1, source, -1, count) < 0 ? nullptr : destination;
}
