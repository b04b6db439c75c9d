/*
 * Stores the event window and its state together; callers wanting the old window must read it
 * before switching.
 */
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
