// The locale's time strings by kind: counted and copied for callers, and
// walked by the measuring engine.
#include <cstring>

#include "locale/datefmt.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

// The count is 0 when the multibyte array of the kind is null. The index checks of the two lookups
// below therefore also keep gl_info_list_text from reading a null array.
int32_t gl_info_list_count(const LocaleContext *ctx, int32_t kind) {
  const TimeInfo &t = ctx->time;
  switch (kind) {
    case GL_LIST_DAY:
    case GL_LIST_ABDAY:
      return 7;
    case GL_LIST_MON:
      return t.mon ? t.mon_count : 0;
    case GL_LIST_ABMON:
      return t.abmon ? t.abmon_count : 0;
    case GL_LIST_ERA:
    case GL_LIST_ERA_SHORT:
      return t.era_records ? t.era_count : 0;
    case GL_LIST_ALT_DIGITS:
      return t.alt_digits ? t.alt_digit_count : 0;
    case GL_LIST_AM_PM:
      return 2;
    default:
      return 0;
  }
}

const char *gl_info_list_text(const LocaleContext *ctx, int32_t kind, int32_t index) {
  const TimeInfo &t = ctx->time;
  if (index < 0 || index >= gl_info_list_count(ctx, kind)) return nullptr;
  switch (kind) {
    case GL_LIST_DAY:
      return t.day[index];
    case GL_LIST_ABDAY:
      return t.abday[index];
    case GL_LIST_MON:
      return t.mon[index];
    case GL_LIST_ABMON:
      return t.abmon[index];
    case GL_LIST_ERA:
      return t.era_records[index] ? t.era_records[index]->name : nullptr;
    case GL_LIST_ERA_SHORT:
      return t.era_records[index] ? t.era_records[index]->short_name : nullptr;
    case GL_LIST_ALT_DIGITS:
      return t.alt_digits[index];
    // Only the marker kind gets here, since an unknown kind has count 0 and was turned away by the
    // index check.
    default:
      return index == 0 ? t.am : t.pm;
  }
}

const GlWchar *gl_info_list_wide(const LocaleContext *ctx, int32_t kind, int32_t index) {
  const TimeInfo &t = ctx->time;
  // The count vouches for the multibyte arrays only, so the wide month and digit arrays get null
  // checks of their own below.
  if (index < 0 || index >= gl_info_list_count(ctx, kind)) return nullptr;
  switch (kind) {
    case GL_LIST_DAY:
      return t.day_wide[index];
    case GL_LIST_ABDAY:
      return t.abday_wide[index];
    case GL_LIST_MON:
      return t.mon_wide ? t.mon_wide[index] : nullptr;
    case GL_LIST_ABMON:
      return t.abmon_wide ? t.abmon_wide[index] : nullptr;
    case GL_LIST_ALT_DIGITS:
      return t.alt_digits_wide ? t.alt_digits_wide[index] : nullptr;
    case GL_LIST_AM_PM:
      return index == 0 ? t.am_wide : t.pm_wide;
    default:
      return nullptr;  // era names are kept in their multibyte forms only
  }
}

namespace {

// `count` is the number of entries already filled, which lets a half-built list be released
// without touching the unset pointers after it.
void free_list(char **list, int32_t count) {
  for (int32_t i = 0; i < count; i++) gl_free(list[i]);
  gl_free(list);
}

// A null text gives an empty string, not null, so a null result can only mean that memory ran out.
// Missing names thus keep their place in the caller's array.
char *copy_text(const char *text) {
  const size_t n = text ? strlen(text) : 0;
  char *copy = static_cast<char *>(gl_mem_alloc(n + 1));
  if (copy) {
    if (n) memcpy(copy, text, n);
    copy[n] = 0;
  }
  return copy;
}

}  // namespace

int gl_locale_info_list(LocaleContext *ctx, int32_t kind, char ***out, int32_t *count) {
  *out = nullptr;
  *count = 0;
  const int32_t n = gl_info_list_count(ctx, kind);
  if (n <= 0) {
    gl_set_error(ctx, GL_ERR_BAD_ARG);
    return -1;
  }
  char **list = static_cast<char **>(gl_mem_alloc(sizeof(char *) * n));
  for (int32_t i = 0; list && i < n; i++) {
    list[i] = copy_text(gl_info_list_text(ctx, kind, i));
    if (!list[i]) {
      // Entry `i` failed, so just the `i` copies before it are freed. Clearing `list` ends the
      // loop and leads to the memory error below. The outputs are set only after every copy has
      // succeeded, so the caller never sees part of a list.
      free_list(list, i);
      list = nullptr;
    }
  }
  if (!list) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  *out = list;
  *count = n;
  return 0;
}
