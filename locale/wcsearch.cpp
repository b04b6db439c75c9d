// Wide-string searches: elements compared by value.
#include "locale/gl_errors.h"
#include "locale/mbstring.h"
#include "locale/mbstring_impl.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"
#include "locale/wcscmp.h"

namespace {

// Elements of a counted wide text: up to its 0 element, at most `count`
// when count is not -1.
int32_t span(const GlWchar *wide, int32_t count) {
  // The count is tested before the element is read, so a counted text needs no ending 0.
  int32_t n = 0;
  while ((count < 0 || n < count) && wide[n] != 0) n++;
  return n;
}

bool in_set(const GlWchar *set, int32_t set_len, GlWchar c) {
  for (int32_t i = 0; i < set_len; i++)
    if (set[i] == c) return true;
  return false;
}

// Leading elements whose membership of the set is `member`; -1 on bad
// arguments.
int32_t leading(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                int32_t set_count, bool member) {
  // The check comes before the spans because those read through both pointers at once.
  if (!mbs_check_lengths(record, wide, count, set, set_count)) return -1;
  // Both spans stop before a 0, so 0 is never looked up and never a member of the set. An empty
  // set gives 0 when member is true and the whole span when it is false.
  int32_t len = span(wide, count), set_len = span(set, set_count);
  int32_t n = 0;
  while (n < len && in_set(set, set_len, wide[n]) == member) n++;
  return n;
}

// A count of -1 means a zero-ended text. For the last match the scan goes on to the end, each hit
// replacing the one before.
const GlWchar *find_element(void *record, const GlWchar *wide, int32_t count, GlWchar c,
                            bool last) {
  if (!wide) {
    gl_set_error(record, GL_ERR_NULL_ARG);
    return nullptr;
  }
  if (count < -1) {
    gl_set_error(record, GL_ERR_BAD_ARG);
    return nullptr;
  }
  const GlWchar *found = nullptr;
  for (int32_t i = 0; count < 0 || i < count; i++) {
    // The match is tested before the end, so searching for 0 finds the ending element itself.
    if (wide[i] == c) {
      found = wide + i;
      if (!last) break;
    }
    if (wide[i] == 0) break;
  }
  // Error 0 tells a plain miss from a bad argument, as both return null.
  if (!found) gl_set_error(record, 0);
  return found;
}

}  // namespace

const GlWchar *gl_wcschr_n(void *record, const GlWchar *wide, int32_t count, GlWchar c) {
  return find_element(record, wide, count, c, false);
}

const GlWchar *gl_wcschr(void *record, const GlWchar *wide, GlWchar c) {
  return find_element(record, wide, -1, c, false);
}

const GlWchar *gl_wcsrchr_n(void *record, const GlWchar *wide, int32_t count, GlWchar c) {
  return find_element(record, wide, count, c, true);
}

const GlWchar *gl_wcsrchr(void *record, const GlWchar *wide, GlWchar c) {
  return find_element(record, wide, -1, c, true);
}

int32_t gl_wcsspn_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                    int32_t set_count) {
  return leading(record, wide, count, set, set_count, true);
}

int32_t gl_wcsspn(void *record, const GlWchar *wide, const GlWchar *set) {
  return leading(record, wide, -1, set, -1, true);
}

int32_t gl_wcscspn_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                     int32_t set_count) {
  return leading(record, wide, count, set, set_count, false);
}

int32_t gl_wcscspn(void *record, const GlWchar *wide, const GlWchar *set) {
  return leading(record, wide, -1, set, -1, false);
}

const GlWchar *gl_wcspbrk_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                            int32_t set_count) {
  // The elements outside the set are skipped, so n is the position of the first one inside it.
  int32_t n = leading(record, wide, count, set, set_count, false);
  if (n < 0) return nullptr;
  // Reaching the end of the span means no element matched; wide + n would point past the text or
  // at its 0.
  if (n == span(wide, count)) {
    gl_set_error(record, 0);
    return nullptr;
  }
  return wide + n;
}

const GlWchar *gl_wcspbrk(void *record, const GlWchar *wide, const GlWchar *set) {
  return gl_wcspbrk_n(record, wide, -1, set, -1);
}

const GlWchar *gl_wcsstr_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *sub,
                           int32_t sub_count) {
  if (!mbs_check_lengths(record, wide, count, sub, sub_count)) return nullptr;
  // With len 5 and sub_len 2 the starts tried are 0 to 3. A longer sub gives no start at all, and
  // an empty one matches at wide itself, even when wide is empty.
  int32_t len = span(wide, count), sub_len = span(sub, sub_count);
  for (int32_t i = 0; i + sub_len <= len; i++)
    if (gl_wcsncmp(wide + i, sub, sub_len) == 0) return wide + i;
  gl_set_error(record, 0);
  return nullptr;
}

const GlWchar *gl_wcsstr(void *record, const GlWchar *wide, const GlWchar *sub) {
  return gl_wcsstr_n(record, wide, -1, sub, -1);
}
