// The dump of sqlca that WHENEVER STOP prints before the program stops.
#include <cstdio>

#include "sqlclient/esql/esql_state.h"

// Only prints and flushes; it returns to its caller and does not end the program itself.
void esql_stop_on_error() {
  std::fprintf(stderr, "\nProgram stopped by WHENEVER STOP\nsqlca:\n");
  std::fprintf(stderr, " sqlcode:%d\n", sqlca.sqlcode);
  // The precision stops the output at the end of the field, so the text needs no terminating NUL.
  std::fprintf(stderr, " sqlerrm: '%.*s'\n", static_cast<int>(sizeof sqlca.sqlerrm), sqlca.sqlerrm);
  std::fprintf(stderr, " sqlerrp: '%.*s'\n", static_cast<int>(sizeof sqlca.sqlerrp), sqlca.sqlerrp);
  std::fprintf(stderr, " sqlerrd:\n sqlerrd(1)=%d\n", sqlca.sqlerrd[0]);
  // Labels count from 1, so sqlerrd[1] prints as (2).
  for (int i = 1; i < 6; ++i) std::fprintf(stderr, "        (%d)=%d\n", i + 1, sqlca.sqlerrd[i]);
  std::fprintf(stderr, " sqlwarn.sqlwarn0:%c\n", sqlca.sqlwarn[0]);
  for (int i = 1; i < 8; ++i) std::fprintf(stderr, "        .sqlwarn%d:%c\n", i, sqlca.sqlwarn[i]);
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
}
