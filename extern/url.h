// URLs and sockets as streams: the network information hung on socket and
// URL streams, and the operations the stream layer connects them through.
#ifndef VORLA_EXTERN_URL_H
#define VORLA_EXTERN_URL_H

#include <cstdint>

#include "foundation/netinfo.h"
#include "foundation/pstring.h"

struct StreamRecord;

// Creates the stream's NetInfo when its full path is an FTP or HTTP URL
// and gives a positive value; else 0 or less.
// The URL client is not built yet: it always gives 0.
int parse_url(StreamRecord *s);
// The 1-based index of the URL scheme the path begins with, 0 for a plain
// file name.
// Not built yet: every path counts as a plain file name (0).
int url_scheme_index(const LenString *path);
// Resolves the host of the stream's NetInfo and connects a TCP socket:
// stores the descriptor and sets the open flag. A stream status.
// Not built yet: it always gives IO_UNSUPPORTED.
int socket_connect(StreamRecord *s);

// Fetches the document of a connected URL stream of kind 17 or 18 into the
// stream's buffer (url_buffer_append) and closes the socket. HTTP goes
// through the HTTP client, FTP gives IO_UNSUPPORTED.
// The HTTP client is not built yet: every fetch gives IO_UNSUPPORTED.
int url_fetch(StreamRecord *s);

#endif
