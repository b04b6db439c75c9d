// The value context's settings, read once a locale mode is set up: the
// money, date and time settings of the environment and the client
// locale's conventions; the date settings follow from them.
#include "locale/locale_item.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_locale_impl.h"
#include "sqlclient/values/sqlval_numeric.h"

int sqlval_load_settings() {
  ValueContext *vc = sqlval_context();
  if (!vc) return sqlval_set_error(SQLVAL_NO_CONTEXT);
  vc->dbmoney = sqlval_setting("DBMONEY");
  vc->dbdate = sqlval_setting("DBDATE");
  vc->gl_date = sqlval_setting("GL_DATE");
  vc->dbcentury = sqlval_setting("DBCENTURY");
  vc->dbcentury_letter = 0;
  vc->dbtime = sqlval_setting("DBTIME");
  vc->gl_datetime = sqlval_setting("GL_DATETIME");
  LocaleContext *client = sqlval_client_locale();
  vc->conventions = client ? gl_localeconv(client) : nullptr;
  vc->date.loaded = 0;
  vc->dbdate_mask[0] = '\0';
  sqlval_numeric_symbols_reset();
  const int error = sqlval_date_settings_load();
  if (error) sqlval_set_error(error);
  return error ? -1 : 0;
}
