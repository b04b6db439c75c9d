// What the name service's files share: the state of one resolution.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCNS_IMPL_H
#define VORLA_SQLCLIENT_ASSOC_NVCNS_IMPL_H

#include "sqlclient/assoc/nvcns.h"

struct NsContext {
  ServerEntryList *list;
  NvcIdentity identity;  // the identity in force (user owned here)
  ZozudereFile *table;
  bool gave_server;  // the name named a server
  bool slash_form;   // the name was given as //server/path
  char server[NS_SERVER_MAX + 1];
  char database[NS_DATABASE_MAX + 1];
};

// One member line with database `database` and entry code `code`: 0, -1
// (list full or an address too long), -406 or -27004.
int ns_add_entry(NsContext *ctx, const ZozudereEntry *member, const char *database, int code);
// A chain of members, each with the database.
int ns_add_members(NsContext *ctx, const ZozudereEntry *chain, const char *database);
// The one entry of an explicit address text.
int ns_local_address(NsContext *ctx, const char *text);
// The further entries of the DBPATH search for database `name`.
int ns_walk_dbpath(NsContext *ctx, const char *name, const ZozudereEntry *members);
// The members of a server: its line, or its group's lines (a new chain).
int ns_members_of(NsContext *ctx, const char *server, bool from_default, ZozudereEntry **chain);
// The text's last component shifted to lower case, in place.
void ns_lower_last_component(char *path);

#endif
