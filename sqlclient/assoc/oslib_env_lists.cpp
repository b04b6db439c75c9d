/*
 * Collects the settings a server receives into name/value lists, one for the connect and one for
 * after it. Each name goes through cli_getenv, and a value that is found is copied, converted to
 * the database's code set where needed, and appended. A failure at any step frees the whole list
 * before -1 is returned, so callers have nothing to clean up then; after success they release it
 * with cli_free_string_list.
 */
#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "locale/frame.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Handed to every server at connect, after DBPATH, when set.
constexpr const char *kConnectVars[] = {
    "DBDATE",        "DBMONEY",           "DBALSBC",     "DBCONNECT", "DBCSCONV",
    "CLIENT_LOCALE", "TALMORANSTACKSIZE", "DBSPACETEMP", "GL_DATE",   "COLLCHAR",
    "SLABEL",        "SINGLELEVEL",       "LKNOTIFY",    "LOCKDOWN",  "NODEFDAC",
    "DELIMIDENT",    "SKINHIBIT",         "SKALL",       "SKSHOW"};
// Handed at connect in the client locale mode with DBNLS on.
constexpr const char *kNlsVars[] = {"DB_LOCALE",  "DBNLS",       "LC_CTYPE", "LC_COLLATE",
                                    "LC_NUMERIC", "LC_MONETARY", "LC_TIME"};
// Sent after the connect to servers of version 6.00 or later.
constexpr const char *kLaterVars[] = {"DBTIME",
                                      "DBLANG",
                                      "DBMAXPROC",
                                      "DBTEMP",
                                      "DEBUG",
                                      "DUMPCORE",
                                      "DUMPDIR",
                                      "DUMPMEM",
                                      "DUMPSHMEM",
                                      "GCORE",
                                      "NOSHMSG",
                                      "PSORT_DBTEMP",
                                      "PSORT_NPROCS",
                                      "SHELL",
                                      "TZ",
                                      "W1",
                                      "W2",
                                      "NOSORTINDEX",
                                      "DBUPSPACE",
                                      "PDQPRIORITY",
                                      "OPTCOMPIND",
                                      "OPTOFC",
                                      "TALMORANCONRETRY",
                                      "TALMORANCONTIME",
                                      "TALMORANOPCACHE",
                                      "GL_DATETIME",
                                      "GL_MATCHES",
                                      "SQLSTATS",
                                      "DBCENTURY",
                                      "PLCONFIG",
                                      "DBANSIWARN",
                                      "DBPATH",
                                      "PATH",
                                      "CR_LOCKBLOB",
                                      "LOCKSSFU",
                                      "LIGHT_SCANS",
                                      "SQL_FROM_DBIMPORT"};

// Takes the array by reference so that its length is deduced at compile time; a plain pointer
// would not compile.
template <typename T, int N>
constexpr int count_of(T (&)[N]) {
  return N;
}

// One slot for DBPATH, 19 connect names and 7 locale names make 27. list_add does not check the
// capacity, so a list must be opened with room for each name that may be added.
enum { CONNECT_MAX = 1 + count_of(kConnectVars) + count_of(kNlsVars) };
static_assert(CONNECT_MAX == 27);

int list_open(ConnectEnv *list, int capacity) {
  list->count = 0;
  // Both arrays are requested before either is tested; zeroed pointers let cli_free_string_list
  // clean up when just one of them was obtained.
  list->names = static_cast<const char **>(mem_alloc_zero_quiet(capacity * sizeof(char *)));
  list->values = static_cast<char **>(mem_alloc_zero_quiet(capacity * sizeof(char *)));
  if (list->names != nullptr && list->values != nullptr) return 0;
  cli_free_string_list(list);
  return -1;
}

// A copy of the value in the database's code set when the client's
// differs; a value that does not convert goes as it is.
char *server_copy(const char *value) {
  CodesetConversion *cv = sqlval_conversion(SQLVAL_CLIENT_TO_DB);
  char *converted = nullptr;
  if (cv == nullptr || gl_convert_alloc(cv, value, nullptr, &converted) < 0)
    return cli_text_copy(value);
  // Copied once more because the list frees its values with mem_free_and_null, while the converted
  // text belongs to gl_free.
  char *copy = cli_text_copy(converted);
  gl_free(converted);
  return copy;
}

// The copy is made before count moves, so the list holds complete pairs at all times. On failure
// the list is already emptied, and the caller must stop adding to it.
int list_add(ConnectEnv *list, const char *name, const char *value) {
  char *copy = server_copy(value);
  if (copy == nullptr) {
    cli_free_string_list(list);
    return -1;
  }
  list->names[list->count] = name;
  list->values[list->count++] = copy;
  return 0;
}

// Adds those of the names that the lookup finds.
int list_add_found(ConnectEnv *list, const char *const *names, int count) {
  for (int i = 0; i < count; i++) {
    const char *value = cli_getenv(names[i]);
    // Null values are skipped, but empty ones are sent. A built-in default counts as found:
    // SINGLELEVEL goes as "no" when nobody set it. Names missing from the known table, such as
    // SLABEL, can come from the process environment alone. The value is copied before the next
    // lookup, which may free a converted text.
    if (value != nullptr && list_add(list, names[i], value) != 0) return -1;
  }
  return 0;
}

}  // namespace

int cli_env_table_init(ConnectEnv *list, const char *dbpath) {
  if (list_open(list, CONNECT_MAX) != 0) return -1;
  // A null dbpath is sent as an empty text, so DBPATH takes the first slot in either case.
  if (list_add(list, "DBPATH", dbpath != nullptr ? dbpath : "") != 0) return -1;
  if (list_add_found(list, kConnectVars, count_of(kConnectVars)) != 0) return -1;
  if (sqlval_last_requested_mode() != 1) return 0;
  // With DBNLS off only the database locale goes along.
  int nls_count = cli_nls_mode() != 0 ? count_of(kNlsVars) : 1;
  // DB_LOCALE has to remain first in kNlsVars, since a count of 1 picks just that entry.
  return list_add_found(list, kNlsVars, nls_count);
}

// DBPATH in this list comes from the lookup and not from the path given at connect, so the two
// lists can carry different values for it.
int cli_env_table_init2(ConnectEnv *list) {
  if (list_open(list, count_of(kLaterVars)) != 0) return -1;
  return list_add_found(list, kLaterVars, count_of(kLaterVars));
}

// Frees the values and both arrays but not the name texts, which the list merely points to. It
// accepts a half-opened list, and since the pointers and count are reset, a second call finds
// nothing left to free.
void cli_free_string_list(ConnectEnv *list) {
  for (int i = 0; list->values != nullptr && i < list->count; i++)
    mem_free_and_null(&list->values[i]);
  mem_free_and_null(&list->values);
  mem_free_and_null(&list->names);
  list->count = 0;
}
