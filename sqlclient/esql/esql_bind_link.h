// What the input values take from the current connection: its warning
// flags, its byte translation and its message stream.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_BIND_LINK_H
#define VORLA_SQLCLIENT_ESQL_ESQL_BIND_LINK_H

struct EsqlBindSettings {
  int warn4;    // the server takes no floats: they go as decimals
  int ansi;     // an ANSI-mode database (the connection's warn2)
  int apicode;  // the DBAPICODE byte translation is active
};

// The current connection's settings; all 0 without a connection.
EsqlBindSettings esql_bind_settings();
// The bytes through the DBAPICODE translation into `*out` (the runtime's
// conversion buffer): their count, or -1.
int esql_bind_translate(const char *bytes, int count, const char **out);

#endif
