// The wait for a socket when no event loop serves it: the socket is polled
// in short slices, so the interrupt keys are seen between them.
#include "extern/net_wait.h"

#include <poll.h>

#include <cerrno>

#include "extern/url.h"
#include "foundation/hooks.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"

namespace {

constexpr int SLICE_MS = 50;

void no_progress(long long, long long) {}
unsigned long no_watch(StreamRecord *) { return 0; }

}  // namespace

NetWaitOps net_wait_ops = {net_wait_polling, no_progress, no_watch};

bool net_run_step(StreamRecord *s) {
  NetInfo *net = s->net;
  if (net->continuation == nullptr) return true;
  const int result = net->continuation(s);
  if (result < 0) return false;
  net->continuation = nullptr;
  net->result = static_cast<int16_t>(result);
  return true;
}

void net_wait_polling(StreamRecord *s, int events, const char * /*text*/) {
  NetInfo *net = s->net;
  const short wanted = static_cast<short>(((events & NET_WAIT_READ) ? POLLIN : 0) |
                                          ((events & NET_WAIT_WRITE) ? POLLOUT : 0));
  while (net->continuation != nullptr) {
    if (s->descriptor < 0) {
      net->continuation = nullptr;
      net->result = IO_ERROR;
      return;
    }
    pollfd p{s->descriptor, wanted, 0};
    const int ready = poll(&p, 1, SLICE_MS);
    if (ready < 0 && errno != EINTR) {
      net->continuation = nullptr;
      net->result = IO_ERROR;
      return;
    }
    if (ready > 0 && net_run_step(s)) return;
    if (foundation_hooks.poll_interrupt()) {
      net->continuation = nullptr;
      return;  // the result stays pending: cancelled
    }
  }
}
