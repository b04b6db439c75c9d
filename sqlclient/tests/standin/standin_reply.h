// The connection reply of a version-60 server: service "srvtlmx", version
// "9.40" and a status, as the stand-in sends it and the tests expect it.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_REPLY_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_REPLY_H

#include <cstring>

#include "sqlclient/assoc/nvcpf.h"

// Writes the reply packet into `packet` (PF_PACKET_SIZE): its length.
inline int standin_reply_packet(int sqlcode, uint8_t *packet) {
  ConnectParams params = {};
  std::strcpy(params.service, "srvtlmx");
  char version[] = "9.40", family[] = "sqli";
  params.version = version;
  params.family = family;
  params.names.version = 60;
  std::memcpy(params.names.protocol, "soctcp", 7);
  params.names.extra = 1;
  ConnectReply reply = {};
  reply.subkind = 2;
  reply.sqlcode = sqlcode;
  PfSections sections = {};
  sections.reply = &reply;
  PfPacket p = {packet, 0, PF_PACKET_SIZE};
  pf_binary_encode(&p, 60, &params, &sections);
  return p.pos;
}

#endif
