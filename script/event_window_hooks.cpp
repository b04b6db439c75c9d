#include "script/event_window_hooks.h"

namespace {

WindowRecord *no_window() { return nullptr; }
int no_event_window(WindowRecord *, int) { return 0; }
void no_current(WindowRecord *) {}
void empty_rect(const WindowRecord *, int32_t rect[4]) {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
}

}  // namespace

constexpr EventWindowHooks event_window_none = {
    .event_window = no_window,
    .set_event_window = no_event_window,
    .current = no_window,
    .set_current = no_current,
    .content_rect = empty_rect,
};

EventWindowHooks event_window_hooks = event_window_none;
