// The network information hung on socket and URL streams. The stream
// layer owns and frees it; the URL and socket code fills it.
#ifndef VORLA_FOUNDATION_NETINFO_H
#define VORLA_FOUNDATION_NETINFO_H

#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;

enum NetFlag {
  NET_CONNECTED = 0x0001,
  NET_WATCHED = 0x0008,
  NET_LISTENING = 0x0010,
};

// A step run when the socket is ready: a stream status, or -1 while it
// still waits.
typedef int (*NetStep)(StreamRecord *s);

// Hung on socket and URL streams; owned by the stream and freed with
// stream_free_netinfo. Every string and the buffer are heap blocks or null.
struct NetInfo {
  LenString *event_name;  // script event posted when watched input arrives
  char *host;
  char *user;
  char *password;             // wiped before it is freed
  char *remote_path;          // the URL's path from its first '/' on
  char *service;              // service name or port text of a socket channel
  uint16_t port;              // 0 while not known
  uint32_t address;           // IPv4 address, host order
  uint16_t flags;             // NetFlag bits
  unsigned long input_watch;  // event-loop input source id, 0 when none
  NetStep continuation;       // step of the pending wait, or null
  int16_t result;             // the pending step's result; 18 while it waits
  int64_t size;               // bytes expected
  int64_t position;           // bytes received so far
  uint8_t *buffer;            // header or body being received
};

#endif
