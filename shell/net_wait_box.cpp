// Socket waits of the interactive program: the progress box runs the event
// loop while an input source runs the pending step, so the windows keep
// drawing and the user can cancel; socket channels are watched the same
// way.
#include "shell/net_wait_box.h"

#include <X11/Intrinsic.h>

#include "extern/socket_watch.h"
#include "foundation/net_wait.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "shell/event_loop.h"
#include "shell/message_box_impl.h"
#include "shell/progress_box.h"

namespace {

void step_ready(XtPointer client, int *, XtInputId *id) {
  auto *s = static_cast<StreamRecord *>(client);
  socket_input_ready(s, *id);
  if (s->net->continuation == nullptr) progress_close();
}

void watch_ready(XtPointer client, int *, XtInputId *id) {
  socket_input_ready(static_cast<StreamRecord *>(client), *id);
}

void wait_in_box(StreamRecord *s, int events, const char *text) {
  // Before the main window exists, or while another box is up, no box can
  // be shown.
  if (app_context == nullptr || menu_bar_widget == nullptr || box_blocked()) {
    net_wait_polling(s, events, text);
    return;
  }
  const XtInputMask mask = (events & NET_WAIT_WRITE) ? XtInputWriteMask : XtInputReadMask;
  s->net->input_watch =
      XtAppAddInput(app_context, s->descriptor, reinterpret_cast<XtPointer>(mask), step_ready, s);
  win_progress_box(text, nullptr);
  // Closed by the user: the step is not to run again.
  if (s->net->input_watch != 0) XtRemoveInput(s->net->input_watch);
  s->net->input_watch = 0;
}

void show_progress(long long done, long long total) { progress_set_value(done, total); }

unsigned long watch(StreamRecord *s) {
  if (app_context == nullptr) return 0;
  return XtAppAddInput(app_context, s->descriptor, reinterpret_cast<XtPointer>(XtInputReadMask),
                       watch_ready, s);
}

}  // namespace

void net_wait_box_install() { net_wait_ops = {wait_in_box, show_progress, watch}; }
