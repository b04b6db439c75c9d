// URLs and sockets as streams: the network information hung on socket and
// URL streams, and the operations the stream layer connects them through.
#ifndef VORLA_EXTERN_URL_H
#define VORLA_EXTERN_URL_H

#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;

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

// Creates the stream's NetInfo when its full path is an FTP or HTTP URL
// and gives a positive value; else 0 or less.
int parse_url(StreamRecord *s);
// The 1-based index of the URL scheme the path begins with, 0 for a plain
// file name.
int url_scheme_index(const LenString *path);
// Resolves the host of the stream's NetInfo and connects a TCP socket:
// stores the descriptor and sets the open flag. A stream status.
int socket_connect(StreamRecord *s);

#endif
