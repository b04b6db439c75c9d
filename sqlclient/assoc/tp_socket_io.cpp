// The socket transport's data slots: whole-buffer sends, receives and the
// one-byte out-of-band interrupt.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_socket.h"

namespace {

// The one association whose urgent bytes SIGURG delivers.
NvcAssoc *armed_assoc = nullptr;
TransportEndpoint *armed_endpoint = nullptr;

// Needs ep->priv to be set. The signal handler calls it too, on the armed endpoint.
int fd_of(const TransportEndpoint *ep) { return static_cast<TpSocketPrivate *>(ep->priv)->fd; }

// The time-out word: 0 do not wait, above 0 wait that long, below 0
// block. -1 with `nvccode` 6 when the socket does not get ready.
int ready_for(TransportEndpoint *ep, int mode, NvcControl *control) {
  int fd = fd_of(ep);
  // With 0 the socket is only switched to non-blocking. The later recv or send then reports EAGAIN
  // itself instead of waiting here.
  if (control->timeout == 0) return tp_set_nonblocking(ep, fd, control);
  if (control->timeout > 0) {
    if (tp_wait_fd(fd, 0, control->timeout, mode) != 0) {
      control->nvccode = TP_WOULDBLOCK;
      return -1;
    }
    return 0;
  }
  // An earlier call with time-out 0 may have left the descriptor non-blocking, so a blocking call
  // must undo that first.
  return (ep->flags & TP_NONBLOCKING) != 0 ? tp_restore_blocking(ep, fd, control) : 0;
}

void put_back_urgent(rscbufctl *buffer) {
  buffer->p = buffer->buff;
  buffer->size = 1;
  nvc_buffer_put(armed_assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, buffer);
}

// Reads the pending out-of-band byte; in-band bytes before it are dropped.
void on_sigurg(int) {
  // The handler can interrupt code that is about to read errno, so both exits restore it.
  int saved = errno;
  // On systems that reset a handler to the default at delivery, this keeps later urgent bytes
  // coming here.
  signal(SIGURG, on_sigurg);
  rscbufctl *buffer = nullptr;
  if (!nvc_assoc_valid(armed_assoc) ||
      nvc_buffer_take(armed_assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, &buffer) != 0) {
    errno = saved;
    return;
  }
  int fd = fd_of(armed_endpoint);
  for (;;) {
    ssize_t n;
    do n = recv(fd, buffer->buff, 1, MSG_OOB);
    while (n < 0 && errno == EINTR);
    // EAGAIN means the urgent byte is announced but has not arrived. Reading one in-band byte
    // makes room for it, then the loop tries again.
    if (n > 0 || errno != EAGAIN) break;
    do n = recv(fd, buffer->buff, 1, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) break;
  }
  put_back_urgent(buffer);
  errno = saved;
}

ssize_t send_no_signal(int fd, const void *data, size_t n) {
  return send(fd, data, n, MSG_NOSIGNAL);
}

int read_socket(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  if (ready_for(ep, 4, control) != 0) return -1;
  ssize_t n;
  do n = recv(fd_of(ep), buffer->buff, static_cast<size_t>(buffer->lbuff), 0);
  while (n < 0 && errno == EINTR);
  if (n > 0) {
    buffer->size = static_cast<uint32_t>(n);
    buffer->p = buffer->buff;
    return 0;
  }
  if (n == 0) buffer->size = 0;
  // EAGAIN is reported as TP_WOULDBLOCK so the caller can retry. An orderly close (n == 0) does
  // not set errno, so 0 is passed instead of a stale value.
  if (n < 0 && errno == EAGAIN)
    control->nvccode = TP_WOULDBLOCK;
  else
    tp_set_error(control, TP_EMODE, n == 0 ? 0 : errno);
  return -1;
}

}  // namespace

int tp_socket_send(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  const TpWriter writer = {fd_of(ep), send_no_signal, TP_EMODE, true};
  // The readiness result is handed on, not tested here, so tp_send_whole gets the buffer even when
  // the wait failed.
  return tp_send_whole(ep, buffer, ready_for(ep, 5, control), &writer, control);
}

int tp_socket_recv(TransportEndpoint *ep, rscbufctl **slot, NvcControl *control) {
  return tp_receive_into(ep, slot, TP_EMODE, control, read_socket);
}

int tp_socket_send_urgent(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  if ((ep->flags & TP_ACTIVE) == 0) return 0;
  ssize_t n;
  do n = send(fd_of(ep), buffer->p, buffer->size, MSG_OOB | MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  // The buffer goes back to the association whether or not the send worked, so the caller must not
  // use it afterwards.
  nvc_buffer_put(ep->assoc, NVC_BUF_SEND | NVC_BUF_URGENT, buffer);
  if (n < 0) {
    tp_set_error(control, TP_EMODE, errno);
    return -1;
  }
  return 0;
}

int tp_socket_recv_urgent(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control) {
  if (nvc_buffer_take(ep->assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, buffer) != 0) {
    tp_set_error(control, TP_ENOURGENT, errno);
    return -1;
  }
  return 0;
}

int tp_socket_arm_urgent(NvcAssoc *assoc, TransportEndpoint *ep) {
  // There is one armed pair per process, and a second call replaces the first. Both are set before
  // the handler is installed because on_sigurg reads them.
  armed_assoc = assoc;
  armed_endpoint = ep;
  signal(SIGURG, on_sigurg);
  // SIGURG goes to the process named as the socket's owner, so a process that takes over a socket
  // must arm it again.
  int pid = getpid();
  int result;
  do result = ioctl(fd_of(ep), SIOCSPGRP, &pid);
  while (result != 0 && errno == EINTR);
  if (result != 0) return -1;
  ep->flags |= TP_URGENT_ARMED;
  return 0;
}
