// DBNLS: whether the client takes its character classes, case tables and
// collation from a C-library locale. The locale is a private locale object
// of the client: the process's own C locale (which the program's number
// reading and writing rely on) is never changed.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_NLS_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_NLS_H

#include <locale.h>

enum {
  CLI_NLS_NO_RECORD = -406,
  CLI_NLS_BAD_COLLATE = -7204,
  CLI_NLS_BAD_CTYPE = -7206,
  CLI_NLS_BAD_MONETARY = -7207,
  CLI_NLS_BAD_NUMERIC = -7208,
  CLI_NLS_BAD_TIME = -7209,
};

// The one-time set-up: with DBNLS 1 or 2 the tables come from the locale
// the environment names for character types (0, or -1 when it does not
// load); otherwise the plain tables (0).
int cli_nls_init();
// 1 or 2 when DBNLS is exactly that digit, else 0.
int cli_nls_mode();
// Takes the character types of `locale` and rebuilds the tables from
// them: 0, -7206 when the name does not load, -406 without a client record.
int cli_nls_set_ctype(const char *locale);
// Takes the collation of `locale`: the name, or null with *error -7204.
const char *cli_setlocale_collate(const char *locale, int *error);
// Sets the five categories from the settings: the DBNLS mode, or the
// first failure.
int cli_nls_setup();
// Saves DBNLS, LC_CTYPE and LC_COLLATE; with `apply`, a changed locale
// name is also taken. 0 or an error.
int cli_nls_refresh(int apply);
// The saved value of "LC_COLLATE", "LC_CTYPE" or "DBNLS"; null for others.
const char *cli_nls_saved(const char *name);
void cli_nls_set_saved(const char *name, const char *locale);
// The client's locale object (the C locale until DBNLS changes it), for
// collation with strcoll_l; null only when not even "C" loads.
locale_t cli_nls_locale();

#endif
