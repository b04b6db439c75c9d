// The name service: what the user names (database@server, //server/path,
// nothing, or an explicit address) becomes the ordered list of server
// entries the connection manager tries.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCNS_H
#define VORLA_SQLCLIENT_ASSOC_NVCNS_H

#include <cstdint>

#include "sqlclient/assoc/nvc_zozudere.h"

struct NvcControl;

enum {
  NS_MAX_ENTRIES = 101,
  NS_SERVER_MAX = 18,
  NS_DATABASE_MAX = 128,
  NS_ADDRESS_PART_MAX = 128,
};

// Name kinds of ns_resolve.
enum {
  NS_NAME_DEFAULT = 0,  // nothing given: the default server
  NS_NAME_ADDRESS = 1,  // host|service|net type[|options]
  NS_NAME_TEXT = 3,     // database@server, //server/path or a path
  NS_NAME_NO_DATABASE = 7,
};

// Entry codes that make the connection manager skip an entry.
enum {
  NS_CODE_HOST_NOT_SERVER = -25558,
  NS_CODE_DBPATH_NOT_SERVER = -25559,
};

struct NvcIdentity {
  int32_t kind;  // 0 nothing given, 1 user (and maybe password) given
  char *user;
  char *password;
};

struct NsName {
  int32_t kind;
  const char *text;
};

// One candidate connection; the texts are owned.
struct ServerEntry {
  char prefix[ZOZ_PART_SIZE];
  char protocol[ZOZ_PART_SIZE];
  char *server;
  char *database;
  int32_t address_count;
  char *address;
  int32_t identity_kind;
  char *user;
  char *password;
  int32_t code;
  ZozudereOptions options;
};

struct ServerEntryList {
  int32_t count;
  ServerEntry entries[NS_MAX_ENTRIES];
};

// 0 with a new list in *out (freed with ns_free_list), or -1 with
// `nvccode` set. `no_dbpath` suppresses the DBPATH search.
int ns_resolve(NvcControl *control, int no_dbpath, const NvcIdentity *identity, const NsName *name,
               ServerEntryList **out);
void ns_free_list(ServerEntryList *list);
// A copy of `from` with texts of its own in *to: 0, or -1 out of memory
// (*to then holds nothing).
int ns_entry_copy(const ServerEntry *from, ServerEntry *to);
// Frees an entry's texts (the password wiped first) and clears them.
void ns_entry_clear(ServerEntry *entry);

// Name parsing: 0, -909 or -906. `server` holds NS_SERVER_MAX + 1 bytes,
// `database` NS_DATABASE_MAX + 1.
int ns_parse_name(const char *name, char *server, char *database);
int ns_parse_path(const char *text, char *server, char *path);
// Whether the ".dbs" directory of a database path exists here.
int ns_dbs_exists(const char *path);
int ns_is_local_host(const char *host);
int ns_is_local_engine(const ZozudereEntry *line);
int ns_is_gateway(const char *prefix);

#endif
