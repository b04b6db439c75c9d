// Multibyte searches for any character of a set, compared by wide value.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbstring.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// The set's characters as a 0-ended wide array (grown by doubling), owned
// by the caller; null with error 3 (no memory) or the conversion's error.
GlWchar *gl_mbs_to_wcs_alloc(LocaleContext *context, const char *set) {
  int32_t room = 1, used = 0;
  GlWchar *wide = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * room));
  for (const char *p = set; wide;) {
    GlWchar c = 0;
    int32_t len = gl_mbtowc(context, &c, p, 4);
    if (len < 0) break;
    if (used == room) {
      GlWchar *grown = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * room * 2));
      if (grown) memcpy(grown, wide, sizeof(GlWchar) * room);
      gl_free(wide);
      wide = grown;
      room *= 2;
      if (!wide) break;
    }
    wide[used++] = c;
    if (len == 0) return wide;
    p += len;
  }
  if (!wide) gl_set_error(context, GL_ERR_NO_MEMORY);
  gl_free(wide);
  return nullptr;
}

bool in_set(const GlWchar *set, GlWchar c) {
  for (; *set != 0; set++)
    if (*set == c) return true;
  return false;
}

// Steps over the characters of `text` while their membership of `set` is
// not `stop_when_in`; `count` receives the characters passed. Returns the
// place where it stopped (the NUL character when none), or null on error.
const char *scan_set(LocaleContext *context, const char *text, const char *set, bool stop_when_in,
                     int32_t *count) {
  *count = 0;
  if (!text || !set) {
    gl_set_error(context, GL_ERR_NULL_ARG);
    return nullptr;
  }
  GlWchar *wide = gl_mbs_to_wcs_alloc(context, set);
  if (!wide) return nullptr;
  const char *p = text;
  for (;;) {
    GlWchar c = 0;
    int32_t len = gl_mbtowc(context, &c, p, 4);
    if (len <= 0 || in_set(wide, c) == stop_when_in) {
      gl_free(wide);
      return len < 0 ? nullptr : p;
    }
    p += len;
    ++*count;
  }
}

}  // namespace

int32_t gl_mbscspn(LocaleContext *context, const char *text, const char *set) {
  int32_t count;
  return scan_set(context, text, set, true, &count) ? count : -1;
}

int32_t gl_mbsspn(LocaleContext *context, const char *text, const char *set) {
  int32_t count;
  return scan_set(context, text, set, false, &count) ? count : -1;
}

const char *gl_mbspbrk(LocaleContext *context, const char *text, const char *set) {
  int32_t count;
  const char *place = scan_set(context, text, set, true, &count);
  if (!place) return nullptr;
  if (gl_mblen(context, place, 4) == 0) {
    gl_set_error(context, 0);
    return nullptr;
  }
  return place;
}
