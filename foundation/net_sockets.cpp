// TCP sockets of socket channels and URL streams: connecting without
// blocking the user interface, listening and accepting.
#include <cstring>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/net_wait.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "platform/sockets.h"

namespace {

void clear_open(StreamRecord *s) { s->flags = static_cast<uint16_t>(s->flags & ~STREAM_FLAG_OPEN); }

// The continuation of a connect in progress.
int connect_step(StreamRecord *s) {
  // Repeats the connect on the same descriptor to learn how the earlier attempt stands; -1 keeps
  // the continuation in place for another round.
  const int state = platform_connect(s->descriptor, s->net->address, s->net->port);
  if (state == PLATFORM_CONNECTED) {
    s->net->flags = NET_CONNECTED;
    return IO_OK;
  }
  if (state == PLATFORM_CONNECT_PENDING) return -1;
  clear_open(s);
  return IO_ERROR;
}

// Starts a nonblocking connect. If it does not finish at once, connect_step becomes the
// continuation and net_wait_ops.wait runs it until a result is stored or the user cancels.
int connect_wait(StreamRecord *s) {
  NetInfo *net = s->net;
  if (!platform_set_nonblocking(s->descriptor)) return IO_ERROR;
  const int state = platform_connect(s->descriptor, net->address, net->port);
  if (state == PLATFORM_CONNECTED) {
    net->flags = NET_CONNECTED;
    return IO_OK;
  }
  if (state != PLATFORM_CONNECT_PENDING) {
    clear_open(s);
    return IO_ERROR;
  }
  char text[PSTR_MAX_LEN * 2];
  format_text(text, sizeof text, msg_cstr(MSG_NET_CONNECTING), net->host);
  net->continuation = connect_step;
  // Must be set before the wait: a cancelled wait stores nothing, so this value surviving is the
  // only sign of it.
  net->result = NET_PENDING;
  net_wait_ops.wait(s, NET_WAIT_READ | NET_WAIT_WRITE, text);
  socket_remove_watch(net);
  net->continuation = nullptr;
  // Still pending means cancelled. NET_PENDING is then returned as the status, which lets callers
  // tell a cancel from a failure.
  if (net->result == NET_PENDING) socket_close(s);
  return net->result;
}

}  // namespace

void socket_remove_watch(NetInfo *net) {
  if (net->input_watch != 0) foundation_hooks.remove_input(net->input_watch);
  // Zeroing the id makes a second call do nothing.
  net->input_watch = 0;
}

void socket_close(StreamRecord *s) {
  platform_socket_close(s->descriptor);
  // net_wait_polling takes a negative descriptor as the end of its wait and stores IO_ERROR.
  s->descriptor = -1;
  clear_open(s);
}

int socket_connect(StreamRecord *s) {
  NetInfo *net = s->net;
  if (net == nullptr) return NET_NO_INFO;
  // Streams filled by socket_accept carry this flag too, so for them connecting only rewinds the
  // position.
  if (net->flags & NET_CONNECTED) {
    s->position = 0;
    return IO_OK;
  }
  net->input_watch = 0;
  if (!platform_resolve_ipv4(net->host, &net->address)) return NET_HOST_NOT_FOUND;
  // A port already known wins over the service lookup; if both leave it 0, no socket is opened.
  if (net->port == 0) net->port = service_port(s->kind, s);
  if (net->port == 0) return IO_ERROR;
  s->descriptor = platform_socket_open();
  if (s->descriptor < 0) return IO_ERROR;
  const int status = connect_wait(s);
  if (status == IO_OK) {
    // connect_wait marks only the NetInfo as connected; the stream itself counts as open from
    // here.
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
  const int fd = platform_listen(net->port, backlog);
  if (fd < 0) return IO_ERROR;
  s->descriptor = fd;
  // Added to the flags already there, whereas socket_accept replaces them all.
  net->flags |= NET_LISTENING;
  s->flags |= STREAM_FLAG_OPEN;
  return IO_OK;
}

// Takes one connection from the listening stream, which stays open for more. The receiving stream
// must already have its NetInfo, as it is used without a null test.
int socket_accept(StreamRecord *listening, StreamRecord *s) {
  char name[1025];  // the longest host name the resolver gives
  uint32_t address = 0;
  const int fd = platform_accept(listening->descriptor, &address, name, sizeof name);
  if (fd < 0) return IO_ERROR;
  // Stored before the host name is copied, so that socket_close can release the connection if
  // memory runs out.
  s->descriptor = fd;
  NetInfo *net = s->net;
  // With no name from the resolver, the host text already there is kept.
  if (name[0] != '\0') {
    mem_free_and_null(&net->host);
    if (!mem_dup_block(name, reinterpret_cast<void **>(&net->host), std::strlen(name) + 1)) {
      socket_close(s);
      return IO_NO_MEMORY;
    }
  }
  net->address = address;
  net->input_watch = 0;
  net->flags = NET_CONNECTED;
  s->flags |= STREAM_FLAG_OPEN;
  return IO_OK;
}
