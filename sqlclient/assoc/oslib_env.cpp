/*
 * Answers lookups of client settings from the process environment first and otherwise from a table
 * holding a stack of values per known variable. The first cli_getenv builds the table, puts each
 * built-in default at the bottom of its stack and lets the file reader push newer values through
 * cli_env_set. Process values with 8-bit characters are converted to the client's code set, and
 * the converted copies are owned here. The table and those copies are shared globals used without
 * a lock, and cli_env_release ends the life of pointers handed out from them.
 */
#include "sqlclient/assoc/oslib_env.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "locale/frame.h"
#include "sqlclient/assoc/oslib_env_impl.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

struct KnownVar {
  const char *name;
  const char *default_value;
};

// The variables the client knows, in table order.
constexpr KnownVar kKnown[] = {
    {"NVCDEBUG", nullptr},
    {"CR_LOCKBLOB", nullptr},
    {"LOCKSSFU", nullptr},
    {"DBAPICODE", nullptr},
    {"DBBLOBBUF", nullptr},
    {"DBDATE", nullptr},
    {"DBDEFAULTMODE", nullptr},
    {"DBDELIMITER", "|"},
    {"DBLANG", nullptr},
    {"DBMONEY", nullptr},
    {"DBPATH", "."},
    {"DBPRINT", "lpr"},
    {"DBTEMP", "/tmp"},
    {"DBTIME", nullptr},
    {"DBMAXPROC", nullptr},
    {"DBVCLOSE", nullptr},
    {"ENVIGNORE", nullptr},
    {"TALMORANNVCDBG", nullptr},
    {"TALMORANCONRETRY", nullptr},
    {"TALMORANCONTIME", nullptr},
    {"TALMORANDIR", "/usr/talmoran"},
    {"TALMORANOPCACHE", nullptr},
    {"ZADUVUREDERORO", nullptr},
    {"TALMORANZOZUDERE", nullptr},
    {"TALMORANTERM", "termcap"},
    {"FET_BUF_SIZE", nullptr},
    {"LD_LIBRARY_PATH", nullptr},
    {"XRCONFIG", nullptr},
    {"OPTOFC", nullptr},
    {"PATH", nullptr},
    {"QPLANTEST", nullptr},
    {"SQDEBUG", nullptr},
    {"SQLIDEBUG", nullptr},
    {"XQCONFIG", "xrconfig"},
    {"TERM", "dumb"},
    {"TERMCAP", "/etc/termcap"},
    {"TZ", nullptr},
    {"DBNLS", nullptr},
    {"COLLCHAR", nullptr},
    {"LANG", nullptr},
    {"LC_COLLATE", nullptr},
    {"LC_CTYPE", nullptr},
    {"LC_MONETARY", nullptr},
    {"LC_NUMERIC", nullptr},
    {"LC_TIME", nullptr},
    {"DELIMIDENT", nullptr},
    {"LKQ8BITFSYS", nullptr},
    {"CC8BITLEVEL", nullptr},
    {"GL_DATE", nullptr},
    {"GL_DATETIME", nullptr},
    {"GL_MATCHES", nullptr},
    {"DB_LOCALE", nullptr},
    {"CLIENT_LOCALE", nullptr},
    {"SERVER_LOCALE", nullptr},
    {"DBALSBC", nullptr},
    {"DBASCIIBC", nullptr},
    {"DBCODESET", nullptr},
    {"DBCONNECT", nullptr},
    {"DBCSOVERRIDE", nullptr},
    {"DBCSCONV", nullptr},
    {"DBCENTURY", nullptr},
    {"DBSPACETEMP", nullptr},
    {"DBUPSPACE", nullptr},
    {"DEBUG", nullptr},
    {"DUMPCORE", nullptr},
    {"DUMPDIR", nullptr},
    {"DUMPMEM", nullptr},
    {"DUMPSHMEM", nullptr},
    {"GCORE", nullptr},
    {"TALMORANSTACKSIZE", nullptr},
    {"LIGHT_SCANS", nullptr},
    {"NOSHMSG", nullptr},
    {"NOSORTINDEX", nullptr},
    {"OPTCOMPIND", nullptr},
    {"PDQPRIORITY", nullptr},
    {"PSORT_DBTEMP", nullptr},
    {"PSORT_NPROCS", nullptr},
    {"SHELL", nullptr},
    {"ZOZUDERE", nullptr},
    {"SQLSTATS", nullptr},
    {"SQL_FROM_DBIMPORT", nullptr},
    {"W1", nullptr},
    {"W2", nullptr},
    {"SINGLELEVEL", "no"},
    {"LKNOTIFY", "yes"},
    {"LOCKDOWN", "no"},
    {"NODEFDAC", "no"},
    {"PLCONFIG", nullptr},
};
constexpr int kKnownCount = sizeof kKnown / sizeof kKnown[0];
static_assert(kKnownCount == 88);

// Null until build_table runs and again after cli_env_release; that null is what makes cli_getenv
// start the set-up.
EnvVar *env_table = nullptr;
// The converted value last handed out for a name the table does not know.
char *unknown_converted = nullptr;

// Grows the stack four slots at a time and stores its own copy of the text, so the caller keeps
// its buffer. A null value is pushed as a null entry and still counts as the newest. On failure
// count and cursor stay as they were.
int push_value(EnvVar *var, const char *value) {
  if (var->count == var->capacity) {
    size_t old_size = static_cast<size_t>(var->capacity) * sizeof(char *);
    if (mem_resize(&var->values, old_size, old_size + 4 * sizeof(char *)) == 0) return CLI_ENOMEM;
    var->capacity += 4;
  }
  char *copy = nullptr;
  if (value != nullptr && (copy = cli_text_copy(value)) == nullptr) return CLI_ENOMEM;
  var->values[var->count++] = copy;
  var->cursor = var->count - 1;
  return CLI_OK;
}

void free_var(EnvVar *var) {
  for (int i = 0; i < var->count; i++) mem_free_and_null(&var->values[i]);
  mem_free_and_null(&var->values);
  // The converted text came from gl_convert_alloc, so it goes back through gl_free and not through
  // the mem_ functions used for the stack.
  gl_free(var->converted);
  var->converted = nullptr;
}

int build_table() {
  // Zeroed memory matters: if a push fails halfway, cli_env_release walks all the entries, and
  // those not yet reached must show a count of 0 and null pointers.
  env_table = static_cast<EnvVar *>(mem_alloc_zero_quiet(kKnownCount * sizeof(EnvVar)));
  if (env_table == nullptr) return CLI_ENOMEM;
  for (int i = 0; i < kKnownCount; i++) {
    env_table[i].name = kKnown[i].name;
    // Null defaults are pushed too, so each finished entry has a count of at least 1 and
    // values[count - 1] can be read without a test.
    if (push_value(&env_table[i], kKnown[i].default_value) != CLI_OK) {
      cli_env_release();
      return CLI_ENOMEM;
    }
  }
  return CLI_OK;
}

// Leaves the cursor alone, unlike cli_env_find; cli_env_next_value relies on this to go on from
// where it stopped.
EnvVar *table_lookup(const char *name) {
  if (env_table == nullptr || name == nullptr) return nullptr;
  for (int i = 0; i < kKnownCount; i++)
    if (std::strcmp(env_table[i].name, name) == 0) return &env_table[i];
  return nullptr;
}

// An environment value in the client's code set. A converted copy stays
// with its variable until the next one replaces it; a value that does not
// convert is handed out as found.
const char *for_client(const char *value, char **converted) {
  CodesetConversion *cv = sqlval_conversion(SQLVAL_ENV_TO_CLIENT);
  // Pure 7-bit text skips the conversion and is returned as the process environment's own pointer.
  if (cv == nullptr || !gl_has_8bit(value)) return value;
  char *copy = nullptr;
  if (gl_convert_alloc(cv, value, nullptr, &copy) < 0) return value;
  // The old copy is dropped once the new one exists. A pointer from an earlier converted lookup of
  // the same variable dies here; names outside the table share one slot, so there a lookup of
  // another name ends it as well.
  gl_free(*converted);
  *converted = copy;
  return copy;
}

// The user file: ".talmoran" in the home directory. Without a home
// directory there is no user file: the current directory is no place to
// take settings from (a planted file could name a program to run).
char *user_file_path() {
  const char *home = cli_home_dir();
  return home != nullptr ? cli_path_join(home, ".talmoran", nullptr) : nullptr;
}

}  // namespace

int cli_env_init() {
  // The session record is checked even when the table stands, so a caller without one gets
  // CLI_ENOMEM on repeated calls too.
  if (env_table != nullptr) return cli_session_globals() != nullptr ? CLI_OK : CLI_ENOMEM;
  // The site file comes from the process environment, never the files.
  const char *dir = std::getenv("TALMORANDIR");
  char *site = cli_path_join(dir != nullptr ? dir : "/usr/talmoran", "etc/talmoran.rc", nullptr);
  if (site == nullptr) return CLI_ENOMEM;
  char *user = user_file_path();
  int result = env_init_from(site, user);
  mem_free_and_null(&site);
  mem_free_and_null(&user);
  return result;
}

int env_init_from(const char *site_path, const char *user_path) {
  if (cli_session_globals() == nullptr) return CLI_ENOMEM;
  if (env_table != nullptr) return CLI_OK;
  if (build_table() != CLI_OK) return CLI_ENOMEM;
  // The table stays in place whatever the files return, so a later call finds it and does not read
  // them again until cli_env_release.
  return env_load_files(site_path, user_path);
}

void cli_env_release() {
  gl_free(unknown_converted);
  unknown_converted = nullptr;
  if (env_table == nullptr) return;
  for (int i = 0; i < kKnownCount; i++) free_var(&env_table[i]);
  mem_free_and_null(&env_table);
}

EnvVar *cli_env_find(const char *name) {
  EnvVar *var = table_lookup(name);
  // Restarts the walk through older values: after this, cli_env_next_value yields the one just
  // below the newest.
  if (var != nullptr) var->cursor = var->count - 1;
  return var;
}

int cli_env_set(const char *name, const char *value) {
  if (name == nullptr) return CLI_ENULL;
  EnvVar *var = cli_env_find(name);
  if (var == nullptr) return CLI_EUNKNOWN;
  // The older values stay underneath. A value pushed here does not override the process
  // environment, which cli_getenv asks first.
  return push_value(var, value);
}

const char *cli_env_next_value(const char *name) {
  cli_errno = CLI_OK;
  if (name == nullptr) {
    cli_errno = CLI_ENULL;
    return nullptr;
  }
  EnvVar *var = table_lookup(name);
  if (var == nullptr) {
    cli_errno = CLI_EUNKNOWN;
    return nullptr;
  }
  if (var->cursor <= 0) {
    cli_errno = CLI_ENOTFOUND;
    return nullptr;
  }
  // With values ".", "/a" and "/b" the cursor starts at 2; successive calls return "/a", then ".",
  // then null with CLI_ENOTFOUND. The bottom default may itself be null, and then cli_errno, still
  // CLI_OK, tells it from the end of the stack.
  return var->values[--var->cursor];
}

// Reads the constant list and not the table, so it works before set-up and ignores what files or
// cli_env_set pushed. *value is untouched when -1 is returned.
int cli_env_default(const char *name, const char **value) {
  for (const KnownVar &known : kKnown)
    if (name != nullptr && std::strcmp(known.name, name) == 0) {
      *value = known.default_value;
      return 0;
    }
  return -1;
}

const char *cli_getenv(const char *name) {
  cli_errno = CLI_OK;
  // The result is ignored: an unknown name in a file must not fail this lookup, and the process
  // environment can answer even without a table. The second reset of cli_errno discards anything
  // the set-up left there.
  if (env_table == nullptr) cli_env_init();
  cli_errno = CLI_OK;
  if (name == nullptr) {
    cli_errno = CLI_ENULL;
    return nullptr;
  }
  EnvVar *var = cli_env_find(name);
  const char *value = std::getenv(name);
  if (value != nullptr)
    return for_client(value, var != nullptr ? &var->converted : &unknown_converted);
  if (var == nullptr) {
    cli_errno = CLI_EUNKNOWN;
    return nullptr;
  }
  // Table values are returned without code set conversion. A known variable with no value gives
  // null with cli_errno CLI_OK, while an unknown name gives CLI_EUNKNOWN.
  return var->values[var->count - 1];
}
