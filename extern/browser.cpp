// Until the remote-control client arrives no running browser is ever
// found, so callers start a new one.
#include "extern/browser.h"

int browser_remote_command(_XDisplay * /*display*/, unsigned long /*window*/,
                           const char *const * /*args*/) {
  return -1;
}
