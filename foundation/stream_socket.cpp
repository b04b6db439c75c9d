// Socket streams: a connected TCP socket. A failed or closed connection
// closes the socket; the channel must then be opened again.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

void socket_drop(StreamRecord *s) {
  if (s->descriptor >= 0) close(s->descriptor);
  s->descriptor = -1;
  s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_OPEN);
}

// How long one wait for a socket lasts before the interrupt keys are
// looked at.
constexpr int kWaitSliceMs = 100;

// Waits in slices until the descriptor is ready for `events`, looking at
// the interrupt keys between them, so that a silent peer never holds the
// program: false when the user interrupted (error 1272 posted).
bool socket_wait(int fd, short events) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, kWaitSliceMs);
    // Ready, or an error the next call reports.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    if (foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return false;
    }
  }
}

// One receive: whatever has arrived, up to n bytes.
int socket_read(StreamRecord *s, void *buf, int32_t n) {
  // An interrupted wait keeps the connection: the script may read again.
  if (s->descriptor >= 0 && !socket_wait(s->descriptor, POLLIN)) {
    stream_byte_count = 0;
    return io_set_status(IO_ERROR);
  }
  ssize_t got;
  for (;;) {
    got = s->descriptor < 0 ? -1 : recv(s->descriptor, buf, static_cast<size_t>(n), 0);
    if (got >= 0 || errno == EINTR) {
      if (got >= 0) break;
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    if (!socket_wait(s->descriptor, POLLIN)) {
      stream_byte_count = 0;
      return io_set_status(IO_ERROR);
    }
  }
  if (got <= 0) {
    socket_drop(s);
    return io_set_status(IO_ERROR);
  }
  stream_byte_count = static_cast<uint32_t>(got);
  return io_set_status(got < n ? IO_END : IO_OK);
}

// Sends all n bytes: a send cut short by a signal or a full buffer goes on
// with the rest rather than losing it.
int socket_write(StreamRecord *s, const void *data, int32_t n) {
  const auto *bytes = static_cast<const uint8_t *>(data);
  size_t left = static_cast<size_t>(n);
  while (left > 0) {
    const ssize_t sent = s->descriptor < 0 ? -1 : send(s->descriptor, bytes, left, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (socket_wait(s->descriptor, POLLOUT)) continue;
      // The peer may have part of the data: the connection is dropped.
      socket_drop(s);
      stream_byte_count = 0;
      return io_set_status(IO_ERROR);
    }
    if (sent <= 0) {
      socket_drop(s);
      stream_byte_count = 0;
      return io_set_status(IO_ERROR);
    }
    bytes += sent;
    left -= static_cast<size_t>(sent);
  }
  stream_byte_count = static_cast<uint32_t>(n);
  return io_set_status(IO_OK);
}

// A socket has no position.
int socket_seek(StreamRecord *, int32_t) { return io_set_status(IO_OK); }
int32_t socket_tell(StreamRecord *) {
  io_set_status(IO_OK);
  return 0;
}
int32_t socket_size(StreamRecord *) {
  io_set_status(IO_OK);
  return INT32_MAX;
}

int socket_close(StreamRecord *s) {
  socket_drop(s);
  mem_free_and_null(&s->buffer);
  return io_set_status(IO_OK);
}

}  // namespace

const StreamKindOps socket_stream_ops = {
    .read = socket_read,
    .write = socket_write,
    .seek = socket_seek,
    .tell = socket_tell,
    .size = socket_size,
    .close = socket_close,
};
