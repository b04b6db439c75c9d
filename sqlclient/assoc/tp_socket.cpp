// The socket transport's connection slots: connect, listen, accept and
// close, and its operations table.
#include "sqlclient/assoc/tp_socket.h"

#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// Opens, accepts and closes TCP connections for an association and offers these functions through
// one operations table. Connecting and listening share the same pattern: bind the operations,
// parse the address when the request carries one, then create and bind a socket. An accept works
// on the listener's endpoint but fills the endpoint inside the new association. A connected
// socket, from either side, ends in attach_socket, which gives its endpoint a private record and
// stream buffers. On a failure the descriptor is closed by the step that failed or by its caller,
// so a caller must know which of them did it.
int nothing() { return 0; }
int term(TransportEndpoint *, NvcControl *) { return 0; }
int init(NvcControl *, const void *, int, const char *) { return 0; }
int poll_slot(TransportEndpoint *, int, NvcControl *) { return 0; }

// Both answer words get the same descriptor, since one socket serves reading and writing; -1
// stands for an endpoint without a private record.
int info(TransportEndpoint *ep, TpInfoItem *item, NvcControl *) {
  auto *priv = static_cast<TpSocketPrivate *>(ep->priv);
  auto *answer = static_cast<int32_t *>(item->answer);
  answer[0] = answer[1] = priv != nullptr ? priv->fd : -1;
  return 0;
}

void close_fd(int fd) {
  while (close(fd) != 0 && errno == EINTR) {
  }
}

// Callers pass errno as an argument, so it is read before close_fd can overwrite it. Returns -1 so
// that a caller can return the result directly.
int fail_closing(int fd, NvcControl *control, int code, int os_error) {
  close_fd(fd);
  tp_set_error(control, code, os_error);
  return -1;
}

int new_socket(NvcControl *control) {
  int fd;
  do fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) tp_set_error(control, TP_ESOCKET, errno);
  return fd;
}

int bind_to(int fd, const sockaddr_in *address) {
  int result;
  do result = bind(fd, reinterpret_cast<const sockaddr *>(address), sizeof *address);
  while (result != 0 && errno == EINTR);
  return result;
}

// A missing entry or a size of 0 or less gives 4096.
int buffer_size_of(const TpConnectRequest *request) {
  int size = request->entry != nullptr ? request->entry->options.buffer_size : 0;
  return size > 0 ? size : TP_DEFAULT_BUFFER;
}

// The two results differ in bit 0x02 alone, the bit tp_socket_set_options tests for keepalive: 15
// is binary 1111, 13 is 1101. Without an entry keepalive is on.
int keepalive_flags(const TpConnectRequest *request) {
  bool keep = request->entry == nullptr || (request->entry->options.keepalive & 1) != 0;
  return keep ? 15 : 13;
}

// Step 6: the connect, waiting while it is in progress.
int connect_to(int fd, const sockaddr_in *dest, NvcControl *control) {
  int result;
  do result = connect(fd, reinterpret_cast<const sockaddr *>(dest), sizeof *dest);
  while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  // The socket is non-blocking here, so EINPROGRESS is the normal answer for a remote host; other
  // errors are final.
  if (errno != EINPROGRESS) return tp_set_error(control, TP_ECONNECT, errno), -1;
  // The timeout can lengthen the wait but not shorten it: 5000 still waits 20000 ms, 30000 waits
  // 30000.
  int wait = control->timeout > TP_CONNECT_WAIT_MS ? control->timeout : TP_CONNECT_WAIT_MS;
  sockaddr_in peer;
  socklen_t len = sizeof peer;
  // A failed connect also makes a socket ready, so readiness alone proves nothing; getpeername
  // succeeds only when there is a peer.
  if (tp_wait_fd(fd, 0, wait, 2) != 0 ||
      getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0) {
    int error = 0;
    socklen_t error_len = sizeof error;
    // The reason for a failed background connect is kept on the socket, not in errno, which serves
    // only when no error is pending there.
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &error_len);
    return tp_set_error(control, TP_ECONNECT, error != 0 ? error : errno), -1;
  }
  return 0;
}

// Steps 3 to 8 on a new socket; the descriptor, or -1.
int open_connection(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control) {
  int fd = new_socket(control);
  if (fd < 0) return -1;
  // Address and port stay 0, which leaves the choice of both to the system.
  sockaddr_in any = {};
  any.sin_family = AF_INET;
  if (bind_to(fd, &any) != 0) return fail_closing(fd, control, TP_EBIND, errno);
  tp_socket_from_sockaddr(&any, &ep->local);
  sockaddr_in dest;
  tp_socket_to_sockaddr(&ep->parsed, &dest);
  // The order matters: non-blocking mode lets the connect be timed, and blocking mode is restored
  // before the socket is used. Each step takes control and reports its own error, so here the
  // descriptor is just closed.
  if (tp_set_nonblocking(ep, fd, control) != 0 || connect_to(fd, &dest, control) != 0 ||
      tp_restore_blocking(ep, fd, control) != 0) {
    close_fd(fd);
    return -1;
  }
  tp_socket_set_options(ep, fd, keepalive_flags(request));
  return fd;
}

// The private record and the buffers of a connected socket.
int attach_socket(TransportEndpoint *ep, NvcAssoc *assoc, int fd, NvcControl *control) {
  // Takes over the descriptor: on failure it is already closed and ep->priv is null again, so
  // callers must not close it a second time.
  auto *priv = static_cast<TpSocketPrivate *>(mem_alloc_zero_quiet(sizeof(TpSocketPrivate)));
  if (priv == nullptr) return fail_closing(fd, control, TP_ENOMEM, ENOMEM);
  priv->fd = fd;
  ep->priv = priv;
  if (tp_alloc_stream_buffers(ep, assoc, control) != 0) {
    close_fd(fd);
    mem_free_and_null(&ep->priv);
    return -1;
  }
  return 0;
}

// The listening socket of `ep`: its descriptor, or -1 with the error set.
int open_listener(TransportEndpoint *ep, const TpConnectRequest *request, int mode,
                  NvcControl *control) {
  if (tp_bind_ops(ep) != 0) return tp_set_error(control, TP_ENOOPS, 0), -1;
  // In other cases ep->parsed must already hold the address to bind, as nothing here fills it.
  if (mode == 0 && request->address_kind == 1 &&
      tp_socket_parse_address(request->address, &ep->parsed, control, ep) != 0)
    return -1;
  ep->buffer_size = buffer_size_of(request);
  int fd = new_socket(control);
  if (fd < 0) return -1;
  sockaddr_in address;
  tp_socket_to_sockaddr(&ep->parsed, &address);
  int on = 1;
  // Has to come before bind: it lets a restarted server take its port again while old connections
  // are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind_to(fd, &address) != 0) return fail_closing(fd, control, TP_EBIND, errno);
  socklen_t len = sizeof address;
  // When port 0 was asked for, the system has picked one at bind; reading the name back puts the
  // real port in ep->local.
  getsockname(fd, reinterpret_cast<sockaddr *>(&address), &len);
  tp_socket_from_sockaddr(&address, &ep->local);
  int result;
  do result = listen(fd, 5);
  while (result != 0 && errno == EINTR);
  if (result != 0) return fail_closing(fd, control, TP_EBIND, errno);
  return fd;
}

}  // namespace

// The entries are matched by position, so their order must follow the fields of TransportOps;
// slots with no work for sockets get stubs that return 0.
const TransportOps tp_socket_ops = {
    init,
    term,
    tp_socket_connect,
    tp_socket_listen,
    tp_socket_accept,
    tp_socket_send,
    tp_socket_recv,
    tp_socket_send_urgent,
    tp_socket_recv_urgent,
    tp_socket_close,
    tp_socket_export,
    tp_socket_import,
    info,
    poll_slot,
    tp_socket_parse_address,
    tp_socket_format_address,
    nothing,
    tp_socket_to_sockaddr,
    tp_socket_from_sockaddr,
    tp_socket_set_options,
    tp_socket_arm_urgent,
    nothing,
};

int tp_socket_connect(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control) {
  // 1. and 2.
  ep->flags |= TP_ACTIVE;
  if (tp_bind_ops(ep) != 0) return tp_set_error(control, TP_ENOOPS, 0), -1;
  int parsed = request->address_kind == 1
                   ? tp_socket_parse_address(request->address, &ep->parsed, control, ep)
                   : 0;
  ep->buffer_size = buffer_size_of(request);
  if (parsed != 0) return -1;
  // 3. to 8.
  int fd = open_connection(ep, request, control);
  if (fd < 0) return -1;
  // 9.
  return attach_socket(ep, ep->assoc, fd, control);
}

int tp_socket_listen(TransportEndpoint *ep, const TpConnectRequest *request, int mode,
                     NvcControl *control) {
  // Modes other than 0 and 2 succeed without touching the endpoint.
  if (mode != 0 && mode != 2) return 0;
  // Must be set before the address is parsed: parse_host accepts a bare "*" as every local address
  // only when it sees this flag.
  ep->flags |= TP_LISTENING;
  if (ep->priv == nullptr) ep->priv = mem_alloc_zero_quiet(sizeof(TpSocketPrivate));
  auto *priv = static_cast<TpSocketPrivate *>(ep->priv);
  if (priv == nullptr) return tp_set_error(control, TP_ENOMEM, ENOMEM), -1;
  // The record starts zeroed, so a descriptor above 0 means an earlier call already opened the
  // listener, and mode 2 keeps it.
  if (mode == 2 && priv->fd > 0) return 0;
  // Kept for later, because accepted sockets get their options in tp_socket_accept, where the
  // listen request is no longer used.
  priv->accept_options = keepalive_flags(request);
  const int fd = open_listener(ep, request, mode, control);
  if (fd < 0) {
    // Nothing closes a listener that never listened: it keeps no record.
    mem_free_and_null(&ep->priv);
    return -1;
  }
  priv->fd = fd;
  return 0;
}

int tp_socket_accept(TransportEndpoint *ep, NvcAssoc *assoc, const TpConnectRequest *,
                     NvcControl *control) {
  auto *priv = static_cast<TpSocketPrivate *>(ep->priv);
  if (priv == nullptr) return tp_set_error(control, TP_EACCEPT, EBADF), -1;
  sockaddr_in peer;
  socklen_t len = sizeof peer;
  int fd;
  do fd = accept4(priv->fd, reinterpret_cast<sockaddr *>(&peer), &len, SOCK_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return tp_set_error(control, TP_EACCEPT, errno), -1;
  TransportEndpoint *accepted = &assoc->transport->endpoint;
  TpSockAddress address;
  tp_socket_from_sockaddr(&peer, &address);
  // The listener's endpoint is passed, not the accepted one: its local and parsed addresses let
  // peer_host recognize this host.
  if (tp_socket_format_address(&address, &accepted->peer, ep, control) != 0) {
    close_fd(fd);
    return -1;
  }
  // Both role bits are cleared, so the endpoint counts neither as a listener nor as the side that
  // connected.
  accepted->flags = (accepted->flags & ~(TP_LISTENING | TP_ACTIVE)) | TP_PEER;
  tp_socket_set_options(accepted, fd, priv->accept_options);
  // attach_socket has closed the descriptor when it fails, which leaves just the peer address to
  // free.
  if (attach_socket(accepted, assoc, fd, control) != 0) {
    tp_peer_address_free(&accepted->peer);
    return -1;
  }
  return 0;
}

int tp_socket_close(TransportEndpoint *ep, int flags, NvcControl *) {
  auto *priv = static_cast<TpSocketPrivate *>(ep->priv);
  if (priv == nullptr) return 0;
  if ((flags & TP_KEEP_FDS) != 0) {
    // Handed to another process: the socket stays open for it.
    ep->flags |= TP_CLOSED;
  } else if ((flags & TP_ABORTIVE) != 0 || flags == TP_CLOSE_LISTENER) {
    // An abort drops what is still unsent: lingering would wait up to a
    // minute for a peer that reads nothing.
    linger none = {1, 0};
    // Linger on with 0 seconds makes close reset the connection, replacing the 60 seconds set on
    // connected sockets.
    setsockopt(priv->fd, SOL_SOCKET, SO_LINGER, &none, sizeof none);
    close_fd(priv->fd);
  } else {
    ep->flags |= TP_CLOSED;
    if (priv->fd > 0) {
      // Ends the connection in both directions even if another process still holds a copy of the
      // descriptor, which close alone would not do.
      shutdown(priv->fd, SHUT_RDWR);
      close_fd(priv->fd);
    }
  }
  // Reached in all three cases: even when the socket lives on elsewhere, this process gives up its
  // peer text and buffers.
  tp_peer_address_free(&ep->peer);
  tp_free_stream_buffers(ep, ep->assoc);
  return 0;
}

int tp_socket_set_options(TransportEndpoint *ep, int fd, int flags) {
  int on = 1;
  int result = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  int options = 0;
  if ((flags & 0x02) != 0) {
    result = setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    if (result == 0) options |= TP_OPT_KEEPALIVE;
  }
  // A close with unsent data may block for up to 60 seconds while it is delivered.
  linger wait = {1, 60};
  result = setsockopt(fd, SOL_SOCKET, SO_LINGER, &wait, sizeof wait);
  if (result == 0) options |= TP_OPT_LINGER;
  // Turns off Nagle's algorithm, so small writes go out without waiting for earlier ones to be
  // acknowledged.
  result = setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (result == 0) options |= TP_OPT_NODELAY;
  // Records what the system granted: flags 15 with all calls succeeding adds 0x04, 0x08 and 0x10,
  // so 0x1C; flags 13 adds 0x18.
  ep->option_bits |= options;
  return result;
}
