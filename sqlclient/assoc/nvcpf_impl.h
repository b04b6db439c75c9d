// What the connection-packet files share.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCPF_IMPL_H
#define VORLA_SQLCLIENT_ASSOC_NVCPF_IMPL_H

#include "sqlclient/assoc/nvcpf.h"

// Runs one field's write or read and returns its failure.
#define PF_TRY(call)                    \
  do {                                  \
    int pf_code_ = (call);              \
    if (pf_code_ != 0) return pf_code_; \
  } while (0)

enum { PF_END_MARK = 0x007F };

// The ConnectParams fields of the 'l' part (and of the tail).
int pf_put_names(PfPacket *p, const NetNames *names);
int pf_get_names(PfPacket *p, NetNames *names);
// The float format of an 'e' part: "IEEEI" 0, another name 16, none 1.
void pf_set_format(DataFormat *format, const char *name);

#endif
