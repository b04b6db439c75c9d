// A close request, as the window's close box makes it: the window's own
// close slot decides (it may ask, or keep the window); a window without
// one is removed at once.
#include "shell/window_registry.h"

void win_request_close(WindowRecord *window) {
  if (window->handlers.close != nullptr)
    window->handlers.close(window);
  else
    win_unregister(window);
}
