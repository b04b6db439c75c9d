// Name texts of the name service, and the tests of this host.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/nvcns_impl.h"
#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// Splits a database name, written as database@server, //server/path or a plain path, into bounded
// server and database buffers, and answers questions about this host and the network type of an
// entry. ns_parse_name takes any of the spellings and hands a text without '@' to ns_parse_path.
// Both empty their outputs first and give a negative code for a part that is too long. The host
// tests keep no state, so they may be called in any order.
enum { ENAME = -909, ESERVER_PATH = -906 };

bool is_space(char c) { return (cli_ctype[static_cast<unsigned char>(c) + 1] & CLI_SPACE) != 0; }

// Copies [from, to) into out (size max + 1): 0, or `error` when too long.
int take(const char *from, const char *to, char *out, int max, int error) {
  // `max` leaves out the NUL: a text of exactly `max` characters still fits, and a longer one
  // leaves `out` untouched.
  if (to - from > max) return error;
  std::memcpy(out, from, static_cast<size_t>(to - from));
  out[to - from] = '\0';
  return 0;
}

const char *word_end(const char *p) {
  while (*p != '\0' && !is_space(*p)) ++p;
  return p;
}

}  // namespace

int ns_parse_path(const char *text, char *server, char *path) {
  server[0] = path[0] = '\0';
  if (std::strncmp(text, "//", 2) != 0)
    return take(text, text + std::strlen(text), path, NS_DATABASE_MAX, ENAME);
  const char *name = text + 2;
  const char *slash = std::strchr(name, '/');
  const char *end = slash != nullptr ? slash : name + std::strlen(name);
  int code = take(name, end, server, NS_SERVER_MAX, ESERVER_PATH);
  // "//srv" alone is valid: the server is set and the path stays empty.
  if (code != 0 || slash == nullptr) return code;
  // The path keeps its leading slash and ends at the first blank: "//srv/dir/db x" gives "srv" and
  // "/dir/db".
  return take(slash, word_end(slash), path, NS_DATABASE_MAX, ENAME);
}

int ns_parse_name(const char *name, char *server, char *database) {
  server[0] = database[0] = '\0';
  if (name == nullptr || name[0] == '\0') return 0;
  const char *at = std::strchr(name, '@');
  // The '@' is looked for before the "//" form, so the first '@' decides the split whatever
  // precedes it.
  if (at == nullptr) return ns_parse_path(name, server, database);
  int code = take(name, at, database, NS_DATABASE_MAX, ENAME);
  if (code != 0) return code;
  return take(at + 1, word_end(at + 1), server, NS_SERVER_MAX, ENAME);
}

void ns_lower_last_component(char *path) {
  // "/Data/STORES" becomes "/Data/stores"; without a slash the whole text is lowered.
  char *slash = std::strrchr(path, '/');
  for (char *p = slash != nullptr ? slash + 1 : path; *p != '\0'; ++p)
    *p = static_cast<char>(cli_tolower_char(static_cast<unsigned char>(*p)));
}

// "/data/Stores" is looked up as "/data/stores.dbs", while "/data/" is looked up as the directory
// "/data". An empty path counts as existing.
int ns_dbs_exists(const char *path) {
  if (path[0] == '\0') return 1;
  char dir[NS_DATABASE_MAX * 2 + 8];
  std::snprintf(dir, sizeof dir, "%s", path);
  size_t len = std::strlen(dir);
  if (dir[len - 1] != '/') {
    ns_lower_last_component(dir);
    std::strncat(dir, ".dbs", sizeof dir - len - 1);
  } else if (len > 1) {
    // A lone "/" is kept, since cutting it would leave an empty path.
    dir[len - 1] = '\0';
  }
  return access(dir, F_OK) == 0 ? 1 : 0;
}

int ns_is_local_host(const char *host) {
  char local[257];
  // Without a host name nothing counts as local; the comparison is exact, letter case included.
  if (cli_host_name(local, sizeof local) != 0) return 0;
  return std::strcmp(host, local) == 0 ? 1 : 0;
}

int ns_is_local_engine(const ZozudereEntry *line) {
  return nettype_class(line->prefix) == NETTYPE_LOCAL_ENGINE && ns_is_local_host(line->host);
}

// After validation, what is neither main server, local engine nor direct
// is a gateway.
int ns_is_gateway(const char *prefix) {
  if (prefix == nullptr || prefix[0] == '\0') return 0;
  NetTypeClass kind = nettype_class(prefix);
  return kind == NETTYPE_MAIN_SERVER || kind == NETTYPE_LOCAL_ENGINE || kind == NETTYPE_DIRECT ? 0
                                                                                               : 1;
}
