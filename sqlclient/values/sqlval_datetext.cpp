// DATE values written and read under the date settings, a mask or a locale
// format.
#include <cstring>

#include "foundation/memory.h"
#include "locale/context.h"
#include "locale/datefmt.h"
#include "locale/dateparse.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_century.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_date_impl.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_name_tries.h"

namespace {

// The longest DATE text a format may give.
constexpr size_t FORMATTED_DATE_MAX = 1024;

// The English default when neither DBDATE nor GL_DATE is set: the
// locale's own date format unless it is an en_us one or has none.
void settings_by_default(DateSettings *settings, LocaleContext *ctx) {
  // Without a locale there is no format of its own, so the English default below applies.
  const char *own = ctx ? ctx->time.formats[GL_FMT_D] : nullptr;
  const char *time_name = ctx ? ctx->category_names[GL_CAT_TIME - GL_CAT_CTYPE] : "";
  // A format too long for the settings also falls back to the English one rather than being cut.
  if (!own || !own[0] || strncmp(time_name, "en_us", 5) == 0 ||
      strlen(own) >= sizeof settings->format) {
    strcpy(settings->format, "%m/%d/%iY");
    settings->order[0] = 2, settings->order[1] = 1, settings->order[2] = 3;
    // The flag means that the field order is valid, not that DBDATE was set. It sends reading
    // through the order-based readers; a locale's own format leaves it 0 and is read by the format
    // itself.
    settings->from_dbdate = 1;
    return;
  }
  memcpy(settings->format, own, strlen(own) + 1);
}

}  // namespace

int sqlval_date_locale(LocaleContext **ctx) {
  // The readiness check runs before the locale is fetched. On an error *ctx may still be set, so
  // callers must go by the result.
  const int not_ready = sqlval_locale_not_ready();
  *ctx = sqlval_client_locale();
  if (not_ready || !*ctx) {
    const int last = sqlval_last_error();
    return last ? last : -23108;
  }
  return 0;
}

int sqlval_date_error(int32_t error) {
  switch (error) {
    case 15:
    case 22:
      return -1276;
    case 14:
      return -1273;
    case 3:
      return -1211;
    case 12:
      return -23108;
    case 23:
    case 43:
      return -1237;
    case 24:
    case 25:
    case 26:
    case 28:
    case 29:
    case 32:
      return -1263;
    // This and the next two results are what the field-by-field reader gives for a bad day, month
    // and year, so both ways of reading report such a field alike.
    case 27:
    case 37:
      return -1206;
    case 30:
    case 40:
      return -1205;
    case 31:
    case 41:
      return -1204;
    case 42:
      return -1236;
    default:
      return -1218;
  }
}

int sqlval_date_settings_load() {
  ValueContext *vc = sqlval_context();
  if (!vc) return SQLVAL_NO_CONTEXT;
  DateSettings *settings = &vc->date;
  // Once loaded, the settings stay as they are: a later change to DBDATE or GL_DATE in the context
  // is not seen while the flag is set.
  if (settings->loaded) return 0;
  memset(settings, 0, sizeof *settings);
  LocaleContext *ctx = sqlval_client_locale();
  if (vc->dbdate) {
    const int error = sqlval_dbdate_parse(vc->dbdate, settings->format, sizeof settings->format,
                                          settings->order, &settings->era_kind);
    // The loaded flag is still 0 here, so the next call starts again from cleared settings.
    if (error) return error;
    settings->from_dbdate = 1;
  } else if (vc->gl_date) {
    const size_t length = strlen(vc->gl_date);
    if (length >= sizeof settings->format) return -1212;
    memcpy(settings->format, vc->gl_date, length + 1);
  } else {
    settings_by_default(settings, ctx);
  }
  settings->gregorian = !ctx || ctx->time.calendar <= 1;
  // The readers look up month and era names in these tries, so they are built before the settings
  // count as loaded.
  sqlval_name_tries_build(ctx);
  settings->loaded = 1;
  return 0;
}

int sqlval_date_settings_get(const char **format, int32_t order[3], int32_t *era_kind) {
  const ValueContext *vc = sqlval_context();
  if (!vc || !vc->date.loaded) return -1212;
  *format = vc->date.format;
  // Otherwise order and era_kind are left untouched, and the caller must not read them unless it
  // set them beforehand.
  if (vc->date.from_dbdate) {
    memcpy(order, vc->date.order, sizeof vc->date.order);
    *era_kind = vc->date.era_kind;
  }
  return 0;
}

int sqlval_format_date(int32_t day, const char *format, char *out, size_t size) {
  if (!out || size == 0) return -1273;
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  SqlvalMdy mdy{};
  if (!error) error = sqlval_day_to_mdy(day, &mdy);
  if (error) return error;
  out[0] = '\0';
  // A NULL date gives the empty text, but only after the locale check, so it still fails without a
  // locale.
  if (day == SQLVAL_NULL_DATE) return 0;
  DateTimeValue value{};
  value.day = mdy.day;
  // The library counts months from 0 and years from 1900: 31 December 1999 goes in as month 11,
  // year 99.
  value.month = mdy.month - 1;
  value.year = mdy.year - 1900;
  value.weekday = sqlval_weekday(day);
  // Written in full first, so that a text too long for the caller's
  // buffer is refused whole rather than cut.
  char text[FORMATTED_DATE_MAX];
  *gl_errno_ptr(ctx) = 0;
  const int32_t written = gl_format_datetime(ctx, text, sizeof text, format, &value);
  // A length of 0 may be a valid empty result, so only the error number, cleared before the call,
  // tells it from a failure.
  if (written == 0 && *gl_errno_ptr(ctx)) return sqlval_date_error(*gl_errno_ptr(ctx));
  // The terminator needs a byte too: 12/31/1999 is 10 characters and needs a size of 11.
  if (static_cast<size_t>(written) >= size) return -1273;
  memcpy(out, text, static_cast<size_t>(written));
  out[written] = '\0';
  return 0;
}

int sqlval_date_to_text(int32_t day, char *out, size_t size) {
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  // Loading must come first, as the format is read straight from the context afterwards.
  if (!error) error = sqlval_date_settings_load();
  if (error) return error;
  return sqlval_format_date(day, sqlval_context()->date.format, out, size);
}

int sqlval_date_to_text_mask(int32_t day, const char *mask, char *out, size_t size) {
  char *format = nullptr;
  int32_t era_flag = 0;
  int32_t order[3];
  // The check is off because a partial mask such as mm/yyyy is fine for writing; the field order
  // is not used here.
  int error = sqlval_mask_to_format(mask, &format, &era_flag, order, 0);
  if (error) return error;
  error = sqlval_format_date(day, format, out, size);
  // The format belongs to this function and is freed whether or not the writing succeeded.
  mem_free_and_null(&format);
  return error;
}

int sqlval_parse_date_format(int32_t *day, const char *format, const char *text) {
  LocaleContext *ctx = nullptr;
  const int not_ready = sqlval_date_locale(&ctx);
  if (not_ready) return not_ready;
  DateTimeValue value{};
  // The record starts as 1 January 1900 (day 1, month 0, year 0). A day left at 0 would not be a
  // valid date for a format that names no day.
  value.day = 1;
  *gl_errno_ptr(ctx) = 0;
  if (!gl_parse_datetime(ctx, text, format, &value, sqlval_dbcentury_mode()))
    return sqlval_date_error(*gl_errno_ptr(ctx));
  const SqlvalMdy mdy{static_cast<int16_t>(value.month + 1), static_cast<int16_t>(value.day),
                      static_cast<int16_t>(value.year + 1900)};
  return sqlval_mdy_to_day(&mdy, day);
}

// Digits first when nothing but the Gregorian calendar is in play, else
// field by field.
static int read_in_order(LocaleContext *ctx, const char *text, const int32_t order[3],
                         int32_t era_kind, int gregorian, int32_t *day) {
  // The digits-only reader knows neither eras nor other calendars, so it is skipped when either is
  // in play.
  if (era_kind == 0 && gregorian) {
    const int numeric = sqlval_read_numeric_date(text, order, day);
    // -1212 means the text is not in digits-only form, as with "Jan 12 1999", and the field reader
    // gets its turn. Other errors are final, so a bad year in a plain numeric date is not read a
    // second way.
    if (numeric != -1212) return numeric;
  }
  return sqlval_read_date_fields(ctx, text, order, era_kind, day);
}

int sqlval_text_to_date(const char *text, int32_t *day) {
  *day = SQLVAL_NULL_DATE;
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  if (!error) error = sqlval_date_settings_load();
  if (error) return error;
  const DateSettings &settings = sqlval_context()->date;
  if (!settings.from_dbdate) return sqlval_parse_date_format(day, settings.format, text);
  // For a blank text the field reader returns 0 without storing a day, so the NULL set at the
  // start is the result.
  error = read_in_order(ctx, text, settings.order, settings.era_kind, settings.gregorian, day);
  if (error) *day = SQLVAL_NULL_DATE;
  return error;
}

int sqlval_text_to_date_mask(const char *mask, const char *text, int32_t *day) {
  *day = SQLVAL_NULL_DATE;
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  if (!error) error = sqlval_date_settings_load();
  char *format = nullptr;
  int32_t era_flag = 0;
  int32_t order[3];
  // The check is on, since reading needs a day, a month and a year. Settings are loaded even
  // though the mask gives the order, because the name tries and the calendar flag come with them.
  if (!error) error = sqlval_mask_to_format(mask, &format, &era_flag, order, 1);
  if (error) return error;
  // Only the order and the era flag are used for reading; the format text was a by-product of the
  // check.
  mem_free_and_null(&format);
  error = read_in_order(ctx, text, order, era_flag, sqlval_context()->date.gregorian, day);
  if (error) *day = SQLVAL_NULL_DATE;
  return error;
}

int sqlval_mbs_find(const char *text, const char *part, size_t *position) {
  // Only character starts are tried, so that a part never matches the
  // trailing bytes of a multibyte character.
  LocaleContext *ctx = sqlval_client_locale();
  const size_t part_length = strlen(part);
  const size_t length = strlen(text);
  // The second condition lets an empty part match in an empty text, at offset 0; without it the
  // loop would not run.
  for (size_t at = 0; at < length || (at == length && part_length == 0);) {
    if (strncmp(text + at, part, part_length) == 0) {
      *position = at;
      return 0;
    }
    const int32_t step =
        ctx ? gl_mblen(ctx, text + at,
                       static_cast<int32_t>(length - at > INT32_MAX ? INT32_MAX : length - at))
            : 1;
    // An invalid or unfinished character counts as one byte, so the loop always moves on.
    at += step > 0 ? static_cast<size_t>(step) : 1;
  }
  return -1;
}
