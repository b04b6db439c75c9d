// Raw descriptor reads and writes of the stand-in server.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "sqlclient/tests/standin/standin.h"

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
    if (poll(&entry, 1, 30000) <= 0) return -1;
    ssize_t r = read(fd, data + at, static_cast<size_t>(n - at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    at += static_cast<int>(r);
  }
  return 0;
}
