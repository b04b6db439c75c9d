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
// The names completed from the server entry: version 60 and extra 1 by
// default, the entry's prefix, and its protocol (that of its address
// text when it names one) where none is given.
void pf_complete_names(NetNames *names, const struct ServerEntry *entry);
// The protocol named after the address text's second '|', when it has one.
void pf_protocol_from_address(NetNames *names, const char *address);
// The float format of an 'e' part: "IEEEI" 0, another name 16, none 1.
void pf_set_format(DataFormat *format, const char *name);

#endif
