// What the locale set-up's own files share: the state to fill, the
// conversion slots and the steps of one mode.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_LOCALE_IMPL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_LOCALE_IMPL_H

#include "sqlclient/values/sqlval_locale.h"

SqlvalLocaleState *sqlval_locale_state_mut();
CodesetConversion **sqlval_conversion_slot(SqlvalConversionSlot slot);
// Closes and clears the four conversion slots.
void sqlval_close_conversions();
// Makes `ctx` (owned by the set-up) the client locale, freeing the one it
// replaces when nothing else holds it.
void sqlval_adopt_client_locale(LocaleContext *ctx);

// The three modes: 0, or -1 / an error with the last error set.
int sqlval_locale_mode_client();
int sqlval_locale_mode_server();
int sqlval_locale_mode_database();
// A setting that is set and not empty, else null.
const char *sqlval_setting(const char *name);
// Sets all six category names to `name`.
void sqlval_set_all_names(const char *name);
// Per category, whether the registry resolves its name, and the
// canonical form of every name it resolves.
void sqlval_register_names();
// The category names of a locale object, in canonical form.
void sqlval_names_from_object(const LocaleContext *ctx);
// Loads the value context's settings (DBMONEY, DBDATE, GL_DATE, DBCENTURY,
// DBTIME, GL_DATETIME and the client locale's conventions), then the date
// settings: 0, or -1 with the date settings' error as the last error.
int sqlval_load_settings();

#endif
