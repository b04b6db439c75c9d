// Until the URL client arrives no path is taken for a URL: every name is a
// plain file name and nothing connects.
#include "extern/url.h"

#include "foundation/stream.h"

int parse_url(StreamRecord * /*s*/) { return 0; }

int url_scheme_index(const LenString * /*path*/) { return 0; }

int socket_connect(StreamRecord * /*s*/) { return IO_UNSUPPORTED; }
