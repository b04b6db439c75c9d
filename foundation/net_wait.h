// Waiting for a socket without blocking the user interface: a pending step
// runs each time the socket is ready, until it ends or the user cancels.
#ifndef VORLA_FOUNDATION_NET_WAIT_H
#define VORLA_FOUNDATION_NET_WAIT_H

struct StreamRecord;

enum NetWaitFor { NET_WAIT_READ = 1, NET_WAIT_WRITE = 2 };

struct NetWaitOps {
  // Runs the NetInfo's continuation whenever the socket is ready for
  // `events` (NetWaitFor bits) until it stores its result, showing `text`
  // meanwhile; the result stays 18 when the user cancels.
  void (*wait)(StreamRecord *s, int events, const char *text);
  // Shows the bytes received of the expected total while a wait runs.
  void (*progress)(long long done, long long total);
  // Watches the socket for reading (socket_input_ready): the input id, 0
  // when nothing can watch.
  unsigned long (*watch)(StreamRecord *s);
};

// The event loop's ops, installed by the shell; until then a wait polls the
// socket in short slices and checks the interrupt keys, and no watch can be
// kept.
extern NetWaitOps net_wait_ops;

// The headless wait.
void net_wait_polling(StreamRecord *s, int events, const char *text);
// Runs the pending step once: true when it ended (its result stored and
// the continuation cleared).
bool net_run_step(StreamRecord *s);

#endif
