// The pipe transport's data slots: whole-buffer writes and reads, with the
// control block's time-out.
#include <unistd.h>

#include <cerrno>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_pipe.h"

namespace {

enum { SLOW_READ_MS = 10 };

TpPipePrivate *priv_of(const TransportEndpoint *ep) {
  return static_cast<TpPipePrivate *>(ep->priv);
}

// Both descriptors non-blocking for a polling call, blocking again for a
// blocking one.
int set_mode(TransportEndpoint *ep, NvcControl *control) {
  TpPipePrivate *priv = priv_of(ep);
  bool nonblocking = (ep->flags & TP_NONBLOCKING) != 0;
  if (control->timeout == 0 && !nonblocking) {
    if (tp_set_nonblocking(ep, priv->write_fd, control) != 0 ||
        tp_set_nonblocking(ep, priv->read_fd, control) != 0)
      return -1;
  } else if (control->timeout < 0 && nonblocking) {
    if (tp_restore_blocking(ep, priv->write_fd, control) != 0 ||
        tp_restore_blocking(ep, priv->read_fd, control) != 0)
      return -1;
  }
  return 0;
}

// The mode, then for a positive time-out the wait: -1 with `nvccode` 6
// when the descriptor does not get ready.
int ready_for(TransportEndpoint *ep, int fd, int mode, NvcControl *control) {
  if (set_mode(ep, control) != 0) return -1;
  if (control->timeout > 0 && tp_wait_fd(fd, 0, control->timeout, mode) != 0) {
    control->nvccode = TP_WOULDBLOCK;
    return -1;
  }
  return 0;
}

// A read of nothing: polling receives may see nothing 512 times before
// one waits briefly; any other receive has met the end of the engine.
int zero_read(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  TpPipePrivate *priv = priv_of(ep);
  priv->zero_reads++;
  if (control->timeout == 0 && priv->zero_reads <= TP_ZERO_READS) {
    control->nvccode = TP_WOULDBLOCK;
    return -1;
  }
  if (control->timeout == 0 && priv->zero_reads == TP_ZERO_READS + 1) {
    if (tp_wait_fd(priv->read_fd, 0, SLOW_READ_MS, 4) == 0) {
      ssize_t n = read(priv->read_fd, buffer->buff, static_cast<size_t>(buffer->lbuff));
      if (n > 0) {
        priv->zero_reads = 0;
        buffer->size = static_cast<uint32_t>(n);
        buffer->p = buffer->buff;
        return 0;
      }
    } else {
      priv->zero_reads = 0;
      control->nvccode = TP_WOULDBLOCK;
      return -1;
    }
  }
  priv->zero_reads = 0;
  tp_set_error(control, TP_EREAD, errno);
  return -1;
}

int read_into(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  TpPipePrivate *priv = priv_of(ep);
  if (ready_for(ep, priv->read_fd, 4, control) != 0) return -1;
  ssize_t n;
  do n = read(priv->read_fd, buffer->buff, static_cast<size_t>(buffer->lbuff));
  while (n < 0 && errno == EINTR);
  if (n > 0) {
    priv->zero_reads = 0;
    buffer->size = static_cast<uint32_t>(n);
    buffer->p = buffer->buff;
    return 0;
  }
  if (n == 0) return zero_read(ep, buffer, control);
  if (errno == EAGAIN)
    control->nvccode = TP_WOULDBLOCK;
  else
    tp_set_error(control, TP_EREAD, errno);
  return -1;
}

}  // namespace

int tp_pipe_send(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control) {
  TpPipePrivate *priv = priv_of(ep);
  const TpWriter writer = {priv->write_fd, write, TP_EWRITE, false};
  return tp_send_whole(ep, buffer, ready_for(ep, priv->write_fd, 5, control), &writer, control);
}

int tp_pipe_recv(TransportEndpoint *ep, rscbufctl **slot, NvcControl *control) {
  return tp_receive_into(ep, slot, TP_EREAD, control, read_into);
}
