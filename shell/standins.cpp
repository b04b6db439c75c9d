// The shell's stand-ins, in one place so that later work finds them: the
// Xt event loop, the display connection, and the windowing code replace them.
#include <cstdlib>

#include "shell/event_loop.h"
#include "shell/event_window.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/motif_look.h"
#include "shell/window_registry.h"

// Windows have no geometry.
void win_content_rect(const WindowRecord *, int32_t rect[4]) {
  for (int i = 0; i < 4; i++) rect[i] = 0;
}

// Windows have no close handlers yet: a close request removes the window.
void win_request_close(WindowRecord *window) { win_unregister(window); }

// Windows have no geometry or flags to write yet.
void win_set_save_options(WindowRecord *, const WindowSaveOptions *) {}

// The add-ins are not there yet.
void addin_notify_idle() {}
