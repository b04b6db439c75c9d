// The name service's one entry: resolve a name into server entries.
#include "sqlclient/assoc/nvcns.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvc_nettype.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns_impl.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// Turns a name into an ordered list of server entries. ns_resolve checks the arguments, allocates
// the list and passes a zeroed NsContext to resolve, which settles the identity, splits the text
// and looks up the server's members; an explicit address skips the table. Members are first added
// with the database as given, then again for the DBPATH elements through walk_element, and that
// order is the order of the list. The context carries list, table and identity between the steps;
// ns_resolve releases them at the end, except that a successful list passes to the caller.
enum {
  EARGS = -25563,
  ENOMEM = -406,
  ELOGIN = -25590,
  EINTERNAL = -25557,
  EDBPATH = -373,
  DBPATH_ELEMENTS = 100,
};

// 3. The identity in force: the caller's, or the real user's own.
int identity_of(const NvcIdentity *given, NvcIdentity *out) {
  // Without both a kind and a user the login name is used and a given password is dropped. Only
  // user is copied here; password still points at the caller's text, so ns_resolve frees just the
  // user.
  if (given != nullptr && given->kind != 0 && given->user != nullptr) {
    *out = *given;
    out->user = cli_text_copy(given->user);
    return out->user != nullptr ? 0 : ENOMEM;
  }
  const char *login = cli_login_name();
  if (login == nullptr) return ELOGIN;
  out->kind = given != nullptr && given->kind != 0 ? given->kind : 1;
  out->user = cli_text_copy(login);
  out->password = nullptr;
  return out->user != nullptr ? 0 : ENOMEM;
}

bool arguments_ok(const NvcIdentity *identity, const NsName *name) {
  if (name == nullptr || (identity != nullptr && (identity->kind < 0 || identity->kind > 1)))
    return false;
  bool has_text = name->text != nullptr && name->text[0] != '\0';
  switch (name->kind) {
    case NS_NAME_ADDRESS:
    case NS_NAME_TEXT:
      return has_text;
    case NS_NAME_DEFAULT:
    case NS_NAME_NO_DATABASE:
      return true;
    default:
      return false;
  }
}

// Whether a DBPATH member takes the path.
bool member_accepts(const ZozudereEntry *m, const char *path) {
  // A local engine needs the database directory to exist. A main server takes a path without '/'
  // or one starting with "//": "stores" passes, "data/stores" does not.
  if (ns_is_local_engine(m)) return ns_dbs_exists(path) != 0;
  if (nettype_class(m->prefix) == NETTYPE_MAIN_SERVER)
    return std::strchr(path, '/') == nullptr || std::strncmp(path, "//", 2) == 0;
  return true;
}

// One DBPATH element: its members take the combined path.
int walk_element(NsContext *ctx, const char *element, const char *name,
                 const ZozudereEntry *members) {
  char server[NS_SERVER_MAX + 1];
  char path[NS_DATABASE_MAX + 1];
  int code = ns_parse_path(element, server, path);
  if (code != 0) return code;
  // Holds two texts of 128, the '/' and the terminator, 258 bytes, so nothing is cut before the
  // length check. Path "/data" and name "stores" give "/data/stores".
  char combined[NS_DATABASE_MAX * 2 + 2];
  std::snprintf(combined, sizeof combined, "%s%s%s", path, path[0] != '\0' ? "/" : "", name);
  if (std::strlen(combined) > NS_DATABASE_MAX) return EDBPATH;
  ZozudereEntry placeholder = {};
  ZozudereEntry *chain = nullptr;
  int entry_code = 0;
  if (server[0] != '\0') {
    code = ns_members_of(ctx, server, false, &chain);
    if (code == ZOZ_ENOTFOUND) {
      // An unknown server does not end the search: a zeroed entry holding only its name stands in
      // for the members, and the non-zero code makes ns_add_entry skip address and identity.
      std::snprintf(placeholder.server, sizeof placeholder.server, "%s", server);
      entry_code = NS_CODE_DBPATH_NOT_SERVER;
      code = 0;
    }
    if (code != 0) return code;
    members = chain != nullptr ? chain : &placeholder;
  }
  for (const ZozudereEntry *m = members; code == 0 && m != nullptr; m = m->next) {
    // A full list ends the walk with code 0, so the entries already found are kept instead of the
    // whole resolve failing.
    if (ctx->list->count >= NS_MAX_ENTRIES) break;
    if (member_accepts(m, combined)) code = ns_add_entry(ctx, m, combined, entry_code);
  }
  zozudere_free_chain(chain);
  return code;
}

int resolve_names(NsContext *ctx, const NsName *name, int no_dbpath) {
  // 6. The server's members.
  bool from_default = ctx->server[0] == '\0';
  ZozudereEntry *members = nullptr;
  int code = ns_members_of(ctx, ctx->server, from_default, &members);
  if (code != 0) return code;
  // 7. "//server/db" on a main server names the database, not a path.
  char *db = ctx->database;
  // Only a lone leading '/' is dropped: "/stores" becomes "stores", while "/a/b" stays a path.
  // Moving strlen(db) bytes from db + 1 brings the terminator along.
  if (ctx->slash_form && nettype_class(members->prefix) == NETTYPE_MAIN_SERVER && db[0] == '/' &&
      std::strchr(db + 1, '/') == nullptr)
    std::memmove(db, db + 1, std::strlen(db));
  // 8.
  if ((ctx->gave_server && db[0] == '\0') || name->kind == NS_NAME_NO_DATABASE) {
    code = ns_add_members(ctx, members, "");
  } else {
    code = ns_add_members(ctx, members, db);
    // DBPATH is searched only when the user named no server. The members serve again for elements
    // that name no server, so they are freed after the walk.
    if (code == 0 && !no_dbpath && !ctx->gave_server) code = ns_walk_dbpath(ctx, db, members);
  }
  zozudere_free_chain(members);
  return code;
}

int resolve(NsContext *ctx, int no_dbpath, const NvcIdentity *identity, const NsName *name) {
  // 3.
  int code = identity_of(identity, &ctx->identity);
  if (code != 0) return code;
  // 4.
  if (name->kind == NS_NAME_TEXT) {
    code = ns_parse_name(name->text, ctx->server, ctx->database);
    if (code != 0) return code;
    ctx->gave_server = ctx->server[0] != '\0';
    ctx->slash_form = std::strncmp(name->text, "//", 2) == 0;
  }
  // 5.
  if (name->kind == NS_NAME_ADDRESS) return ns_local_address(ctx, name->text);
  // 6. to 8.
  ctx->table = zozudere_open();
  if (ctx->table == nullptr) return ZOZ_ENOFILE;
  return resolve_names(ctx, name, no_dbpath);
}

}  // namespace

// A group line yields the chain built by zozudere_group; a plain line is copied to the heap as a
// chain of one, so callers free both the same way.
int ns_members_of(NsContext *ctx, const char *server, bool from_default, ZozudereEntry **chain) {
  *chain = nullptr;
  ZozudereEntry line;
  int code = zozudere_lookup(ctx->table, server, &line);
  if (code != 0) return code;
  if (std::strcmp(line.nettype, "group") == 0) {
    int count = 0;
    return zozudere_group(ctx->table, &line, from_default ? 1 : 0, chain, &count);
  }
  *chain = static_cast<ZozudereEntry *>(mem_alloc_zero_quiet(sizeof(ZozudereEntry)));
  if (*chain == nullptr) return ENOMEM;
  **chain = line;
  return 0;
}

int ns_walk_dbpath(NsContext *ctx, const char *name, const ZozudereEntry *members) {
  const char *dbpath = cli_getenv("DBPATH");
  if (dbpath == nullptr) return 0;
  const char *p = dbpath;
  for (int i = 0; i < DBPATH_ELEMENTS && *p != '\0'; ++i) {
    if (ctx->list->count >= NS_MAX_ENTRIES) return 0;
    const char *colon = std::strchr(p, ':');
    size_t len = colon != nullptr ? static_cast<size_t>(colon - p) : std::strlen(p);
    // The element buffer has 128 bytes with the terminator, so 127 characters is the longest
    // element. An empty element, as between "a::b", is still walked with an empty text; a trailing
    // ':' adds none.
    if (len >= NS_DATABASE_MAX) return EDBPATH;
    char element[NS_DATABASE_MAX];
    std::memcpy(element, p, len);
    element[len] = '\0';
    int code = walk_element(ctx, element, name, members);
    if (code != 0) return code;
    if (colon == nullptr) break;
    p = colon + 1;
  }
  return 0;
}

int ns_resolve(NvcControl *control, int no_dbpath, const NvcIdentity *identity, const NsName *name,
               ServerEntryList **out) {
  *out = nullptr;
  // 1. and 2.
  if (!arguments_ok(identity, name)) return nvc_fail(control, EARGS, nullptr);
  NsContext ctx = {};
  ctx.list = static_cast<ServerEntryList *>(mem_alloc_zero_quiet(sizeof(ServerEntryList)));
  if (ctx.list == nullptr) return nvc_fail(control, ENOMEM, nullptr);
  int code = resolve(&ctx, no_dbpath, identity, name);
  // 9.
  zozudere_close(ctx.table);
  mem_free_and_null(&ctx.identity.user);
  if (code == 0) {
    control->nvccode = 0;
    *out = ctx.list;
    return 0;
  }
  ns_free_list(ctx.list);
  // The helpers' plain -1 becomes -25557 here, so nvccode carries a specific error. The server
  // name goes into errstr only when the lookup did not find it.
  if (code == -1) code = EINTERNAL;
  return nvc_fail(control, code, code == ZOZ_ENOTFOUND ? ctx.server : nullptr);
}

void ns_entry_clear(ServerEntry *e) {
  mem_free_and_null(&e->server);
  mem_free_and_null(&e->database);
  mem_free_and_null(&e->address);
  mem_free_and_null(&e->user);
  if (e->password != nullptr) std::memset(e->password, 0, std::strlen(e->password));
  mem_free_and_null(&e->password);
}

int ns_entry_copy(const ServerEntry *from, ServerEntry *to) {
  *to = *from;
  // The struct copy also duplicated the text pointers. They are cleared before the first
  // allocation so that ns_entry_clear, on failure, frees only the new copies and not the texts of
  // from.
  to->server = to->database = to->address = to->user = to->password = nullptr;
  char **texts[] = {&to->server, &to->database, &to->address, &to->user, &to->password};
  const char *sources[] = {from->server, from->database, from->address, from->user, from->password};
  for (int i = 0; i < 5; ++i) {
    if (sources[i] == nullptr) continue;
    *texts[i] = cli_text_copy(sources[i]);
    if (*texts[i] == nullptr) {
      ns_entry_clear(to);
      return -1;
    }
  }
  return 0;
}

void ns_free_list(ServerEntryList *list) {
  if (list == nullptr) return;
  for (int i = 0; i < list->count; ++i) ns_entry_clear(&list->entries[i]);
  mem_free_and_null(&list);
}
