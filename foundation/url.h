// URLs and sockets as streams: parsing FTP and HTTP URLs into the stream's
// network information, TCP sockets for socket channels and URL streams,
// and the HTTP/1.0 client that fetches a URL stream's document. The
// system's sockets are reached through platform/sockets.h.
#ifndef VORLA_FOUNDATION_URL_H
#define VORLA_FOUNDATION_URL_H

#include <cstdint>

#include "foundation/netinfo.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"  // the statuses and the reply's status line

struct StreamRecord;

// Stream statuses of sockets and URLs.
enum NetStatus {
  NET_NO_INFO = 6,  // a socket stream without its NetInfo
  NET_HOST_NOT_FOUND = IO_HOST_NOT_FOUND,
  NET_BAD_REPLY = IO_BAD_REPLY,
  NET_PENDING = IO_CANCELLED,  // a wait not ended; its result when cancelled
};

// Whether paths may name URLs at all (a setting; on unless switched off).
extern int url_paths_enabled;

// Builds the stream's NetInfo from its full path when that is an FTP or
// HTTP URL with a path: 1, else 0. 1 at once when it has one already.
int parse_url(StreamRecord *s);
// The 1-based index of the URL scheme the path begins with, 0 for a plain
// file name (or when URL paths are switched off).
int url_scheme_index(const LenString *path);
// The TCP port of the stream's service: HTTP's or FTP's for URL kinds,
// else the NetInfo's service name or number; 0 when none is known.
uint16_t service_port(int kind, StreamRecord *s);

// Resolves the NetInfo's host and connects a non-blocking TCP socket,
// waiting in the progress box: a stream status (14 host not found, 18 the
// wait cancelled).
int socket_connect(StreamRecord *s);
// Listens at the NetInfo's port on every local address.
int socket_listen(StreamRecord *s, int backlog);
// Accepts a pending connection of the listening stream into `s` (whose
// NetInfo is made): 5 at once when none is pending.
int socket_accept(StreamRecord *listening, StreamRecord *s);
// Closes the socket and clears the stream's open flag.
void socket_close(StreamRecord *s);
// Ends the event loop's watch of the stream's socket, if any.
void socket_remove_watch(NetInfo *net);

// Fetches the document of a connected URL stream into its buffer and
// closes the socket: HTTP through http_get, other kinds 16. 2 when the
// stream is not open, has no NetInfo or is not connected.
int url_fetch(StreamRecord *s);
// One HTTP/1.0 GET of the stream's remote path: 0 with the document as
// the stream's data; 5 send or receive error, 7 out of memory or past
// url_document_limit, 17 bad reply, 18 cancelled.
int http_get(StreamRecord *s);

#endif
