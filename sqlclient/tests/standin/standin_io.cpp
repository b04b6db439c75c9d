// Raw descriptor reads and writes of the stand-in server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "sqlclient/tests/standin/standin.h"

// Moves whole buffers over descriptors, looping because one read or write may carry only part of
// the data. With split set, each write call takes a single byte. The socket pair is a real
// loop-back TCP connection, and the echo loop copies until its input ends or a write fails.
int standin_write(int fd, const uint8_t *data, int n, bool split) {
  int at = 0;
  while (at < n) {
    ssize_t w = write(fd, data + at, static_cast<size_t>(split ? 1 : n - at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return -1;
    at += static_cast<int>(w);
  }
  return 0;
}

int standin_read(int fd, uint8_t *data, int n) {
  int at = 0;
  while (at < n) {
    pollfd entry = {fd, POLLIN, 0};
    // The 30 seconds start anew for each piece that arrives, so they limit silence, not the whole
    // transfer.
    if (poll(&entry, 1, 30000) <= 0) return -1;
    ssize_t r = read(fd, data + at, static_cast<size_t>(n - at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    at += static_cast<int>(r);
  }
  return 0;
}

int standin_socket_pair(int fds[2]) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  fds[0] = socket(AF_INET, SOCK_STREAM, 0);
  // Binding to port 0 lets the system choose, and getsockname fetches that port for connect. The
  // backlog completes the connection before accept runs, so one thread can do both ends.
  bool ok = bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) == 0 &&
            connect(fds[0], reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  fds[1] = ok ? accept(listener, nullptr, nullptr) : -1;
  close(listener);
  return fds[1] >= 0 ? 0 : -1;
}

void standin_echo(int in, int out) {
  uint8_t data[4096];
  for (ssize_t n; (n = read(in, data, sizeof data)) > 0;) {
    if (standin_write(out, data, static_cast<int>(n), false) != 0) return;
  }
}
