// The shell's stand-ins, in one place so that later work finds them: the
// Xt event loop, the display connection, and the windowing code replace them.
#include <cstdlib>

#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/motif_look.h"
#include "shell/window_registry.h"

// Windows have no geometry or flags to write yet.
void win_set_save_options(WindowRecord *, const WindowSaveOptions *) {}
