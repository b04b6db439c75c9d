// What the client's start-up decides from a server: its version flags,
// its kind, and the database path list handed to it as DBPATH.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_SERVER_H
#define VORLA_SQLCLIENT_ESQL_ESQL_SERVER_H

struct ServerEntryList;

// Bits of a connection's version flags.
enum {
  ESQL_SERVER_6 = 0x01,    // at least "6.00"
  ESQL_SERVER_722 = 0x02,  // at least "7.22" within the 7 versions, or "9.00"
  ESQL_SERVER_723 = 0x40,  // at least "7.23" within the 7 versions, or "9.00"
};

// The flags of a server version text, compared byte-wise as the server
// gives it: at most 8 characters, a two-character tag before the number
// dropped ("10.00" thus compares below "6.00").
int esql_version_flags(const char *text);
// 's' for the local engine's net-type code, 'o' for every other.
char esql_server_kind(const char *prefix);
// "//server/path" of every entry, joined by ':': a new text, or null when
// memory runs out.
char *esql_dbpath_text(const ServerEntryList *list);

#endif
