// The network information hung on socket and URL streams. The stream
// layer owns and frees it; the URL and socket code fills it.
#ifndef VORLA_FOUNDATION_NETINFO_H
#define VORLA_FOUNDATION_NETINFO_H

#include <cstdint>

// Hung on socket and URL streams; owned by the stream and freed with
// stream_free_netinfo. Every string is a heap block or null.
struct NetInfo {
  char *remote_path;  // the URL as given
  char *host;
  char *user;
  char *password;  // wiped before it is freed
  char *path;      // the document's path on the host
  char *service;   // service name, e.g. "http"
  int32_t port;
  uint32_t address;  // IPv4 address, network order
  uint16_t flags;
  unsigned long input_watch;  // event-loop input source id, 0 when none
};

#endif
