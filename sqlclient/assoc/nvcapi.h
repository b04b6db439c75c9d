// The association services' control block: every request reports its
// outcome in one, and callers clear it, set `flags` 1 and `timeout` -1.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCAPI_H
#define VORLA_SQLCLIENT_ASSOC_NVCAPI_H

#include <cstdint>

struct NvcAssoc;

enum { NVC_ERRSTR_SIZE = 264 };

struct NvcControl {
  int32_t nvccode;  // 1 running, 0 done, small statuses, negative errors
  int32_t oserr;    // errno or a secondary error number
  char errstr[NVC_ERRSTR_SIZE];
  NvcAssoc *ascid;
  int32_t flags;    // 1 synchronous, 2 asynchronous
  int32_t timeout;  // milliseconds, -1 no limit
  void (*asyncfunc)(NvcControl *control, const void *request);
  int32_t asyncid;
};

// Copies `text` into `errstr`, cut to its size.
void nvc_set_text(NvcControl *control, const char *text);
// Sets `nvccode` (and `errstr` when text is given) and answers -1.
int nvc_fail(NvcControl *control, int code, const char *text);

#endif
