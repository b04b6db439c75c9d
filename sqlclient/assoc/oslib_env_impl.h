// What the environment's modules share: the known-variable table and the
// reading of one environment file.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_ENV_IMPL_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_ENV_IMPL_H

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_vector.h"

// The locale variables whose file lines are remembered.
enum EnvLocaleVar {
  ENV_LANG,
  ENV_LC_COLLATE,
  ENV_LC_CTYPE,
  ENV_LC_MONETARY,
  ENV_LC_NUMERIC,
  ENV_LC_TIME,
  ENV_DBNLS,
  ENV_LOCALE_VARS,
};

// What reading the files left behind.
struct EnvFileState {
  StringVec *ignore;                // names whose lines are skipped
  bool from_file[ENV_LOCALE_VARS];  // a file line set the variable
  bool nls_on;                      // a file set DBNLS to 1 or 2
};

// Reads one environment file into the table: 0, -4 when its last line
// named an unknown variable, or the failure that stopped it. A file that
// does not open, is not a plain file, is owned by neither the user nor
// root, or is writable by others is skipped.
int env_read_file(const char *path, EnvFileState *state);
// Reads the site file and then the user file (possibly none), and settles
// the locale categories when DBNLS is on.
int env_load_files(const char *site_path, const char *user_path);
// cli_env_init with the files' names given: builds the table and reads
// them, once.
int env_init_from(const char *site_path, const char *user_path);

#endif
