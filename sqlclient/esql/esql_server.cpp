/*
 * Turns a server's version text into capability flags, its network type prefix into a one-letter
 * kind, and a list of servers into one colon-separated text. Versions are compared as strings, not
 * numbers. The list text is built in two passes through one helper, first measuring and then
 * writing, so both must see the same list.
 */
#include "sqlclient/esql/esql_server.h"

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/nvcns.h"

namespace {

bool at_least(const char *v, const char *bound) { return std::strcmp(v, bound) >= 0; }
bool below(const char *v, const char *bound) { return std::strcmp(v, bound) < 0; }

// One entry's part: "//" server, then its path ('/' first unless it has one).
size_t entry_text(const ServerEntry &e, char *out) {
  const char *server = e.server != nullptr ? e.server : "";
  const char *db = e.database != nullptr ? e.database : "";
  const char *slash = db[0] != '\0' && db[0] != '/' ? "/" : "";
  // Counts without the NUL: server "a" with database "x" gives "//a/x", 5 bytes.
  size_t n = 2 + std::strlen(server) + std::strlen(slash) + std::strlen(db);
  if (out != nullptr) {
    std::strcpy(out, "//");
    std::strcat(out, server);
    std::strcat(out, slash);
    std::strcat(out, db);
  }
  return n;
}

}  // namespace

int esql_version_flags(const char *text) {
  char v[9] = {};
  std::strncpy(v, text != nullptr ? text : "", 8);
  const char *dot = std::strchr(v, '.');
  // More than two characters before the dot mean a two-character prefix, which is dropped:
  // "xx7.23" becomes "7.23".
  if (dot != nullptr && dot - v > 2) std::memmove(v, v + 2, std::strlen(v + 2) + 1);
  if (below(v, "6.00")) return 0;
  // 'z' sorts after the digits, so "7.31" is below this bound and "8.00" is not. An 8.x server
  // thus gets only ESQL_SERVER_6.
  bool seven = below(v, "7.z");
  bool nine = at_least(v, "9.00");
  if ((at_least(v, "7.23") && seven) || nine)
    return ESQL_SERVER_6 | ESQL_SERVER_722 | ESQL_SERVER_723;
  if (at_least(v, "7.22") && seven) return ESQL_SERVER_6 | ESQL_SERVER_722;
  return ESQL_SERVER_6;
}

char esql_server_kind(const char *prefix) {
  return nettype_class(prefix) == NETTYPE_LOCAL_ENGINE ? 's' : 'o';
}

char *esql_dbpath_text(const ServerEntryList *list) {
  // Starts at 1 for the NUL, which an empty list needs too.
  size_t size = 1;
  for (int i = 0; i < list->count; ++i) size += entry_text(list->entries[i], nullptr) + 1;
  auto *text = static_cast<char *>(mem_alloc_zero_quiet(size));
  if (text == nullptr) return nullptr;
  char *at = text;
  for (int i = 0; i < list->count; ++i) {
    if (i > 0) *at++ = ':';
    // The next ':' overwrites the NUL this entry left.
    at += entry_text(list->entries[i], at);
  }
  return text;
}
