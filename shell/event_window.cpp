#include "shell/event_window.h"

WindowRecord *event_window;
WindowRecord *current_window;

namespace {
int event_window_state;
}  // namespace

int win_set_event_window(WindowRecord *window, int state) {
  int previous = event_window_state;
  event_window = window;
  event_window_state = state;
  return previous;
}

void win_set_current(WindowRecord *window) { current_window = window; }

// Windows have no geometry before the windowing code exists.
void win_content_rect(const WindowRecord *, int32_t rect[4]) {
  for (int i = 0; i < 4; i++) rect[i] = 0;
}
