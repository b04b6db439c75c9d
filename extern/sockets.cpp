// TCP sockets of socket channels and URL streams: connecting without
// blocking the user interface, listening, accepting, and watching a socket
// channel for input that a script is told of by a named event.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/messages.h"
#include "extern/net_wait.h"
#include "extern/url.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "script/named_events.h"

namespace {

// Opens, accepts and watches the IPv4 sockets behind a stream record, whose NetInfo carries the
// host, port, flags, watch id and pending step. socket_connect resolves the host, makes the socket
// and leaves connect_wait to start a non-blocking connect. If that is still in progress,
// connect_step becomes the continuation that finishes it. A watch started by socket_watch_input
// comes back through socket_input_ready, which runs a continuation if there is one and otherwise
// posts the stored event.
void clear_open(StreamRecord *s) { s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_OPEN); }

// An input_watch of 0 means that no watch is held, so a second call does nothing.
void remove_watch(NetInfo *net) {
  if (net->input_watch != 0) foundation_hooks.remove_input(net->input_watch);
  net->input_watch = 0;
}

// A new IPv4 stream socket that may take a port in TIME_WAIT: -1 on failure.
int new_socket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Both arguments are in host order and are swapped here; resolve_host and socket_accept store
// addresses to match.
sockaddr_in address_of(uint32_t address, uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(address);
  addr.sin_port = htons(port);
  return addr;
}

// Needs net->address and net->port settled. Calling connect again on the same socket is how
// connect_step asks about progress: EISCONN then means the connection is made, EALREADY that it is
// still being made.
int connect_once(StreamRecord *s) {
  const sockaddr_in addr = address_of(s->net->address, s->net->port);
  int r;
  do {
    r = connect(s->descriptor, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
  } while (r != 0 && (errno == EAGAIN || errno == EINTR));
  return r;
}

// The continuation of a connect in progress.
int connect_step(StreamRecord *s) {
  if (connect_once(s) == 0 || errno == EISCONN) {
    // The assignment replaces the whole flag word, so listening or watched marks from earlier use
    // are gone.
    s->net->flags = NET_CONNECTED;
    return IO_OK;
  }
  if (errno == EINPROGRESS || errno == EALREADY) return -1;
  clear_open(s);
  return IO_ERROR;
}

int connect_wait(StreamRecord *s) {
  NetInfo *net = s->net;
  if (socket_set_nonblocking(s->descriptor) != IO_OK) return IO_ERROR;
  if (connect_once(s) == 0) {
    net->flags = NET_CONNECTED;
    return IO_OK;
  }
  if (errno != EINPROGRESS) {
    clear_open(s);
    return IO_ERROR;
  }
  char text[PSTR_MAX_LEN * 2];
  format_text(text, sizeof text, msg_cstr(MSG_NET_CONNECTING), net->host);
  net->continuation = connect_step;
  // NET_PENDING is stored before the wait, so finding it still there afterwards means that no step
  // gave a result. The socket is then closed and NET_PENDING itself is the status returned.
  net->result = NET_PENDING;
  net_wait_ops.wait(s, NET_WAIT_READ | NET_WAIT_WRITE, text);
  remove_watch(net);
  net->continuation = nullptr;
  if (net->result == NET_PENDING) socket_close(s);
  return net->result;
}

// The host's first IPv4 address, host order; false when it does not
// resolve.
bool resolve_host(const char *host, uint32_t *address) {
  // The hints limit the answer to IPv4, which is what makes the cast to sockaddr_in right. The
  // list is freed once its first address has been copied.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (host == nullptr || getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
    return false;
  *address = ntohl(reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

// The name leaves the record before the event is posted, so a watch set meanwhile stores its own
// name and the free here cannot touch it. NET_WATCHED stays set, but the null name keeps a second
// call from posting.
void post_watched_event(NetInfo *net) {
  if (!(net->flags & NET_WATCHED) || net->event_name == nullptr || net->event_name[0] == 0) return;
  LenString *name = net->event_name;
  net->event_name = nullptr;
  event_post_now(name);
  mem_free_and_null(&name);
}

}  // namespace

// The descriptor becomes -1, so a second call closes nothing; socket_connect depends on this when
// connect_wait has already closed the socket.
void socket_close(StreamRecord *s) {
  if (s->descriptor >= 0) close(s->descriptor);
  s->descriptor = -1;
  clear_open(s);
}

int socket_set_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return IO_ERROR;
  return IO_OK;
}

int socket_connect(StreamRecord *s) {
  NetInfo *net = s->net;
  if (net == nullptr) return NET_NO_INFO;
  if (net->flags & NET_CONNECTED) {
    s->position = 0;
    return IO_OK;
  }
  net->input_watch = 0;
  if (!resolve_host(net->host, &net->address)) return NET_HOST_NOT_FOUND;
  if (net->port == 0) net->port = service_port(s->kind, s);
  if (net->port == 0) return IO_ERROR;
  s->descriptor = new_socket();
  if (s->descriptor < 0) return IO_ERROR;
  const int status = connect_wait(s);
  if (status == IO_OK) {
    s->flags |= STREAM_FLAG_OPEN;
  } else {
    socket_close(s);
  }
  return status;
}

int socket_listen(StreamRecord *s, int backlog) {
  NetInfo *net = s->net;
  if (net == nullptr) return NET_NO_INFO;
  net->input_watch = 0;
  if (net->port == 0) net->port = service_port(s->kind, s);
  if (net->port == 0) return IO_ERROR;
  const int fd = new_socket();
  if (fd < 0) return IO_ERROR;
  const sockaddr_in addr = address_of(INADDR_ANY, net->port);
  // The new socket reaches the stream only once bind and listen have succeeded. Until then a
  // failure closes it here and s->descriptor stays as it was.
  if (socket_set_nonblocking(fd) != IO_OK ||
      bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
      listen(fd, backlog) != 0) {
    close(fd);
    return IO_ERROR;
  }
  s->descriptor = fd;
  net->flags |= NET_LISTENING;
  s->flags |= STREAM_FLAG_OPEN;
  return IO_OK;
}

int socket_accept(StreamRecord *listening, StreamRecord *s) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  const int fd = accept4(listening->descriptor, reinterpret_cast<sockaddr *>(&peer), &length,
                         SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return IO_ERROR;
  s->descriptor = fd;
  NetInfo *net = s->net;
  char name[NI_MAXHOST];
  // NI_NAMEREQD makes the lookup fail for a peer without a name, and the host already in the
  // record is then kept.
  if (getnameinfo(reinterpret_cast<const sockaddr *>(&peer), length, name, sizeof name, nullptr, 0,
                  NI_NAMEREQD) == 0) {
    mem_free_and_null(&net->host);
    if (!mem_dup_block(name, reinterpret_cast<void **>(&net->host), std::strlen(name) + 1)) {
      socket_close(s);
      return IO_NO_MEMORY;
    }
  }
  net->address = ntohl(peer.sin_addr.s_addr);
  net->input_watch = 0;
  net->flags = NET_CONNECTED;
  s->flags |= STREAM_FLAG_OPEN;
  return IO_OK;
}

int socket_watch_input(StreamRecord *s, const LenString *name, int stop) {
  NetInfo *net = s->net;
  if (s->kind != STREAM_KIND_SOCKET || net == nullptr) return IO_OK;
  mem_free_and_null(&net->event_name);
  remove_watch(net);
  net->flags = static_cast<uint16_t>(net->flags & ~NET_WATCHED);
  if (stop || name == nullptr || name[0] == 0 || s->descriptor < 0) return IO_OK;
  net->continuation = nullptr;
  net->event_name = pstr_dup(name);
  if (net->event_name == nullptr) return IO_NO_MEMORY;
  net->flags |= NET_WATCHED;
  net->input_watch = net_wait_ops.watch(s);
  return IO_OK;
}

void socket_input_ready(StreamRecord *s, unsigned long id) {
  NetInfo *net = s->net;
  if (net == nullptr) return;
  if (id != net->input_watch) {
    remove_watch(net);
    return;
  }
  if (net->continuation != nullptr) {
    if (!net_run_step(s)) return;
    remove_watch(net);
    return;
  }
  remove_watch(net);
  post_watched_event(net);
}
