// What differs by kind and mode: the open flags of each access mode, the
// operations of the kinds that are not files, and the network information
// of socket and URL streams.
#include <fcntl.h>

#include <cstring>

#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"

namespace {

struct ModeFlags {
  int open_flags;
  const char *fdopen_mode;
};

// Indexed by access mode.
const ModeFlags mode_flags[] = {
    {O_RDONLY, "r"},            // 0 read
    {O_RDWR, "r+"},             // 1 update, shared lock
    {O_RDWR | O_APPEND, "a+"},  // 2 append
    {O_RDWR, "r+"},             // 3 update, shared lock
    {O_RDWR, "r+"},             // 4 update, shared lock
    {O_RDONLY, "r"},            // 5 read (bundle entries)
};

const ModeFlags &flags_of(int mode) {
  return mode >= 0 && mode <= STREAM_MODE_BUNDLE ? mode_flags[mode] : mode_flags[0];
}

void free_string(char **field, bool wipe = false) {
  if (*field != nullptr && wipe) explicit_bzero(*field, strlen(*field));
  mem_free_and_null(field);
}

}  // namespace

int stream_open_flags(int mode) { return flags_of(mode).open_flags; }

const char *stream_fdopen_mode(int mode) { return flags_of(mode).fdopen_mode; }

bool stream_mode_locks(int mode) {
  return mode == STREAM_MODE_UPDATE || mode == STREAM_MODE_UPDATE_3 || mode == STREAM_MODE_UPDATE_4;
}

const StreamKindOps *stream_kind_ops(int kind) {
  switch (kind) {
    case STREAM_KIND_MEMORY:
      return &memory_stream_ops;
    case STREAM_KIND_PIPE:
      return &pipe_stream_ops;
    case STREAM_KIND_SOCKET:
      return &socket_stream_ops;
    case STREAM_KIND_FTP:
    case STREAM_KIND_HTTP:
      return &url_stream_ops;
    default:
      return nullptr;
  }
}

void stream_free_netinfo(NetInfo **net) {
  NetInfo *info = *net;
  if (info == nullptr) return;
  if (info->input_watch != 0) foundation_hooks.remove_input(info->input_watch);
  mem_free_and_null(&info->event_name);
  free_string(&info->host);
  free_string(&info->user);
  free_string(&info->password, true);
  free_string(&info->remote_path);
  free_string(&info->service);
  mem_free_and_null(&info->buffer);
  mem_free_and_null(net);
}
