// The pipe transport's connection slots: starting the engine, closing,
// and its addresses.
#include "sqlclient/assoc/tp_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "platform/children.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/assoc/tp_socket.h"

extern char **environ;

namespace {

int nothing() { return 0; }
int init(NvcControl *, const void *, int, const char *) { return 0; }
int term(TransportEndpoint *, NvcControl *) { return 0; }

int poll_slot(TransportEndpoint *, int, NvcControl *control) {
  tp_set_error(control, TP_ENOTOFFERED, errno);
  return -1;
}

// item->answer must have room for two int32 values, the read end and then the write end; without a
// private record both are -1.
int info(TransportEndpoint *ep, TpInfoItem *item, NvcControl *) {
  auto *priv = static_cast<TpPipePrivate *>(ep->priv);
  auto *answer = static_cast<int32_t *>(item->answer);
  answer[0] = priv != nullptr ? priv->read_fd : -1;
  answer[1] = priv != nullptr ? priv->write_fd : -1;
  return 0;
}

// Interrupts travel as SIGTERM to the engine.
int send_urgent(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *) {
  auto *priv = static_cast<TpPipePrivate *>(ep->priv);
  // Only an endpoint marked TP_ACTIVE, as tp_pipe_connect marks it, sends the signal. The buffer's
  // bytes are not written to the pipe; it goes to nvc_buffer_put whether or not a signal was sent.
  if ((ep->flags & TP_ACTIVE) != 0 && priv != nullptr) kill(priv->peer_pid, SIGTERM);
  nvc_buffer_put(ep->assoc, NVC_BUF_SEND | NVC_BUF_URGENT, buffer);
  return 0;
}

int recv_urgent(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control) {
  if (nvc_buffer_take(ep->assoc, NVC_BUF_RECEIVE | NVC_BUF_URGENT, buffer) != 0) {
    tp_set_error(control, TP_ENOURGENT, errno);
    return -1;
  }
  return 0;
}

void close_fd(int fd) {
  while (close(fd) != 0 && errno == EINTR) {
  }
}

// Starts the engine with {name, server, host} on the pipes' far ends;
// the argument vector is built here, before the child exists.
int spawn_engine(TransportEndpoint *ep, const char *server, int to_engine[2], int from_engine[2],
                 pid_t *pid) {
  const TpPipeAddress &a = ep->program;
  char *argv[] = {const_cast<char *>(a.name), const_cast<char *>(server),
                  const_cast<char *>(a.host), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies on 0 and 1 lose the close-on-exec mark that the pipe ends carry, so they survive
  // into the engine; everything from 3 up is closed.
  posix_spawn_file_actions_adddup2(&actions, to_engine[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_engine[1], 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  int error = posix_spawn(pid, a.path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

// Filled by position, so the entries must keep the member order of TransportOps.
const TransportOps tp_pipe_ops = {
    init,
    term,
    tp_pipe_connect,
    nullptr,  // the engine's side is the engine's own
    nullptr,
    tp_pipe_send,
    tp_pipe_recv,
    send_urgent,
    recv_urgent,
    tp_pipe_close,
    tp_pipe_export,
    tp_pipe_import,
    info,
    poll_slot,
    tp_pipe_parse_address,
    tp_pipe_format_address,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nothing,
};

// Splits the text at its first and last bar: "box|/opt/bin/eng|ipcpip" gives host box, path
// /opt/bin/eng and name eng. What follows the last bar is not checked. The area is written only
// after the tests have passed, so a refused address leaves it as it was.
int tp_pipe_parse_address(const char *text, void *area, NvcControl *control, TransportEndpoint *) {
  auto *a = static_cast<TpPipeAddress *>(area);
  // 1.
  const char *bar = text != nullptr ? std::strchr(text, '|') : nullptr;
  const char *last = text != nullptr ? std::strrchr(text, '|') : nullptr;
  // The >= keeps one byte for the NUL. A single bar makes bar equal last and is refused, but an
  // empty path between two bars passes here and fails at the access check in tp_pipe_connect.
  if (bar == nullptr || bar == text || bar[1] == '\0' || bar == last ||
      static_cast<size_t>(bar - text) >= sizeof a->host ||
      static_cast<size_t>(last - bar - 1) >= sizeof a->path) {
    tp_set_error(control, TP_EBADADDR, 0);
    return -1;
  }
  // 2. and 3.
  std::memcpy(a->host, text, static_cast<size_t>(bar - text));
  a->host[bar - text] = '\0';
  std::memcpy(a->path, bar + 1, static_cast<size_t>(last - bar - 1));
  a->path[last - bar - 1] = '\0';
  const char *slash = std::strrchr(a->path, '/');
  // name points into this same area's path, so a bytewise copy of the struct would still point at
  // the original.
  a->name = slash != nullptr ? slash + 1 : a->path;
  return 0;
}

int tp_pipe_format_address(const TpSockAddress *, TpPeerAddress **out, TransportEndpoint *,
                           NvcControl *control) {
  char host[257];
  if (gethostname(host, sizeof host) != 0) host[0] = '\0';
  host[sizeof host - 1] = '\0';
  char text[400];
  std::snprintf(text, sizeof text, "%s||ipcpip", host);
  return tp_peer_address_new(8, text, out, control);
}

// Checks the address and the program, makes both pipes, starts the engine, then builds the private
// record and the buffers; a failure after the pipes exist closes them again. ep->program must
// already be filled when address_kind is not 1.
int tp_pipe_connect(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control) {
  // 1. to 3.
  ep->flags |= TP_ACTIVE;
  if (tp_bind_ops(ep) != 0) return tp_set_error(control, TP_ENOOPS, 0), -1;
  if (tp_check_local_host(request->address, control) != 0) return -1;
  if (request->address_kind == 1 &&
      tp_pipe_parse_address(request->address, &ep->program, control, ep) != 0)
    return -1;
  ep->buffer_size = TP_DEFAULT_BUFFER;
  // 4.
  if (access(ep->program.path, X_OK) != 0) {
    tp_set_error(control, TP_ENOPROGRAM, errno);
    nvc_set_text(control, ep->program.path);
    return -1;
  }
  // 5. and 6.
  const char *server =
      request->entry != nullptr && request->entry->server != nullptr ? request->entry->server : "";
  int to_engine[2], from_engine[2];
  // Close-on-exec keeps these ends out of other children; a stray copy of a write end would keep
  // its reader from seeing the end of the stream.
  if (pipe2(to_engine, O_CLOEXEC) != 0) return tp_set_error(control, TP_ESPAWN, errno), -1;
  if (pipe2(from_engine, O_CLOEXEC) != 0) {
    // Saved first, as the closes may change errno.
    int error = errno;
    close_fd(to_engine[0]);
    close_fd(to_engine[1]);
    return tp_set_error(control, TP_ESPAWN, error), -1;
  }
  pid_t pid = 0;
  int error = spawn_engine(ep, server, to_engine, from_engine, &pid);
  // 8.
  close_fd(to_engine[0]);
  close_fd(from_engine[1]);
  auto *priv = error == 0
                   ? static_cast<TpPipePrivate *>(mem_alloc_zero_quiet(sizeof(TpPipePrivate)))
                   : nullptr;
  if (priv == nullptr) {
    close_fd(to_engine[1]);
    close_fd(from_engine[0]);
    if (error != 0)
      tp_set_error(control, TP_ESPAWN, error);
    else
      tp_set_error(control, TP_ENOMEM, ENOMEM);
    return -1;
  }
  // The reaper of ended children collects the engine once it ends.
  platform_child_watch_add(pid);
  *priv = {from_engine[0], to_engine[1], pid, 0};
  ep->priv = priv;
  // On failure priv is nulled again, so a later tp_pipe_close returns at once and does not close
  // the descriptors twice. The engine is left to the reaper, which already has its pid.
  if (tp_alloc_stream_buffers(ep, ep->assoc, control) != 0) {
    close_fd(priv->read_fd);
    close_fd(priv->write_fd);
    mem_free_and_null(&ep->priv);
    return -1;
  }
  return 0;
}

int tp_pipe_close(TransportEndpoint *ep, int flags, NvcControl *control) {
  auto *priv = static_cast<TpPipePrivate *>(ep->priv);
  if (priv == nullptr) return 0;
  // TP_KEEP_FDS suits a connection passed on by tp_pipe_export: the pipes stay open for the
  // process that takes over. Otherwise closing them gives the engine end of input; nothing here
  // waits for it to exit.
  if ((flags & TP_KEEP_FDS) == 0) {
    if ((ep->flags & TP_NONBLOCKING) != 0) {
      tp_restore_blocking(ep, priv->write_fd, control);
      tp_restore_blocking(ep, priv->read_fd, control);
    }
    close_fd(priv->read_fd);
    close_fd(priv->write_fd);
  }
  ep->flags |= TP_CLOSED;
  tp_peer_address_free(&ep->peer);
  tp_free_stream_buffers(ep, ep->assoc);
  return 0;
}

int cli_sigchld_mode(int mode) { return mode; }
