// Database specifications and lists of database names.
#include <cstring>

#include "sqlclient/assoc/oslib_collate.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_chars.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// The first '@' of `dbname` as a whole character, or null.
const char *find_at(const char *dbname) {
  // Stepping by whole characters keeps a later byte of a multibyte character that happens to equal
  // '@' from being taken for the separator.
  for (const char *p = dbname; *p != '\0'; p += esql_char_bytes(p))
    if (*p == '@') return p;
  return nullptr;
}

// Copies `length` bytes into a buffer of `size`; false when they do not
// fit with the terminator.
bool take(const char *from, size_t length, char *out, int size) {
  // One byte is kept back for the terminator: a buffer of 19 takes at most 18 bytes.
  if (length >= static_cast<size_t>(size)) return false;
  std::memcpy(out, from, length);
  out[length] = '\0';
  return true;
}

// An empty server name is refused, so "stores@" and "///stores" both fail to split.
bool take_server(const char *from, size_t length, char *out, int size) {
  return length >= 1 && take(from, length, out, size);
}

}  // namespace

// "stores@srv" gives database "stores" and server "srv"; "//srv/stores" gives server "srv" and
// database "/stores", slash kept; "//srv" leaves the database empty. On -1 the outputs may be
// partly filled.
int esql_split_dbname(const char *dbname, char *server, int server_size, char *database,
                      int database_size, int *is_path, int *double_slash) {
  server[0] = '\0';
  database[0] = '\0';
  *is_path = 0;
  *double_slash = 0;
  if (dbname == nullptr || dbname[0] == '\0') return -1;
  const char *path_from = database;
  // The '@' is looked for first, so "//a/b@srv" splits there and double_slash stays 0.
  if (const char *at = find_at(dbname)) {
    if (!take(dbname, static_cast<size_t>(at - dbname), database, database_size) ||
        !take_server(at + 1, std::strlen(at + 1), server, server_size))
      return -1;
  } else if (std::strncmp(dbname, "//", 2) == 0) {
    *double_slash = 1;
    const char *rest = dbname + 2;
    const char *slash = std::strchr(rest, '/');
    if (slash == nullptr) return take_server(rest, std::strlen(rest), server, server_size) ? 0 : -1;
    if (!take_server(rest, static_cast<size_t>(slash - rest), server, server_size) ||
        !take(slash, std::strlen(slash), database, database_size))
      return -1;
    // The slash kept in front of the database does not count: "/stores" is no path, "/dir/stores"
    // is one.
    path_from = database + 1;
  } else if (!take(dbname, std::strlen(dbname), database, database_size)) {
    return -1;
  }
  *is_path = std::strchr(path_from, '/') != nullptr;
  return 0;
}

int esql_compare_names(const char *const *a, const char *const *b) {
  LocaleContext *locale = sqlval_client_locale();
  if (locale == nullptr) return cli_strcmp(*a, *b);
  int err = 0;
  return cli_collate_compare(locale, *a, static_cast<int>(std::strlen(*a)), *b,
                             static_cast<int>(std::strlen(*b)), &err);
}

// Only neighbours are compared, so equal names must already stand together. The pointers are
// compacted in place: a, a, b becomes a, b and 2 is returned.
int esql_unique_names(const char **names, int count) {
  if (count <= 0) return 0;
  int kept = 1;
  for (int i = 1; i < count; ++i)
    if (cli_strcmp(names[i], names[kept - 1]) != 0) names[kept++] = names[i];
  return kept;
}
