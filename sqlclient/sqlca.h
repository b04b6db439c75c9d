// The SQL client's one communication area: every client operation leaves
// its outcome here, and the database layer reads it after each call. A
// plain record that callers may copy whole and restore.
#ifndef VORLA_SQLCLIENT_SQLCA_H
#define VORLA_SQLCLIENT_SQLCA_H

#include <cstdint>

struct Sqlca {
  int32_t sqlcode;   // 0 success, negative an error number, 100 no more rows
  char sqlerrm[72];  // the message's parameter text: at most 71 and a NUL
  char sqlerrp[8];   // carried, not interpreted
  // 1 estimated rows, 2 secondary error, 3 rows processed, 4 estimated
  // cost, 5 error position in the statement, 6 a further count (counted
  // from 1 in the client's own words: element 1 is sqlerrd[0]).
  int32_t sqlerrd[6];
  // Each a blank or 'W'; sqlwarn[0] is 'W' when any other is.
  char sqlwarn[8];
};

extern Sqlca sqlca;

#endif
