// The connection reply of the stand-in server: service "srvtlmx", version
// "9.40" and a status, as the stand-in sends it and the tests expect it.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_REPLY_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_REPLY_H

#include <cstring>

#include "sqlclient/assoc/nvcpf.h"

// Writes the reply packet for a peer of `version` that asked in `mode`
// into `packet` (PF_PACKET_SIZE): its length; *kind is the old peers'
// prefix kind.
inline int standin_reply_packet(int sqlcode, int version, int mode, uint8_t *packet, int *kind) {
  ConnectParams params = {};
  std::strcpy(params.service, "srvtlmx");
  char text[] = "9.40", family[] = "sqli";
  params.version = text;
  params.family = family;
  params.names.version = 60;
  std::memcpy(params.names.protocol, "soctcp", 7);
  params.names.extra = 1;
  ConnectReply reply = {};
  reply.subkind = 2;
  reply.sqlcode = sqlcode;
  PfReplyRequest request = {version, mode, &params, &reply, nullptr};
  return pf_reply_packet(&request, packet, kind);
}

inline int standin_reply_packet(int sqlcode, uint8_t *packet) {
  int kind = 0;
  return standin_reply_packet(sqlcode, 60, PF_MODE_ANY, packet, &kind);
}

#endif
