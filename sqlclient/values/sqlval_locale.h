// The client's locale state: the client, server and database locale
// objects, the code-set conversions between the client and the database
// and between the client's character type and the server's (or the
// environment's) name, the six category names and the modes set up so
// far. Everything is loaded through the locale library from the settings
// the first time a value routine needs it.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_LOCALE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_LOCALE_H

#include <cstddef>
#include <cstdint>

struct CodesetConversion;
struct LocaleContext;

// The four conversion slots, in this order.
enum SqlvalConversionSlot {
  SQLVAL_DB_TO_CLIENT,
  SQLVAL_CLIENT_TO_DB,
  SQLVAL_CTYPE_TO_OTHER,  // fs_conversion: to the code set of file names
  SQLVAL_ENV_TO_CLIENT,   // applied to environment values with 8-bit bytes
  SQLVAL_CONVERSION_SLOTS,
};

// Locale modes, one bit each.
enum { SQLVAL_MODE_CLIENT = 1, SQLVAL_MODE_SERVER = 2, SQLVAL_MODE_DATABASE = 4 };

enum {
  SQLVAL_CATEGORIES = 6,      // GL_CTYPE to GL_MESSAGES
  SQLVAL_CATEGORY_NAME = 36,  // longest category name kept
  SQLVAL_LOCALE_NAME_MAX = 286,
};

// Errors of the locale set-up.
enum {
  SQLVAL_ERR_LOCALE_LOAD = -23101,
  SQLVAL_ERR_LOCALE_MEMORY = -23102,
  SQLVAL_ERR_CONVERSION_OPEN = -23104,
  SQLVAL_ERR_NLS_VARIABLE = -23109,
  SQLVAL_ERR_ENVIRONMENT = -23110,
  SQLVAL_ERR_BAD_MODE = -23111,
  SQLVAL_ERR_CODESETS_DIFFER = -23115,
};

// Flag bits of the locale state.
enum {
  SQLVAL_NAMES_UNCHANGED = 1,  // the one locale name was used as it stands
  SQLVAL_DBNLS_ON = 2,
  SQLVAL_DB_FROM_ENV = 4,  // the database locale came from the environment
};

// The locale state as the set-up leaves it.
struct SqlvalLocaleState {
  LocaleContext *client_locale;
  LocaleContext *server_locale;
  LocaleContext *database_locale;
  LocaleContext *saved_locale;
  int32_t initialised_modes;
  int32_t initialising;
  int32_t last_requested_mode;
  int32_t nls_mode;
  int32_t flags;
  // "GL_CTYPE", "GL_COLLATE", "GL_NUMERIC", "GL_MONETARY", "GL_TIME",
  // "GL_MESSAGES": a name starting with '0' stands for none.
  char names[SQLVAL_CATEGORIES][SQLVAL_CATEGORY_NAME + 1];
  int32_t registered[SQLVAL_CATEGORIES];  // from the locale registry, not the system
};

// The client locale every value routine uses; null while none is loaded.
LocaleContext *sqlval_client_locale();
// Makes `ctx` (owned by the caller) the client locale in place of the
// set-up's and counts the client mode as set up; null forgets it. The
// numeric symbols then come from the value context's own fields.
void sqlval_set_client_locale(LocaleContext *ctx);
// The slot's conversion, null when the code sets agree.
CodesetConversion *sqlval_conversion(SqlvalConversionSlot slot);
// From the client's code set to that of file names; null when the same.
// Set in the server and database modes only.
extern CodesetConversion *fs_conversion;
const SqlvalLocaleState *sqlval_locale_state();

// 0 when a mode is set up or being set up; otherwise sets up the mode last
// asked for and returns its result.
int sqlval_locale_not_ready();
// The locale mode last asked for: 1 (the client's) at start.
int sqlval_last_requested_mode();
// Sets up mode 1, 2 or 4 once: 0, -1 or a mapped error.
int sqlval_locale_init(int mode);
// As sqlval_locale_init, then loads the numeric symbols: 0 or -1.
int sqlval_locale_init_ex(int mode);
// Puts `client` and the second conversion pair in place, keeping the
// previous ones for sqlval_locale_restore.
void sqlval_locale_install(LocaleContext *client, LocaleContext *saved,
                           CodesetConversion *ctype_to_other, CodesetConversion *env_to_client);
void sqlval_locale_restore();

// A locale object loaded from a name or a category list, unresolved names
// read as operating-system locales; null with the last error set.
LocaleContext *sqlval_locale_load(const char *locale_text);
// The canonical form of a category name into `out` (37 bytes): ll_TT,
// '.', code-set number and '@' modifier for a registered name, else the
// text after its first '/'. 1 when the registry resolves the name.
int sqlval_canonical_name(const char *name, char *out);
// The category list of six names: "GL_CTYPE = n ; ...".
void sqlval_locale_spec_text(const char names[SQLVAL_CATEGORIES][SQLVAL_CATEGORY_NAME + 1],
                             char *out, size_t size);
// The locale library's error of a failed mode as the client's number.
int sqlval_locale_error(int library_error);
// Opens the pair of conversions between names a and b into the slots
// (a to b first); 0, or -1 with -23102 or -23104 as the last error.
int sqlval_open_conversion_pair(const char *a, const char *b, CodesetConversion **a_to_b,
                                CodesetConversion **b_to_a);
// Registers the locale library's eighteen operating-system services: 0,
// or -1 when one fails.
int sqlval_register_os_services(int mode);

// Hands the locale library the client's entries (the last error, the
// file-name conversion); the program does it when it starts.
void sqlval_install_locale_hooks();

#endif
