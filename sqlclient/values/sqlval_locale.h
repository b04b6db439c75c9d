// The client's locale state as the rest of the client reads it: the client
// locale object, the code-set conversions between the client and the
// database and for environment values and file names, and the locale mode
// last asked for. Nothing loads a locale yet: the client works without
// one and no conversion is active.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_LOCALE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_LOCALE_H

struct CodesetConversion;
struct LocaleContext;

// The four conversion slots, in this order.
enum SqlvalConversionSlot {
  SQLVAL_DB_TO_CLIENT,
  SQLVAL_CLIENT_TO_DB,
  SQLVAL_SERVER_TO_CTYPE,
  SQLVAL_ENV_TO_CLIENT,  // applied to environment values with 8-bit bytes
  SQLVAL_CONVERSION_SLOTS,
};

// The client locale every value routine uses; null while none is loaded.
LocaleContext *sqlval_client_locale();
// Makes `ctx` (owned by the caller) the client locale; null forgets it.
void sqlval_set_client_locale(LocaleContext *ctx);
// The slot's conversion, null when the code sets agree.
CodesetConversion *sqlval_conversion(SqlvalConversionSlot slot);
// From the client's code set to that of file names; null when the same.
extern CodesetConversion *fs_conversion;

// 0 when the client's locale state is usable.
int sqlval_locale_not_ready();
// The locale mode last asked for: 1 (the client's) at start.
int sqlval_last_requested_mode();

// Hands the locale library the client's entries (the last error, the
// file-name conversion); the program does it when it starts.
void sqlval_install_locale_hooks();

#endif
