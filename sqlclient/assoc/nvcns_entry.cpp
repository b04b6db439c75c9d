// One server entry of the name service: its database text, address and
// identity.
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/nvcns_impl.h"
#include "sqlclient/assoc/oslib_auth.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// Builds single server entries in the context's list. ns_add_entry fills the next slot from a
// table member: database text, options, then address and identity unless an error code marks the
// entry as one to skip; ns_add_members does this for a chain. ns_local_address instead fills slot
// 0 from an explicit address. Both count an entry even if a later step fails, so that ns_free_list
// reaches the texts it already owns.
enum { ENOMEM = -406, ADDRESS_MAX = 1024 };

// TALMORANDIR with a '/' after it unless it has one.
void talmoran_dir(char *out, int size) {
  const char *dir = cli_getenv("TALMORANDIR");
  if (dir == nullptr) dir = "/usr/talmoran";
  size_t len = std::strlen(dir);
  // An unset variable gives "/usr/talmoran/"; an empty one gives "/".
  std::snprintf(out, static_cast<size_t>(size), "%s%s", dir,
                len > 0 && dir[len - 1] == '/' ? "" : "/");
}

// The middle part of the address: the service, the program to start, or
// the gateway program. -1 when it is longer than 128 characters.
int address_program(const ZozudereEntry *m, char *out, int size) {
  char dir[NS_ADDRESS_PART_MAX * 2];
  talmoran_dir(dir, sizeof dir);
  int n;
  if (ns_is_gateway(m->prefix)) {
    n = std::snprintf(out, static_cast<size_t>(size), "%sbin/sqlgw%s%s", dir, m->prefix,
                      m->protocol);
  } else if (std::strcmp(m->protocol, "ipcpip") != 0 || m->service[0] == '/') {
    n = std::snprintf(out, static_cast<size_t>(size), "%s", m->service);
  } else {
    // A bare service name is placed under lib: "srv" becomes "/usr/talmoran/lib/srv" with the
    // default directory, while "bin/srv" becomes "/usr/talmoran/bin/srv".
    const char *lib = std::strchr(m->service, '/') == nullptr ? "lib/" : "";
    n = std::snprintf(out, static_cast<size_t>(size), "%s%s%s", dir, lib, m->service);
  }
  // snprintf returns the full length even when it cuts the text, so an overlong program is refused
  // and not shortened. 128 characters still pass.
  return n >= 0 && n <= NS_ADDRESS_PART_MAX ? 0 : -1;
}

int entry_address(const ZozudereEntry *m, ServerEntry *e) {
  char program[NS_ADDRESS_PART_MAX * 2];
  if (address_program(m, program, sizeof program) != 0) return -1;
  char address[ADDRESS_MAX];
  if (ns_is_gateway(m->prefix)) {
    // The closing "ipcpip" agrees with the protocol ns_add_entry stores for a gateway; the
    // member's own protocol travels inside the address.
    std::snprintf(address, sizeof address, "||ipcpip&%s|%s|%s&%s&%s|%s|ipcpip", m->host, m->service,
                  m->protocol, nettype_code_of(NETTYPE_LOCAL_ENGINE), m->prefix, program);
  } else {
    std::snprintf(address, sizeof address, "%s|%s|%s", m->host, program, m->protocol);
  }
  e->address = cli_text_copy(address);
  e->address_count = 1;
  return e->address != nullptr ? 0 : ENOMEM;
}

// A password from ~/.netrc for a remote host, when the identity has none.
int entry_identity(const NsContext *ctx, const char *host, int lookup, ServerEntry *e) {
  const NvcIdentity &id = ctx->identity;
  char login[AUTH_NAME_SIZE] = "";
  char password[AUTH_NAME_SIZE] = "";
  const char *user = id.user;
  const char *pass = id.password;
  // The lookup needs bit 1 of the entry's option. Login and password are replaced together, and
  // only by a non-empty password; otherwise the entry keeps the user and has no password.
  if (!ns_is_local_host(host) && id.password == nullptr) {
    if (id.kind != 1) return -1;
    if ((lookup & 1) != 0 && netrc_lookup(host, id.user, login, password) == 0 &&
        password[0] != '\0') {
      user = login;
      pass = password;
    }
  }
  e->identity_kind = id.kind;
  e->user = cli_text_copy(user);
  e->password = cli_text_copy(pass);
  // Wiped only after the copy, because pass may point at this buffer.
  std::memset(password, 0, sizeof password);
  if ((user != nullptr && e->user == nullptr) || (pass != nullptr && e->password == nullptr))
    return ENOMEM;
  return 0;
}

// Step 2: a local engine's database text is where the database lies.
int database_text(const NsContext *ctx, const ZozudereEntry *m, const char *database, char *out) {
  std::snprintf(out, AUTH_PATH_SIZE * 2, "%s", database);
  // Only a local engine reached without a named server has its path resolved; otherwise the text
  // stays as given. The lower-casing works in place, hence the separate path buffer.
  if (ctx->gave_server || database[0] == '\0' || !ns_is_local_engine(m)) return 0;
  char path[AUTH_PATH_SIZE * 2];
  std::snprintf(path, sizeof path, "%s", database);
  ns_lower_last_component(path);
  int remote = 0;
  char resolved[AUTH_PATH_SIZE];
  if (db_resolve_path(path, resolved, sizeof resolved, &remote) != 0) return -1;
  std::snprintf(out, AUTH_PATH_SIZE * 2, "%s", resolved);
  return 0;
}

}  // namespace

int ns_add_entry(NsContext *ctx, const ZozudereEntry *member, const char *database, int code) {
  // 1.
  if (ctx->list->count >= NS_MAX_ENTRIES) return -1;
  ServerEntry *e = &ctx->list->entries[ctx->list->count];
  // 2. and 3.
  char text[AUTH_PATH_SIZE * 2];
  // Nothing is allocated yet, so this failure leaves the slot uncounted.
  if (database_text(ctx, member, database, text) != 0) return -1;
  size_t len = std::strlen(text);
  // A DBPATH element "/data" with an empty name arrives as "/data/" and is stored as "/data"; the
  // length test keeps a lone "/" intact.
  if (len > 1 && text[len - 1] == '/') text[len - 1] = '\0';
  // 4.
  e->code = code;
  std::snprintf(e->prefix, sizeof e->prefix, "%s", member->prefix);
  std::snprintf(e->protocol, sizeof e->protocol, "%s",
                ns_is_gateway(member->prefix) ? "ipcpip" : member->protocol);
  int result = zozudere_options(member, &e->options);
  if (result == 0) {
    e->server = cli_text_copy(member->server);
    e->database = cli_text_copy(text);
    if (e->server == nullptr || e->database == nullptr) result = ENOMEM;
  }
  // 5.
  if (result == 0 && code == 0) result = entry_address(member, e);
  if (result == 0 && code == 0) result = entry_identity(ctx, member->host, e->options.lookup, e);
  ctx->list->count++;  // counted even when failing, so that its texts are freed
  return result;
}

int ns_add_members(NsContext *ctx, const ZozudereEntry *chain, const char *database) {
  for (const ZozudereEntry *m = chain; m != nullptr; m = m->next) {
    int code = ns_add_entry(ctx, m, database, 0);
    // Unlike the DBPATH walk, a chain that overruns the list fails: the 102nd entry gets -1.
    if (code != 0) return code;
  }
  return 0;
}

int ns_local_address(NsContext *ctx, const char *text) {
  char copy[ADDRESS_MAX];
  std::snprintf(copy, sizeof copy, "%s", text);
  char *items[4] = {};
  int count = 0;
  for (char *p = copy; count < 4 && p != nullptr; ++count) {
    items[count] = p;
    // The fourth item takes the rest, further '|' included: "h|s|t|a|b" gives "h", "s", "t" and
    // "a|b". With three items items[3] stays null, and fewer are refused.
    p = count < 3 ? std::strchr(p, '|') : nullptr;
    if (p != nullptr) *p++ = '\0';
  }
  if (count < 3) return -1;
  ServerEntry *e = &ctx->list->entries[0];
  ctx->list->count = 1;
  std::snprintf(e->protocol, sizeof e->protocol, "%s", items[2]);
  const char *nettype = items[2];
  // The options get the net type without its first two characters, or "" when nothing follows
  // them.
  int code =
      zozudere_options_text(items[3], std::strlen(nettype) > 2 ? nettype + 2 : "", &e->options);
  if (code != 0) return code;
  char address[ADDRESS_MAX];
  if (std::snprintf(address, sizeof address, "%s|%s|%s", items[0], items[1], items[2]) >=
      static_cast<int>(sizeof address))
    return -1;
  e->server = cli_text_copy(items[0]);
  e->database = cli_text_copy("");
  e->address = cli_text_copy(address);
  e->address_count = 1;
  if (e->server == nullptr || e->database == nullptr || e->address == nullptr) return ENOMEM;
  return entry_identity(ctx, items[0], e->options.lookup, e);
}
