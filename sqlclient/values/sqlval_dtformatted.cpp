// DATETIME text under a format, through the locale library's date and
// time routines after the DBTIME-style format is rewritten.
#include <sys/time.h>

#include <cstring>
#include <ctime>

#include "locale/context.h"
#include "locale/datefmt.h"
#include "locale/dateparse.h"
#include "locale/os_services.h"
#include "sqlclient/values/sqlval_century.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date_impl.h"
#include "sqlclient/values/sqlval_dtformat.h"
#include "sqlclient/values/sqlval_dtformat_impl.h"

namespace {

// Reads and writes datetimes through the locale library under a chosen format. Each direction
// settles the format in a local buffer, derives from it the qualifier the text covers, and uses a
// broken-down time to talk to the library. Extending bridges the two qualifiers, from the format's
// to the value's when reading and the other way when writing, with the current time at hand for
// missing leading fields. The library's error number is cleared before each call and read after
// it.
const char *const FALLBACK_FORMAT = "%iY-%m-%d %H:%M:%S";
constexpr SqlQualifier YEAR_TO_FRACTION5 = sqlval_qualifier(19, SQLVAL_YEAR, 15);
// Far below any year a text can give (years are counted from 1900).
constexpr int32_t NO_YEAR = -1000000;

// The caller's format or DBTIME, rewritten; else GL_DATETIME, the locale's
// date-and-time format, or the fallback, unchanged.
int resolve_format(LocaleContext *ctx, const char *format, bool writing, char *out, size_t size) {
  const ValueContext *vc = sqlval_context();
  // Only a null pointer passes the choice on; an empty string from the caller counts as a format.
  const char *chosen = format ? format : vc ? vc->dbtime : nullptr;
  // Only these two sources are in the DBTIME style; the ones below are already in the library's
  // language and must not be rewritten.
  if (chosen) return sqlval_dbtime_rewrite(chosen, writing ? 1 : 0, out, size);
  chosen = vc && vc->gl_datetime ? vc->gl_datetime : ctx->time.formats[GL_FMT_D_T];
  if (!chosen || !*chosen) chosen = FALLBACK_FORMAT;
  if (strlen(chosen) >= size) return -1211;
  memcpy(out, chosen, strlen(chosen) + 1);
  return 0;
}

// The locale library's date and time errors as value errors.
int formatted_error(int32_t error) {
  // Several library codes share one value error, and a code not named here ends as -1263, the
  // range error.
  if (error == 15 || error == 22) return -1276;
  if (error == 14) return -1273;
  if (error == 3) return -1211;
  if (error == 12) return -23108;
  if ((error >= 33 && error <= 41) || error == 46) return -1277;
  if (error == 42) return -1236;
  if (error == 43) return -1237;
  if (error == 47) return -1271;
  return -1263;
}

// Now, from the clock or as fixed.
SqlvalDtFields now_fields() {
  SqlvalDtFields now{};
  now.qualifier = YEAR_TO_FRACTION5;
  sqlval_dt_current_fields(&now);
  return now;
}

}  // namespace

int sqlval_dt_from_formatted_text(const char *text, const char *format, SqlvalDtFields *value) {
  // Saved before the reset below, which leaves the value NULL, so the early error returns hand
  // back NULL in the caller's qualifier.
  const SqlQualifier target_q = value->qualifier;
  *value = SqlvalDtFields{target_q, 1, 0, {}};
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  if (error) return error;
  if (!text || !*text) return -1272;
  char chosen[256];
  error = resolve_format(ctx, format, false, chosen, sizeof chosen);
  if (error) return error;
  if (!*chosen) return -1277;
  SqlQualifier q = 0;
  error = sqlval_format_qualifier(chosen, &q);
  if (error) return error;
  // A format of literals alone would read no field at all.
  if (q == 0) return -1276;
  DateTimeValue parsed{};
  parsed.day = 1;
  // A year the parse does not read stays below year 1, which the fields
  // refuse (-1263).
  parsed.year = NO_YEAR;
  *gl_errno_ptr(ctx) = 0;
  // Returns where reading stopped, or null on failure; anything left over, even a blank, is
  // refused below.
  const char *rest = gl_parse_datetime(ctx, text, chosen, &parsed, sqlval_dbcentury_mode());
  if (!rest) return formatted_error(*gl_errno_ptr(ctx));
  if (*rest) return -1263;
  SqlvalDtFields read{};
  read.qualifier = q;
  if (sqlval_fields_to_dt(&parsed, &read)) return -1263;
  const SqlvalDtFields now = now_fields();
  value->qualifier = target_q;
  // Fields the format lacks are filled in here: "%H:%M" read into YEAR TO MINUTE takes its date
  // from today.
  return sqlval_dt_extend_core(&read, &now, value);
}

int sqlval_dt_to_formatted_text(const SqlvalDtFields *value, char *out, size_t size,
                                const char *format) {
  LocaleContext *ctx = nullptr;
  int error = sqlval_date_locale(&ctx);
  if (error) return error;
  if (!out || size == 0) return -1273;
  char chosen[256];
  error = resolve_format(ctx, format, true, chosen, sizeof chosen);
  SqlQualifier q = 0;
  if (!error) error = sqlval_format_qualifier(chosen, &q);
  // Format errors return before `out` is touched, and before the NULL test, so a bad format fails
  // for a NULL value too.
  if (error) return error;
  out[0] = '\0';
  if (value->is_null) return 0;
  // No field directive means there is nothing to format, and the resolved format itself is the
  // result.
  if (q == 0) {
    if (strlen(chosen) >= size) return -1273;
    memcpy(out, chosen, strlen(chosen) + 1);
    return 0;
  }
  const SqlvalDtFields now = now_fields();
  SqlvalDtFields fields{};
  fields.qualifier = q;
  error = sqlval_dt_extend_core(value, &now, &fields);
  if (error) return error;
  DateTimeValue time_value{};
  sqlval_dt_to_fields(&fields, &time_value);
  *gl_errno_ptr(ctx) = 0;
  // The library takes a 32-bit limit, so a larger size is capped rather than wrapped.
  const int32_t limit = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
  const int32_t written = gl_format_datetime(ctx, out, limit, chosen, &time_value);
  // Zero characters can be a genuine empty result; only the error number tells a failure apart.
  if (written == 0 && *gl_errno_ptr(ctx)) {
    out[0] = '\0';
    return formatted_error(*gl_errno_ptr(ctx));
  }
  return 0;
}
