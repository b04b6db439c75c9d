// The wait for a socket when no event loop serves it: the socket is polled
// in short slices, so the interrupt keys are seen between them.
#include "foundation/net_wait.h"

#include "foundation/hooks.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "platform/sockets.h"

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
  const int wanted = ((events & NET_WAIT_READ) ? PLATFORM_READABLE : 0) |
                     ((events & NET_WAIT_WRITE) ? PLATFORM_WRITABLE : 0);
  while (net->continuation != nullptr) {
    if (s->descriptor < 0) {
      net->continuation = nullptr;
      net->result = IO_ERROR;
      return;
    }
    const int ready = platform_wait(s->descriptor, wanted, SLICE_MS);
    if (ready < 0) {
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
