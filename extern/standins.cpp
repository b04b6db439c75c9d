// The external interfaces' stand-ins, in one place so that later work
// finds them: the browser remote-control client and the URL client
// replace them.
#include "extern/browser.h"
#include "extern/url.h"
#include "foundation/stream.h"

// No running browser is ever found, so callers start a new one.
int browser_remote_command(_XDisplay * /*display*/, unsigned long /*window*/,
                           const char *const * /*args*/) {
  return -1;
}

// No path is taken for a URL: every name is a plain file name and nothing
// connects.
int parse_url(StreamRecord * /*s*/) { return 0; }

int url_scheme_index(const LenString * /*path*/) { return 0; }

int socket_connect(StreamRecord * /*s*/) { return IO_UNSUPPORTED; }

int url_fetch(StreamRecord * /*s*/) { return IO_UNSUPPORTED; }
