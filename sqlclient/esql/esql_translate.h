// The byte translation named by DBAPICODE: a table file of "crtc00" and
// two 256-byte tables, server to client and client to server, read on the
// first translation after a connect that found DBAPICODE set.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_TRANSLATE_H
#define VORLA_SQLCLIENT_ESQL_ESQL_TRANSLATE_H

enum {
  ESQL_APICODE_UNSET = -461,
  ESQL_APICODE_NO_FILE = -33501,
  ESQL_APICODE_BAD_FILE = -33502,
};

// Chooses the tables (DBAPICODE set) or plain copies, at connect time.
void translate_select(int use_tables);
// 1 while the tables translate.
int translate_active();
// dst[i] = table[src[i]] and dst[n] = NUL (dst holds n + 1 bytes), or a
// plain copy of n bytes: 0, or -1 with the file's error set.
int translate_in(const char *src, char *dst, int n);
int translate_out(const char *src, char *dst, int n);
// Forgets the tables, so that the next translation reads the file again.
void translate_release();

#endif
