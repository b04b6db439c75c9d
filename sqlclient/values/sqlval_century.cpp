/*
 * Chooses the century of a two-digit year by the DBCENTURY letter, which is cached in the value
 * context once it is found valid or unset. sqlval_expand_year hands that letter to the locale
 * library and turns its error numbers into the value library's codes.
 */
#include "sqlclient/values/sqlval_century.h"

#include <cstring>

#include "locale/context.h"
#include "locale/dateparse.h"
#include "locale/os_services.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date_impl.h"

int32_t sqlval_dbcentury_mode() {
  ValueContext *vc = sqlval_context();
  if (!vc) return 'R';
  if (vc->dbcentury_letter) return vc->dbcentury_letter;
  const char *text = vc->dbcentury;
  if (!text) {
    vc->dbcentury_letter = 'R';
  } else if (strlen(text) == 1 && strchr("PFCR", text[0])) {
    vc->dbcentury_letter = text[0];
  } else {
    return 'R';
  }
  return vc->dbcentury_letter;
}

int sqlval_expand_year(int month, int day, int *year) {
  LocaleContext *ctx = nullptr;
  const int not_ready = sqlval_date_locale(&ctx);
  if (not_ready) return not_ready;
  *gl_errno_ptr(ctx) = 0;
  const int32_t century = gl_resolve_century(ctx, month, day, *year, sqlval_dbcentury_mode());
  if (century < 0) {
    switch (ctx->error) {
      case 27:
        return -1206;
      case 30:
        return -1205;
      case 31:
        return -1204;
      default:
        return -1218;
    }
  }
  // Century 99 still ends at 99 + 9900 = 9999; on an error `*year` stays as it was.
  if (century > 99) return -1212;
  *year += 100 * century;
  return 0;
}
