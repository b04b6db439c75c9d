// The product codes that open a server-host line's net type, and the class
// each belongs to. One table serves the name service, the connection
// packets, the client start-up and the stand-in server.
#ifndef VORLA_SQLCLIENT_ASSOC_NVC_NETTYPE_H
#define VORLA_SQLCLIENT_ASSOC_NVC_NETTYPE_H

enum NetTypeClass {
  NETTYPE_UNKNOWN = 0,
  NETTYPE_MAIN_SERVER = 1,   // reached directly over the line's protocol
  NETTYPE_LOCAL_ENGINE = 2,  // the small engine started on this host
  NETTYPE_DIRECT = 3,        // plain transport, no packets, no multiplexer
  NETTYPE_GATEWAY = 4,       // reached through a local gateway program
};

// Written in server-host tables: do not change the texts.
enum {
  NETTYPE_CODE_COUNT = 9,
};
struct NetTypeCode {
  const char *code;
  NetTypeClass kind;
};
extern const NetTypeCode nettype_codes[NETTYPE_CODE_COUNT];

// The class of a prefix; an empty or unknown prefix is NETTYPE_UNKNOWN.
NetTypeClass nettype_class(const char *prefix);
// The first code of a class (the local engine has one).
const char *nettype_code_of(NetTypeClass kind);

#endif
