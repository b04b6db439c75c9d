/*
 * Ignores the credentials it is handed, and blanks truncation flags in the shared sqlca.
 */
#include "db/db_native_support.h"

#include <initializer_list>

#include "sqlclient/sqlca.h"

void db_credentials_hook(const char *, const char *, const char *const *, int) {}

void db_clear_fetch_warning() {
  if (sqlca.sqlwarn[4] != 'W') return;
  sqlca.sqlwarn[4] = ' ';
  // sqlwarn[0] sums up the others, so one still set keeps it.
  for (int i : {1, 2, 3, 5, 6, 7})
    if (sqlca.sqlwarn[i] != ' ') return;
  sqlca.sqlwarn[0] = ' ';
}
