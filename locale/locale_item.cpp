// Locale information items by number, the conventions record and the
// version texts.
#include "locale/locale_item.h"

#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/sections.h"

namespace {

// Maps an item number to a narrow and a wide text held in the context. find_item does the lookup
// for both public item functions: ranges cover day and month names, and single numbers go to the
// code-set name, the calendar, the formats or the plain text pairs. It clears both results first,
// so callers can ignore its return value and pass on null. The texts are not copied, so they last
// no longer than their owner.
enum {
  ITEM_DAY = 1,
  ITEM_ABDAY = 8,
  ITEM_MON = 15,
  ITEM_ABMON = 35,
  MONTH_ITEMS = 20,
  ITEM_CALENDAR = 73,
};

// A text item as its pair; null for the month items and the calendar.
const GlText *text_item(LocaleContext *ctx, int32_t item) {
  // The result points into the context itself, so later changes to the context show through it.
  LocaleInfo &i = ctx->info;
  TimeInfo &t = ctx->time;
  switch (item) {
    case 55:
      return &i.decimal_point;
    case 56:
      return &i.thousands_sep;
    case 57:
      return &i.yes_str;
    case 58:
      return &i.no_str;
    case 59:
      return &i.currency_symbol;
    case 66:
      return &t.eras_joined;
    case 70:
      return &t.alt_digits_joined;
    case 71:
      return &i.yes_expr;
    case 72:
      return &i.no_expr;
    default:
      return nullptr;
  }
}

// The time format of an item, as an index of TimeInfo's formats, or -1.
int format_of(int32_t item) {
  // A result of -1 makes find_item go on to text_item.
  switch (item) {
    case 0:
      return GL_FMT_D_T;
    case 61:
      return GL_FMT_D;
    case 62:
      return GL_FMT_T;
    case 63:
      return GL_FMT_T_AMPM;
    case 67:
      return GL_FMT_ERA_D;
    case 68:
      return GL_FMT_ERA_D_T;
    case 69:
      return GL_FMT_ERA_T;
    default:
      return -1;
  }
}

// A month item's position in its list; error 9 past the locale's count.
bool month_position(LocaleContext *ctx, int32_t item, int32_t first, int32_t count,
                    int32_t *position) {
  *position = item - first;
  // With 12 months, item 26 gives position 11 and passes, while item 27 gives 12 and stores the
  // error. The caller has already checked the lower bound, so the position is not negative.
  if (*position < count) return true;
  gl_set_error(ctx, GL_ERR_BAD_ARG);
  return false;
}

// Looks an item up in both forms; false when it is none or out of range.
bool find_item(LocaleContext *ctx, int32_t item, const char **text, const GlWchar **wide) {
  *text = nullptr;
  *wide = nullptr;
  // The unsigned cast turns a negative item into a huge number, so one comparison rejects both
  // ends of the range. No error is stored here.
  if (static_cast<uint32_t>(item) > ITEM_CALENDAR) return false;
  TimeInfo &t = ctx->time;
  int32_t n;
  if (item >= ITEM_DAY && item < ITEM_ABDAY) {
    *text = t.day[item - ITEM_DAY], *wide = t.day_wide[item - ITEM_DAY];
  } else if (item >= ITEM_ABDAY && item < ITEM_MON) {
    *text = t.abday[item - ITEM_ABDAY], *wide = t.abday_wide[item - ITEM_ABDAY];
  } else if (item >= ITEM_MON && item < ITEM_MON + MONTH_ITEMS) {
    // Twenty numbers are reserved for month names, but the locale may define fewer. The wide list
    // can be missing as a whole, in which case the narrow name is still returned.
    if (!month_position(ctx, item, ITEM_MON, t.mon_count, &n)) return false;
    *text = t.mon[n], *wide = t.mon_wide ? t.mon_wide[n] : nullptr;
  } else if (item >= ITEM_ABMON && item < ITEM_ABMON + MONTH_ITEMS) {
    if (!month_position(ctx, item, ITEM_ABMON, t.abmon_count, &n)) return false;
    *text = t.abmon[n], *wide = t.abmon_wide ? t.abmon_wide[n] : nullptr;
  } else if (item == 60) {
    *text = ctx->codeset_names[GL_CAT_NUMERIC - GL_CAT_CTYPE];
    *wide = ctx->codeset_names_wide[GL_CAT_NUMERIC - GL_CAT_CTYPE];
  } else if (item == 64 || item == 65) {
    *text = item == 64 ? t.am : t.pm, *wide = item == 64 ? t.am_wide : t.pm_wide;
  } else if (item == ITEM_CALENDAR) {
    // A calendar without a row leaves both texts null, yet the item still counts as found.
    const GlCalendarName *row = gl_calendar_name(t.calendar);
    if (row) *text = row->name, *wide = row->wide;
  } else if (int f = format_of(item); f >= 0) {
    *text = t.formats[f], *wide = t.formats_wide[f];
  } else if (const GlText *pair = text_item(ctx, item)) {
    *text = pair->text, *wide = pair->wide;
  }
  return true;
}

}  // namespace

const char *gl_locale_item(LocaleContext *ctx, int32_t item) {
  const char *text;
  const GlWchar *wide;
  find_item(ctx, item, &text, &wide);
  return text;
}

// May be null for an item whose narrow text exists, because the two forms are stored separately.
const GlWchar *gl_locale_item_wide(LocaleContext *ctx, int32_t item) {
  const char *text;
  const GlWchar *wide;
  find_item(ctx, item, &text, &wide);
  return wide;
}

LocaleConv *gl_localeconv(LocaleContext *ctx) { return &ctx->conv; }
LocaleConv *gl_time_data(LocaleContext *ctx) { return gl_localeconv(ctx); }

const char *gl_version_banner() { return "Vorla locale library - 3.03.UC1"; }
const char *gl_registry_version() { return "3"; }
// gl_read_lco_header compares against its own literal with this number, so a change of format has
// to update both places.
const char *gl_lco_version() { return "11"; }
const char *gl_cvo_version() { return "9"; }
