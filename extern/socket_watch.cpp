// Watching a socket channel for input that a script is told of by a named
// event, and the event loop's call when a watched socket is ready.
#include "extern/socket_watch.h"

#include "foundation/memory.h"
#include "foundation/net_wait.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "script/named_events.h"

namespace {

// Turns input on a watched socket channel into one script event. socket_watch_input stores a copy
// of the event's name and starts a watch. When socket_input_ready is called with that watch's id
// and no step is pending, it ends the watch and posts the event. The name is taken out of the
// record before posting, so a second call posts nothing.
void post_watched_event(NetInfo *net) {
  if (!(net->flags & NET_WATCHED) || net->event_name == nullptr || net->event_name[0] == 0) return;
  LenString *name = net->event_name;
  net->event_name = nullptr;
  event_post_now(name);
  mem_free_and_null(&name);
}

}  // namespace

int socket_watch_input(StreamRecord *s, const LenString *name, int stop) {
  NetInfo *net = s->net;
  if (s->kind != STREAM_KIND_SOCKET || net == nullptr) return IO_OK;
  mem_free_and_null(&net->event_name);
  socket_remove_watch(net);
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
    socket_remove_watch(net);
    return;
  }
  // A pending step goes before the event. While net_run_step returns false the watch stays, so the
  // next call can run it again.
  if (net->continuation != nullptr) {
    if (!net_run_step(s)) return;
    socket_remove_watch(net);
    return;
  }
  socket_remove_watch(net);
  post_watched_event(net);
}
